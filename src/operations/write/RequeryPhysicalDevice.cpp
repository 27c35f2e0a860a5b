#include "operations/write/RequeryPhysicalDevice.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

RequeryPhysicalDevice::RequeryPhysicalDevice() : Core::DeviceOperation(RunInPasses) {}

std::string RequeryPhysicalDevice::name() const
{
    return OPERATION_REQUERY_PHYSICAL_DEVICE;
}

Core::DeviceOperation::EnAction RequeryPhysicalDevice::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::SEP&)
{
    return notBuilt();
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::Expander&)
{
    return notBuilt();
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
