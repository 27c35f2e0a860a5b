#include "operations/write/ReadDeviceLEDInfo.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadDeviceLEDInfo::ReadDeviceLEDInfo() : Core::DeviceOperation(RunInPasses) {}

std::string ReadDeviceLEDInfo::name() const
{
    return OPERATION_READ_DEVICE_LED_INFO;
}

Core::DeviceOperation::EnAction ReadDeviceLEDInfo::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn ReadDeviceLEDInfo::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
