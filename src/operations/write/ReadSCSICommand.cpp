/*
 * Runs a SCSI command on a device that is a SCSI transport. The command comes either from a
 * request record or from a command object held in an argument, and the record takes precedence.
 * For a record, the SCSI status is published. After a non-zero status, the sense key, ASC and ASCQ
 * are published from autosense or from a follow-up REQUEST SENSE. The filter searches the device
 * and those below it, and refuses while an activation is pending.
 */
#include "operations/write/ReadSCSICommand.h"

#include "commands/ExecuteAndReport.h"
#include "commands/SCSIRequestSense.h"
#include "commands/ScsiCommand.h"
#include "commands/SenseData.h"
#include "common/NumberConversion.h"
#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/raw/PrivateSCSICommand.h"
#include "operations/raw/RawCommandArgument.h"
#include "sysmod/SCSIDevice.h"

#include <array>
#include <cstdint>

namespace Operations
{

namespace
{

// A pending activation refuses SCSI commands too.
constexpr int RefusePendingActivation = 1;
// Size of the REQUEST SENSE buffer; a longer returned length is clipped to it.
constexpr std::size_t RequestSenseLength = 128;

// setAttribute is used, so each of the three sense attributes appears once in the result.
void publishSense(Core::OperationReturn& result, const SenseData& sense)
{
    result.setAttribute(Core::Attribute(ATTR_NAME_SCSI_SENSE_KEY, Common::uintToString(sense.senseKey)));
    result.setAttribute(Core::Attribute(ATTR_NAME_SCSI_ASC, Common::uintToString(sense.asc)));
    result.setAttribute(Core::Attribute(ATTR_NAME_SCSI_ASCQ, Common::uintToString(sense.ascq)));
}

// After a non-zero status: the sense that came back with the command, else
// what REQUEST SENSE answers (nothing when that fails).
void reportSense(Core::OperationReturn& result, const PrivateSCSICommand& command,
                 Interface::SysMod::SCSIDevice& transport)
{
    const SenseData autosense = SenseData::decode(command.senseData());
    if (autosense.valid)
    {
        publishSense(result, autosense);
        return;
    }
    std::array<std::uint8_t, RequestSenseLength> buffer{};
    SCSIRequestSense requestSense(buffer);
    // When REQUEST SENSE fails, the result carries no sense attributes, and its status from the
    // original command stands.
    if (!requestSense.execute(transport))
    {
        return;
    }
    // Only the bytes the device returned count.
    const std::size_t returned = std::min<std::size_t>(requestSense.request().m_dataLength, buffer.size());
    publishSense(result, SenseData::decode(std::span<const std::uint8_t>(buffer).first(returned)));
}

} // namespace

ReadSCSICommand::ReadSCSICommand() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string ReadSCSICommand::name() const
{
    return OPERATION_READ_SCSI_COMMAND;
}

Core::DeviceOperation::EnAction ReadSCSICommand::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn ReadSCSICommand::visit(Core::Device& device)
{
    Core::OperationReturn result;
    auto* transport = dynamic_cast<Interface::SysMod::SCSIDevice*>(&device);
    if (transport == nullptr)
    {
        return noTransport(ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_SCSI_DEVICE);
    }
    // A record, when one is given, decides; the command object is not looked at.
    if (hasArgument(ATTR_NAME_SCSI_REQUEST))
    {
        // A record that cannot be read leaves its status in the result and stops the run.
        const auto* record = carriedRecord<Interface::SysMod::Command::SCSIRequest, PrivateSCSICommand>(
            *this, ATTR_NAME_SCSI_REQUEST, result);
        if (record == nullptr)
        {
            return result;
        }
        PrivateSCSICommand command(*record, true);
        executeAndReport(command, *transport, result);
        // The status is published even when it is 0; sense is sought only when it is not.
        result.setAttribute(
            Core::Attribute(ATTR_NAME_SCSI_STATUS, Common::uintToString(command.scsiStatus())));
        if (command.scsiStatus() != 0)
        {
            reportSense(result, command, *transport);
        }
        return result;
    }
    // Without a record, a held command object is run, and its reply stays in that object; no
    // status or sense is published here.
    if (ScsiCommand* command = heldPointer<ScsiCommand>(*this, ATTR_NAME_SCSI_COMMAND))
    {
        executeAndReport(*command, *transport, result);
        return result;
    }
    // With neither a record nor a command object, the failure names the command argument even when
    // it was never given.
    Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_SCSI_COMMAND, result);
    return result;
}

Common::shared_ptr<Core::Filter> ReadSCSICommand::pFilterImpl() const
{
    // Searches the device and those below it for an activation, and refuses while one is pending.
    return Common::shared_ptr<Core::Filter>(new RawCommandFilter<Interface::SysMod::SCSIDevice>(
        ActivationSearch::DeviceAndBelow, RefusePendingActivation,
        ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE));
}

} // namespace Operations
