/*
 * Sends a controller command supplied by the caller through the device's BMIC transport. visit
 * takes a command object when that argument is present and otherwise a request record wrapped in a
 * PrivateBMICCommand; both paths hand the command to executeAndReport, which puts its status in
 * the result. The filter from pFilterImpl limits the operation to devices with a BMIC transport
 * and does not hold it back for a pending activation.
 */
#include "operations/write/WriteBMICCommand.h"

#include "commands/BmicCommand.h"
#include "commands/ExecuteAndReport.h"
#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/raw/PrivateBMICCommand.h"
#include "operations/raw/RawCommandArgument.h"
#include "sysmod/BMICDevice.h"

namespace Operations
{

namespace
{

// A pending activation does not refuse controller commands.
constexpr int AllowPendingActivation = 0;

} // namespace

WriteBMICCommand::WriteBMICCommand() : Core::DeviceOperation(RunInPasses) {}

std::string WriteBMICCommand::name() const
{
    return OPERATION_WRITE_BMIC_COMMAND;
}

Core::DeviceOperation::EnAction WriteBMICCommand::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteBMICCommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    // The device must also be a BMIC transport; any other device gets the noTransport reply and
    // nothing is sent.
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(&device);
    if (transport == nullptr)
    {
        return noTransport();
    }
    // A command object, when one is given, decides; the record is not looked at.
    if (hasArgument(ATTR_NAME_BMIC_COMMAND))
    {
        // The argument is present but holds no usable command pointer: the run is refused as an
        // invalid argument rather than falling back to the record.
        if (BmicCommand* command = heldPointer<BmicCommand>(*this, ATTR_NAME_BMIC_COMMAND))
        {
            executeAndReport(*command, *transport, result);
        }
        else
        {
            Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BMIC_COMMAND, result);
        }
        return result;
    }
    if (hasArgument(ATTR_NAME_BMIC_REQUEST))
    {
        const auto* record = carriedRecord<Interface::SysMod::Command::BMICRequest, PrivateBMICCommand>(
            *this, ATTR_NAME_BMIC_REQUEST, result);
        // carriedRecord has already written its own status into result, which is returned as it
        // is.
        if (record == nullptr)
        {
            return result;
        }
        // The wrapper is built from the record and lives only for this call.
        PrivateBMICCommand command(*record);
        executeAndReport(command, *transport, result);
        return result;
    }
    // With neither argument present, the refusal names the command-object argument.
    Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BMIC_COMMAND, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteBMICCommand::pFilterImpl() const
{
    // The filter searches for activations on the device and above, lets a pending activation
    // through, and gives the not-a-BMIC-device reason when the device lacks the transport.
    return Common::shared_ptr<Core::Filter>(new RawCommandFilter<Interface::SysMod::BMICDevice>(
        ActivationSearch::DeviceAndAbove, AllowPendingActivation,
        ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE));
}

} // namespace Operations
