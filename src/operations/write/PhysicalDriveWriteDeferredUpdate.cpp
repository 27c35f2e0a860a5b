#include "operations/write/PhysicalDriveWriteDeferredUpdate.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

PhysicalDriveWriteDeferredUpdate::PhysicalDriveWriteDeferredUpdate() : Core::DeviceOperation(RunInPasses) {}

std::string PhysicalDriveWriteDeferredUpdate::name() const
{
    return OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE;
}

Core::DeviceOperation::EnAction PhysicalDriveWriteDeferredUpdate::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn PhysicalDriveWriteDeferredUpdate::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
