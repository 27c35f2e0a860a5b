#include "operations/read/ReadExpandRebuildInfo.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadExpandRebuildInfo::ReadExpandRebuildInfo() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string ReadExpandRebuildInfo::name() const
{
    return OPERATION_READ_EXPAND_REBUILD_INFO;
}

Core::DeviceOperation::EnAction ReadExpandRebuildInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadExpandRebuildInfo::visit(Schema::LogicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
