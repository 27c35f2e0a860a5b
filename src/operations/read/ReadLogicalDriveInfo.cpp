/*
 * Reads one logical drive's controller data in two passes. In the top-down pass, visit first
 * clears the attributes it owns. It then runs the configuration and status commands through
 * executeAndReportRead, so their failures land in the returned result, and hands each reply to the
 * readers declared in the header. Only when both reads succeed does it go on to erase progress,
 * the surface status and the boot target. In the bottom-up pass it only settles the drive type,
 * which needs the split mirror partner already read, and the boot target.
 */
#include "operations/read/ReadLogicalDriveInfo.h"
#include "operations/AttributeWriting.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "core/DeviceSearch.h"
#include "core/ReenumerateContext.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/LogicalDriveProgress.h"
#include "schema/LogicalDrive.h"

#include <array>

namespace Operations
{

namespace
{

// Indexed by the erase state minus one, so states 1 to 5 map in order to queued, erasing,
// completed, failed and aborted.
constexpr std::array<const char*, 5> EraseStatuses{
    ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE, ATTR_VALUE_ERASE_STATUS_ERASING,
    ATTR_VALUE_ERASE_STATUS_COMPLETED, ATTR_VALUE_ERASE_STATUS_FAILED, ATTR_VALUE_ERASE_STATUS_ABORTED};

// Indexed by the three-bit pattern field of the erase word, so each value from 0 to 7 has an
// entry.
constexpr std::array<const char*, 8> ErasePatterns{
    ATTR_VALUE_ERASE_PATTERN_1, ATTR_VALUE_ERASE_PATTERN_2,           ATTR_VALUE_ERASE_PATTERN_3,
    ATTR_VALUE_ERASE_PATTERN_4, ATTR_VALUE_ERASE_RESTRICTED_SANITIZE, ATTR_VALUE_ERASE_UNRESTRICTED_SANITIZE,
    ATTR_VALUE_ERASE_UNMAP,     ATTR_VALUE_ERASE_PATTERN_2,
};

// The packed configuration byte: bit 1 the backup half of a split mirror
// set, bit 2 a cache drive.
constexpr std::uint8_t SplitMirrorBackup = 0x02;
constexpr std::uint8_t CacheDrive = 0x04;

} // namespace

// The operation runs in passes that include a bottom-up one, and visit tells them apart through
// the context's isBottomUp.
ReadLogicalDriveInfo::ReadLogicalDriveInfo() : Core::DeviceOperation(RunInPassesAndBottomUp) {}

std::string ReadLogicalDriveInfo::name() const
{
    return OPERATION_READ_LOGICAL_DRIVE_INFO;
}

Core::DeviceOperation::EnAction ReadLogicalDriveInfo::action() const
{
    return ACTION_READ;
}

Core::OperationReturn ReadLogicalDriveInfo::visit(Schema::LogicalDrive& drive)
{
    Core::OperationReturn result;
    const Common::shared_ptr<Core::ReenumerateContext> context = getContext();
    // Without a context, the visit is treated as the top-down pass.
    if (context && context->isBottomUp())
    {
        readLogicalDriveType(drive);
        readBootTarget(drive);
        return result;
    }

    // Cleared first so that values from an earlier run do not survive when a read below fails or,
    // as with the erase attributes, is skipped.
    for (const char* name :
         {ATTR_NAME_STATE, ATTR_NAME_ERASE_STATUS, ATTR_NAME_ERASE_PATTERN, ATTR_NAME_ERASE_PERCENT_COMPLETE,
          ATTR_NAME_BACKUP_TIMESTAMP, ATTR_NAME_BOOT_TARGET})
    {
        drive.removeAttribute(name);
    }
    const std::uint16_t number = Schema::getLogicalDriveNumber(drive);

    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(number);
    // A failed read is recorded in result and skips all four configuration readers.
    if (executeAndReportRead(configuration, drive, result))
    {
        readConfiguration(drive, configuration.reply());
        readAlignment(drive, configuration.reply());
        readCacheInfo(drive, configuration.reply());
        readTransformLimits(drive, configuration.reply());
    }

    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
    if (executeAndReportRead(status, drive, result))
    {
        readStatus(drive, status.reply());
        readPredictiveSpareRebuild(drive, status.reply());
        // Judged once the status has published this run's encryption state.
        readMixingWarning(drive);
    }

    // Erase progress needs both reads to have succeeded and the status just published by
    // readStatus to say an erase is under way.
    if (result.isSuccess() && drive.attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS))
    {
        readEraseProgress(drive);
    }
    if (result.isSuccess())
    {
        // Executed without reporting: a failed surface read only leaves out the parity and surface
        // attributes, and the boot target is still read.
        SenseControllerCommand<SenseSurfaceStatusTrait> surface;
        if (surface.execute(drive))
        {
            readParityInitAndSurfaceAnalysis(drive, surface.reply());
        }
        readBootTarget(drive);
    }
    return result;
}

