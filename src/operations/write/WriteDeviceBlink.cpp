#include "operations/write/WriteDeviceBlink.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteDeviceBlink::WriteDeviceBlink() : Core::DeviceOperation(RunInPasses) {}

std::string WriteDeviceBlink::name() const
{
    return OPERATION_WRITE_DEVICE_BLINK;
}

Core::DeviceOperation::EnAction WriteDeviceBlink::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::Array&)
{
    return notBuilt();
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::DriveCage&)
{
    return notBuilt();
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::LogicalDrive&)
{
    return notBuilt();
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::StorageEnclosure&)
{
    return notBuilt();
}

} // namespace Operations
