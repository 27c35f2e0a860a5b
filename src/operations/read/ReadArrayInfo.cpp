#include "operations/read/ReadArrayInfo.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadArrayInfo::ReadArrayInfo() : Core::DeviceOperation(RunInPassesAndBottomUp) {}

std::string ReadArrayInfo::name() const
{
    return OPERATION_READ_ARRAY_INFO;
}

Core::DeviceOperation::EnAction ReadArrayInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadArrayInfo::visit(Schema::Array&)
{
    return notBuilt();
}

} // namespace Operations
