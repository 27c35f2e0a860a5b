/*
 * Sends a client's SMP request to an expander through the expander's SCSI transport.
 * SendSMPCommandFilter refuses, as not applicable, any device under a pending activation, any
 * device without a SCSI transport, and any SCSI device that is not an expander. visit checks for a
 * carried request record first and runs it through PrivateSMPCommand, which copies the results
 * back into the record. Otherwise it runs a held SMPCommand object. Only a status is published;
 * unlike the ATA operation, no register text is returned.
 */
#include "operations/read/SendSMPCommand.h"

#include "commands/SMPCommand.h"
#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/raw/PrivateSMPCommand.h"
#include "operations/raw/RawCommandArgument.h"
#include "schema/Expander.h"
#include "sysmod/SCSIDevice.h"

namespace Operations
{

namespace
{

// A pending activation refuses SMP requests too.
constexpr int RefusePendingActivation = 1;

class SendSMPCommandFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        // Refused as not applicable both during an activation (whose comment
        // stays) and on a device whose transport cannot carry SMP.
        Core::FilterReturn verdict =
            rawActivationVerdict(device, ActivationSearch::DeviceAndBelow, RefusePendingActivation);
        auto* transport = dynamic_cast<Interface::SysMod::SCSIDevice*>(device.get());
        // The transport test runs even when the activation verdict allows the device, so a
        // non-expander is refused whatever its activation state.
        if (!verdict.isAllowed() || transport == nullptr || !transport->isExpander())
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        }
        return verdict;
    }
};

void publishOutcome(Core::OperationReturn& result, bool succeeded)
{
    result.setAttribute(
        Core::Attribute(ATTR_NAME_STATUS, succeeded ? ATTR_VALUE_STATUS_SUCCESS : ATTR_VALUE_STATUS_FAILURE));
}

} // namespace

SendSMPCommand::SendSMPCommand() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string SendSMPCommand::name() const
{
    return OPERATION_SEND_SMP_COMMAND;
}

Core::DeviceOperation::EnAction SendSMPCommand::action() const
{
    return ACTION_READ;
}

Core::OperationReturn SendSMPCommand::visit(Schema::Expander& expander)
{
    Core::OperationReturn result;
    // Schema::Expander binds directly to a SCSIDevice reference, so no cast or transport check is
    // needed here.
    Interface::SysMod::SCSIDevice& transport = expander;
    if (hasArgument(ATTR_NAME_SMP_REQUEST))
    {
        auto* record = carriedRecord<Interface::SysMod::Command::SMPRequest, PrivateSMPCommand>(
            *this, ATTR_NAME_SMP_REQUEST, result);
        if (record == nullptr)
        {
            return result;
        }
        PrivateSMPCommand command(*record);
        const bool succeeded = command.execute(transport);
        // Results are copied back into the client's record whether or not execution succeeded, and
        // before the status is set.
        command.copyResultsBack();
        publishOutcome(result, succeeded);
        return result;
    }
    if (!hasArgument(ATTR_NAME_SMP_COMMAND))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_SMP_COMMAND, result);
        return result;
    }
    if (SMPCommand* command = heldPointer<SMPCommand>(*this, ATTR_NAME_SMP_COMMAND))
    {
        // The held-command path only records success or failure; no copy-back step is called for
        // it.
        publishOutcome(result, command->execute(transport));
        return result;
    }
    Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_SMP_COMMAND, result);
    return result;
}

Common::shared_ptr<Core::Filter> SendSMPCommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SendSMPCommandFilter());
}

} // namespace Operations
