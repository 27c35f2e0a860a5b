#include "operations/read/SenseDeferredUpdate.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

SenseDeferredUpdate::SenseDeferredUpdate() : Core::DeviceOperation(RunInPasses) {}

std::string SenseDeferredUpdate::name() const
{
    return OPERATION_SENSE_DEFERRED_UPDATE_STATUS;
}

Core::DeviceOperation::EnAction SenseDeferredUpdate::action() const
{
    return ACTION_READ;
}

Core::OperationReturn SenseDeferredUpdate::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