void ReadLogicalDriveInfo::readEraseProgress(Schema::LogicalDrive& drive)
{
    SenseControllerCommand<SenseDriveEraseProgressTrait> command;
    if (!command.execute(drive))
    {
        return;
    }
    const EraseStateLogicalDriveEraseState words(drive, command.reply());
    const std::uint64_t number = Schema::getLogicalDriveNumber(drive);
    if (number >= words.bitCount())
    {
        // The reply holds no erase word of this drive.
        return;
    }
    const auto bytes = words.bytes();
    // Each drive owns two bytes at twice its number, low byte first. Example: drive 3 with bytes
    // 0x42 and 0x35 gives word 0x3542. Its state is 0x3542 & 7 = 2 (erasing), its pattern field is
    // (0x3542 >> 5) & 7 = 2, and its percent is (0x3542 >> 8) & 0x7F = 53.
    const auto word = static_cast<std::uint16_t>(bytes[2 * number] | (bytes[2 * number + 1] << 8));
    const unsigned state = word & 7;
    // States 0, 6 and 7 have no entry of their own and are published as erasing.
    add(drive, ATTR_NAME_ERASE_STATUS,
        state >= 1 && state <= 5 ? EraseStatuses[state - 1] : ATTR_VALUE_ERASE_STATUS_ERASING);
    // Pattern and percent are published only while the erase is queued or running; percent is a
    // seven-bit field from 0 to 127.
    if (state == 1 || state == 2)
    {
        add(drive, ATTR_NAME_ERASE_PATTERN, ErasePatterns[(word >> 5) & 7]);
        add(drive, ATTR_NAME_ERASE_PERCENT_COMPLETE, static_cast<unsigned char>((word >> 8) & 0x7F));
    }
}

void ReadLogicalDriveInfo::readBootTarget(Schema::LogicalDrive& drive)
{
    // Nothing is published unless the parent controller names a primary boot volume and the drive
    // has a unique identifier.
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(drive.GetSharedPtr());
    if (!controller || !controller->hasAttribute(ATTR_NAME_BOOT_VOLUME_PRIMARY) ||
        !drive.hasAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER))
    {
        return;
    }
    const std::string identifier = drive.getAttributeString(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    // An empty identifier never marks the drive, whatever the controller's boot volumes hold.
    if (identifier.empty())
    {
        return;
    }
    // A match with either the primary or the secondary boot volume marks the drive; a mismatch
    // leaves the attribute absent rather than false.
    if (controller->getAttributeString(ATTR_NAME_BOOT_VOLUME_PRIMARY) == identifier ||
        controller->getAttributeString(ATTR_NAME_BOOT_VOLUME_SECONDARY) == identifier)
    {
        add(drive, ATTR_NAME_BOOT_TARGET, ATTR_VALUE_BOOT_TARGET_TRUE);
    }
}

void ReadLogicalDriveInfo::readLogicalDriveType(Schema::LogicalDrive& drive)
{
    // Removed here because the bottom-up pass runs without the top-down clearing; data is the
    // fallback type.
    drive.removeAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE);
    const char* type = ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;

    // A configuration that cannot be read counts as neither a cache drive
    // nor a backup.
    Core::OperationReturn own;
    // Reporting into its own result keeps a failed read out of the result this visit returns.
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(
        Schema::getLogicalDriveNumber(drive));
    const std::uint8_t property = executeAndReportRead(configuration, drive, own)
                                      ? configuration.reply()->bVTLScratchPadLogicalDriveProperty
                                      : 0;
    // The cache bit outranks the backup bit, so a property of 0x06 gives a cache drive.
    if ((property & CacheDrive) != 0)
    {
        type = ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
    }
    else if (drive.hasAttribute(ATTR_NAME_SIGNATURE) && drive.hasAttribute(ATTR_NAME_SIGNATURE_OTHER))
    {
        // Only a drive with both signatures is weighed as a split mirror half, and the backup bit
        // picks which half it claims to be.
        const bool backup = (property & SplitMirrorBackup) != 0;
        const Common::shared_ptr<Core::Device> self = drive.GetSharedPtr();
        const Common::shared_ptr<Core::Device> partner = findSplitMirrorPartner(self);
        // A partner counts only when it is found and isSplitMirrorPartner confirms it against the
        // drive's parent controller.
        const bool paired =
            partner && Schema::isSplitMirrorPartner(drive, Core::findParentArrayController(self), *partner);
        if (!paired)
        {
            // Without a confirmed partner, a backup half is an orphan and any other drive stays
            // data.
            type = backup ? ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN : type;
        }
        else
        {
            const bool partnerHidden =
                partner->attributeEquals(ATTR_NAME_IS_VOLUME_HIDDEN, ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE);
            const bool partnerStamped = partner->hasAttribute(ATTR_NAME_BACKUP_TIMESTAMP);
            if (!backup)
            {
                // A primary needs its partner to be hidden and to carry a backup time stamp;
                // otherwise it stays data.
                type = partnerHidden && partnerStamped
                           ? ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY
                           : type;
            }
            else
            {
                const bool partnerWorks =
                    !partner->attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED);
                // A backup needs its partner to be visible, unstamped and not failed; any other
                // partner leaves it an orphan.
                type = !partnerHidden && !partnerStamped && partnerWorks
                           ? ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP
                           : ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
            }
        }
    }
    add(drive, ATTR_NAME_LOGICAL_DRIVE_TYPE, type);
}

} // namespace Operations
