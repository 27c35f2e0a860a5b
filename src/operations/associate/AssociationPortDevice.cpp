#include "operations/associate/AssociationPortDevice.h"

#include "core/vocabulary/OperationNames.h"

namespace Operations
{

AssociationPortDevice::AssociationPortDevice() : Core::DeviceAssociationOperation(std::string()) {}

std::string AssociationPortDevice::name() const
{
    return OPERATION_ASSOCIATION_PORT_DEVICE;
}

Core::OperationReturn AssociationPortDevice::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
