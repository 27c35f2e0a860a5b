#include "operations/read/ReadArrayControllerBootableStatus.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadArrayControllerBootableStatus::ReadArrayControllerBootableStatus() : Core::DeviceOperation(RunInPasses) {}

std::string ReadArrayControllerBootableStatus::name() const
{
    return OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS;
}

Core::DeviceOperation::EnAction ReadArrayControllerBootableStatus::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadArrayControllerBootableStatus::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
