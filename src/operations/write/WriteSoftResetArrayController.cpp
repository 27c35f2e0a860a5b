#include "operations/write/WriteSoftResetArrayController.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteSoftResetArrayController::WriteSoftResetArrayController() : Core::DeviceOperation(RunInPasses) {}

std::string WriteSoftResetArrayController::name() const
{
    return OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER;
}

Core::DeviceOperation::EnAction WriteSoftResetArrayController::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteSoftResetArrayController::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
