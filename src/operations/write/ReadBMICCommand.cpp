/*
 * Runs a controller command object that the client supplies, on a device that is a BMIC transport,
 * and reports the outcome in the result. Checks run in order: a missing argument, a device without
 * that transport, and an argument that does not resolve to a command object. Each returns before
 * anything is sent. The filter offers the operation on BMIC devices and searches the device and
 * those above it for an activation.
 */
#include "operations/write/ReadBMICCommand.h"

#include "commands/BmicCommand.h"
#include "commands/ExecuteAndReport.h"
#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/raw/RawCommandArgument.h"
#include "sysmod/BMICDevice.h"

namespace Operations
{

namespace
{

// A pending activation does not refuse controller commands.
constexpr int AllowPendingActivation = 0;

} // namespace

ReadBMICCommand::ReadBMICCommand() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string ReadBMICCommand::name() const
{
    return OPERATION_READ_BMIC_COMMAND;
}

Core::DeviceOperation::EnAction ReadBMICCommand::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn ReadBMICCommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    // Checked before the transport, so a missing argument is reported even on a device that could
    // not run the command.
    if (!hasArgument(ATTR_NAME_BMIC_COMMAND))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_BMIC_COMMAND, result);
        return result;
    }
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(&device);
    if (transport == nullptr)
    {
        return noTransport();
    }
    // An argument whose held pointer is null is reported as invalid rather than missing.
    BmicCommand* command = heldPointer<BmicCommand>(*this, ATTR_NAME_BMIC_COMMAND);
    if (command == nullptr)
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BMIC_COMMAND, result);
        return result;
    }
    // The command object itself receives the reply, so the client reads it there after the run.
    executeAndReport(*command, *transport, result);
    return result;
}

Common::shared_ptr<Core::Filter> ReadBMICCommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new RawCommandFilter<Interface::SysMod::BMICDevice>(
        ActivationSearch::DeviceAndAbove, AllowPendingActivation,
        ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE));
}

} // namespace Operations
