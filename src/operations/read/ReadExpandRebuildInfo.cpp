/*
 * Reads the progress of a running rebuild or expansion on one logical drive. The filter offers the
 * operation only on logical drives that already carry a status, blocks per drive, usable blocks
 * and a blocks-left count, and the operation runs only on request. Each visit drops the old
 * progress attributes and reads the status afresh from the controller. It writes the status text
 * onto the drive and then, depending on that status, publishes the blocks left and the percentages
 * both on the drive and in the result.
 */
#include "operations/read/ReadExpandRebuildInfo.h"
#include "operations/AttributeWriting.h"

#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/LogicalDriveProgress.h"
#include "schema/LogicalDrive.h"

#include <optional>

namespace Operations
{

namespace
{

// On the drive, then in the result.
void publishBoth(Schema::LogicalDrive& drive, Core::OperationReturn& result, const char* name,
                 const std::string& value)
{
    add(drive, name, value);
    add(result, name, value);
}

} // namespace

Core::FilterReturn ReadExpandRebuildInfoFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    // All three attributes and at least one blocks-left count must be present, and a null device
    // fails both tests; otherwise the verdict is returned as constructed.
    const bool configured = device && device->hasAttribute(ATTR_NAME_STATUS) &&
                            device->hasAttribute(ATTR_NAME_BLOCKS_PER_DRIVE) &&
                            device->hasAttribute(ATTR_NAME_USEABLE_BLOCKS);
    const bool running = device && (device->hasAttribute(ATTR_NAME_BLOCKS_LEFT_TO_EXPAND) ||
                                    device->hasAttribute(ATTR_NAME_BLOCKS_LEFT_TO_REBUILD));
    if (!configured || !running)
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    return verdict;
}

ReadExpandRebuildInfo::ReadExpandRebuildInfo() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string ReadExpandRebuildInfo::name() const
{
    return OPERATION_READ_EXPAND_REBUILD_INFO;
}

Core::DeviceOperation::EnAction ReadExpandRebuildInfo::action() const
{
    return ACTION_READ;
}

Common::shared_ptr<Core::Filter> ReadExpandRebuildInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadExpandRebuildInfoFilter());
}

Core::OperationReturn ReadExpandRebuildInfo::visit(Schema::LogicalDrive& drive)
{
    for (const char* name : {ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,
                             ATTR_NAME_EXPAND_PERCENT_COMPLETE, ATTR_NAME_REBUILD_PERCENT_COMPLETE,
                             ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE})
    {
        drive.removeAttribute(name);
    }
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> command(Schema::getLogicalDriveNumber(drive));
    // Bypasses cached replies so the progress is current.
    command.setNoCacheLookup(true);
    Core::OperationReturn result;
    // On a failed read, the old progress attributes stay removed and the failure goes back to the
    // caller.
    if (!executeAndReportRead(command, drive, result))
    {
        return result;
    }
    add(drive, ATTR_NAME_STATUS, Schema::logicalDriveStatusText(command.reply()));
    const std::uint64_t left = blocksLeftToRecover(command.reply());
    // Read back from the attribute just written, so the branches below compare status text.
    const std::string status = drive.getAttributeString(ATTR_NAME_STATUS);
    if (status == ATTR_VALUE_STATUS_RECOVERING)
    {
        // Rebuild progress is measured against the blocks per drive; the fault tolerance figure is
        // published only when faultTolerancePercent returns one.
        const double rebuild = percentDone(unsignedAttribute(drive, ATTR_NAME_BLOCKS_PER_DRIVE), left);
        const std::optional<double> tolerance = faultTolerancePercent(
            Common::stringToShort(drive.getAttributeString(ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE)),
            replacementDriveCount(drive, command.reply()), rebuild);
        if (tolerance)
        {
            publishBoth(drive, result, ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
                        Common::doubleToString(*tolerance));
        }
        publishBoth(drive, result, ATTR_NAME_REBUILD_PERCENT_COMPLETE, Common::doubleToString(rebuild));
        publishBoth(drive, result, ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, uint64ToString(left));
    }
    else if (status == ATTR_VALUE_STATUS_READY_FOR_RECOVERY)
    {
        // A rebuild that has not started shows 0 percent and no blocks left.
        publishBoth(drive, result, ATTR_NAME_REBUILD_PERCENT_COMPLETE, Common::doubleToString(0.0));
    }
    else if (status == ATTR_VALUE_STATUS_EXPANDING || status == ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING ||
             status == ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION)
    {
        // Expansion progress, also used for rekeying and encryption migration, is measured against
        // the usable blocks rather than the blocks per drive.
        publishBoth(
            drive, result, ATTR_NAME_EXPAND_PERCENT_COMPLETE,
            Common::doubleToString(percentDone(unsignedAttribute(drive, ATTR_NAME_USEABLE_BLOCKS), left)));
        publishBoth(drive, result, ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, uint64ToString(left));
    }
    else if (status == ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION)
    {
        publishBoth(drive, result, ATTR_NAME_EXPAND_PERCENT_COMPLETE, Common::doubleToString(0.0));
    }
    // Any other status publishes only the status itself.
    return result;
}

} // namespace Operations
