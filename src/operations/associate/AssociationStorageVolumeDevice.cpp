#include "operations/associate/AssociationStorageVolumeDevice.h"

#include "core/vocabulary/OperationNames.h"

namespace Operations
{

AssociationStorageVolumeDevice::AssociationStorageVolumeDevice()
    : Core::DeviceAssociationOperation(std::string())
{
}

std::string AssociationStorageVolumeDevice::name() const
{
    return OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE;
}

Core::OperationReturn AssociationStorageVolumeDevice::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
