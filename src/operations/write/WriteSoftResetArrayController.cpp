/*
 * Soft-resets an array controller as a write operation. The filter from pFilterImpl decides from
 * the controller's firmware-activation state whether the reset may run. visit then builds a reset
 * command that carries no data and passes it, with a default-constructed result, to
 * executeAndReport. The result is returned as that call leaves it.
 */
#include "operations/write/WriteSoftResetArrayController.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "schema/ArrayController.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

namespace
{

constexpr int RefusePendingActivation = 1;

} // namespace

WriteSoftResetArrayController::WriteSoftResetArrayController() : Core::DeviceOperation(RunInPasses) {}

std::string WriteSoftResetArrayController::name() const
{
    return OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER;
}

Core::DeviceOperation::EnAction WriteSoftResetArrayController::action() const
{
    return ACTION_WRITE;
}

// Refused only while the controller activates firmware (any activation, a
// pending one included); its status and lock do not matter.
Common::shared_ptr<Core::Filter> WriteSoftResetArrayController::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new Schema::FilterOFAStatus(RefusePendingActivation));
}

Core::OperationReturn WriteSoftResetArrayController::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    NoTransferControllerCommand<SoftResetControllerTrait> reset(0, 0);
    // The operation's outcome is whatever executeAndReport leaves in result; nothing here reads
    // the command afterwards.
    executeAndReport(reset, controller, result);
    return result;
}

} // namespace Operations
