#include "operations/associate/AssociationRemoteVolumeExternalController.h"

#include "core/vocabulary/OperationNames.h"

namespace Operations
{

AssociationRemoteVolumeExternalController::AssociationRemoteVolumeExternalController()
    : Core::DeviceAssociationOperation(std::string())
{
}

std::string AssociationRemoteVolumeExternalController::name() const
{
    return OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER;
}

Core::OperationReturn AssociationRemoteVolumeExternalController::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
