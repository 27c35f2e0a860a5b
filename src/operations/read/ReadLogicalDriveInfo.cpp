#include "operations/read/ReadLogicalDriveInfo.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadLogicalDriveInfo::ReadLogicalDriveInfo() : Core::DeviceOperation(RunInPassesAndBottomUp) {}

std::string ReadLogicalDriveInfo::name() const
{
    return OPERATION_READ_LOGICAL_DRIVE_INFO;
}

Core::DeviceOperation::EnAction ReadLogicalDriveInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadLogicalDriveInfo::visit(Schema::LogicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
