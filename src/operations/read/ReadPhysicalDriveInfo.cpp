#include "operations/read/ReadPhysicalDriveInfo.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadPhysicalDriveInfo::ReadPhysicalDriveInfo() : Core::DeviceOperation(RunInPasses) {}

std::string ReadPhysicalDriveInfo::name() const
{
    return OPERATION_READ_PHYSICAL_DRIVE_INFO;
}

Core::DeviceOperation::EnAction ReadPhysicalDriveInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadPhysicalDriveInfo::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
