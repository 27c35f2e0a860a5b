#include "operations/read/ReadArrayControllerInfo.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadArrayControllerInfo::ReadArrayControllerInfo() : Core::DeviceOperation(RunInPassesAndBottomUp) {}

std::string ReadArrayControllerInfo::name() const
{
    return OPERATION_READ_ARRAY_CONTROLLER_INFO;
}

Core::DeviceOperation::EnAction ReadArrayControllerInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadArrayControllerInfo::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
