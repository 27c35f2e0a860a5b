/*
 * Sends a client-supplied SCSI request record or command object through the device's SCSI
 * transport. The request argument wins when both are present; the command argument is looked at
 * only without it. The filter is a RawCommandFilter over SCSIDevice that searches the device and
 * those below it for activations, refusing a pending one, and gives NOT_A_SCSI_DEVICE as its
 * unavailable reason.
 */
#include "operations/write/WriteSCSICommand.h"

#include "commands/ExecuteAndReport.h"
#include "commands/ScsiCommand.h"
#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/raw/PrivateSCSICommand.h"
#include "operations/raw/RawCommandArgument.h"
#include "sysmod/SCSIDevice.h"

namespace Operations
{

namespace
{

// A pending activation refuses SCSI commands too.
constexpr int RefusePendingActivation = 1;

} // namespace

WriteSCSICommand::WriteSCSICommand() : Core::DeviceOperation(RunInPasses) {}

std::string WriteSCSICommand::name() const
{
    return OPERATION_WRITE_SCSI_COMMAND;
}

Core::DeviceOperation::EnAction WriteSCSICommand::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteSCSICommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    auto* transport = dynamic_cast<Interface::SysMod::SCSIDevice*>(&device);
    // A device without a SCSI transport fails before any argument is read.
    if (transport == nullptr)
    {
        return noTransport(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_SCSI_DEVICE);
    }
    if (hasArgument(ATTR_NAME_SCSI_REQUEST))
    {
        const auto* record = carriedRecord<Interface::SysMod::Command::SCSIRequest, PrivateSCSICommand>(
            *this, ATTR_NAME_SCSI_REQUEST, result);
        // carriedRecord gives null when the argument cannot be used, and result is returned as
        // carriedRecord left it.
        if (record == nullptr)
        {
            return result;
        }
        PrivateSCSICommand command(*record, false);
        executeAndReport(command, *transport, result);
        return result;
    }
    if (!hasArgument(ATTR_NAME_SCSI_COMMAND))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_SCSI_COMMAND, result);
        return result;
    }
    // A held pointer that cannot be obtained as a ScsiCommand ends in ARGUMENT_INVALID for this
    // argument, unlike a missing one, which is ARGUMENT_MISSING.
    if (ScsiCommand* command = heldPointer<ScsiCommand>(*this, ATTR_NAME_SCSI_COMMAND))
    {
        executeAndReport(*command, *transport, result);
        return result;
    }
    Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_SCSI_COMMAND, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSCSICommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new RawCommandFilter<Interface::SysMod::SCSIDevice>(
        ActivationSearch::DeviceAndBelow, RefusePendingActivation,
        ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE));
}

} // namespace Operations
