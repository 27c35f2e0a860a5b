/*
 * Sends a client's ATA request to a SATA drive and reports how it went. SendATACommandFilter first
 * applies the shared raw-command verdict, which covers pending activation and whether the device
 * is an ATA device, and then refuses anything other than a SATA physical drive. visit takes one of
 * two arguments: a carried request record, which it wraps in PrivateATACommand, or a held
 * ATACommand object. The record argument is checked first, and when it is present the command
 * argument is never read. Either way publishOutcome writes the status and the drive's result
 * registers into the returned result.
 */
#include "operations/read/SendATACommand.h"

#include "commands/ATACommand.h"
#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/raw/PrivateATACommand.h"
#include "operations/raw/RawCommandArgument.h"
#include "sysmod/ATADevice.h"

namespace Operations
{

namespace
{

// A pending activation refuses ATA commands too.
constexpr int RefusePendingActivation = 1;

class SendATACommandFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override
    {
        // The shared verdict handles activation and the ATA transport check. Only when it allows
        // the device does the type and interface test below run, so a refusal keeps its own
        // reason.
        Core::FilterReturn verdict =
            rawCommandVerdict(device, ActivationSearch::DeviceAndBelow, RefusePendingActivation,
                              dynamic_cast<Interface::SysMod::ATADevice*>(device.get()) != nullptr,
                              ATTR_VALUE_UNAVAILABLE_REASON_NOT_AN_ATA_DEVICE);
        if (!verdict.isAllowed())
        {
            return verdict;
        }
        // SATA drives only, by their two exact interface values.
        if ((!device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
             !device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE)) ||
            (!device->attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA) &&
             !device->attributeEquals(ATTR_NAME_INTERFACE, ATTR_VALUE_INTERFACE_SATA_SSD)))
        {
            // Both the type test and the interface test must pass. For example, a physical drive
            // whose interface is anything other than the two SATA values is reported as not
            // applicable.
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        }
        return verdict;
    }
};

// The register text is written even when the command failed, so a caller still sees what the drive
// returned.
void publishOutcome(Core::OperationReturn& result, bool succeeded, const ATACommand& command)
{
    result.setAttribute(
        Core::Attribute(ATTR_NAME_STATUS, succeeded ? ATTR_VALUE_STATUS_SUCCESS : ATTR_VALUE_STATUS_FAILURE));
    result.setAttribute(Core::Attribute(ATTR_NAME_ATA_RESULT_REGISTERS, command.resultRegistersText()));
}

} // namespace

SendATACommand::SendATACommand() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string SendATACommand::name() const
{
    return OPERATION_SEND_ATA_COMMAND;
}

Core::DeviceOperation::EnAction SendATACommand::action() const
{
    return ACTION_READ;
}

Core::OperationReturn SendATACommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    // visit accepts any Core::Device, so the transport is checked again here; a device without the
    // ATA transport gets a not-supported status.
    auto* transport = dynamic_cast<Interface::SysMod::ATADevice*>(&device);
    if (transport == nullptr)
    {
        return Core::OperationReturn(ATTR_VALUE_STATUS_NOT_SUPPORTED);
    }
    // A record, when one is given, decides; the command object is not looked at.
    if (hasArgument(ATTR_NAME_ATA_REQUEST))
    {
        // When carriedRecord yields null, the result is returned exactly as carriedRecord left it.
        auto* record = carriedRecord<Interface::SysMod::Command::ATARequest, PrivateATACommand>(
            *this, ATTR_NAME_ATA_REQUEST, result);
        if (record == nullptr)
        {
            return result;
        }
        PrivateATACommand command(*record);
        const bool succeeded = command.execute(*transport);
        publishOutcome(result, succeeded, command);
        return result;
    }
    if (!hasArgument(ATTR_NAME_ATA_COMMAND))
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_MISSING, ATTR_NAME_ATA_COMMAND, result);
        return result;
    }
    // A command argument that is present but holds no usable ATACommand pointer is reported as an
    // invalid argument.
    if (ATACommand* command = heldPointer<ATACommand>(*this, ATTR_NAME_ATA_COMMAND))
    {
        const bool succeeded = command->execute(*transport);
        publishOutcome(result, succeeded, *command);
        return result;
    }
    Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_ATA_COMMAND, result);
    return result;
}

Common::shared_ptr<Core::Filter> SendATACommand::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new SendATACommandFilter());
}

} // namespace Operations
