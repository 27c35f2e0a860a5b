// The logical drive read: status, encryption, progress, member drive marks,
// spare status, parity initialisation and surface analysis.
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "common/NumberConversion.h"
#include "core/CapabilityMaskFlags.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/LogicalDriveProgress.h"
#include "operations/read/ReadLogicalDriveInfo.h"
#include "schema/LogicalDrive.h"

#include <array>

namespace Operations
{

namespace
{

constexpr std::uint8_t EncryptionOn = 0x01;
constexpr std::uint8_t RedundantPathFailed = 0x02;
constexpr std::uint8_t CacheDrive = 0x04;
// Only a status reply whose fixed structure length reaches this value is read for
// bAdditionalEncryptionFlags.
constexpr std::uint32_t AdditionalEncryptionFlagsLength = 1052;

// The encryption detail flags of bits 1 to 5.
constexpr std::array<const char*, 5> EncryptionFlags{
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
    ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING};

// The array is indexed by bits 2 to 4 of the additional encryption flags. Values 5 to 7 have no
// entry and fall back to the first one.
constexpr std::array<const char*, 5> VolatileKeyStatuses{
    ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP,
    ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_IN_PROGRESS,
    ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_BACKUP_AND_SET_IN_PROGRESS,
    ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_RESTORE_IN_PROGRESS,
    ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS};

// The spare status flags of the experimental capability, bits 0 to 5.
constexpr std::array<const char*, 6> ExperimentalSpareFlags{
    ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED,    ATTR_NAME_VOLUME_SPARE_STATUS_REBUILDING,
    ATTR_NAME_VOLUME_SPARE_STATUS_SPARE_REBUILT, ATTR_NAME_VOLUME_SPARE_STATUS_ONLINE_SPARE_FAILED,
    ATTR_NAME_VOLUME_SPARE_STATUS_ACTIVATED,     ATTR_NAME_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION};

// readProgress removes all six attributes first and re-adds only those that fit the current
// status.
constexpr std::array<const char*, 6> ProgressAttributes{
    ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,   ATTR_NAME_BLOCKS_LEFT_TO_EXPAND,
    ATTR_NAME_REBUILD_PERCENT_COMPLETE, ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
    ATTR_NAME_EXPAND_PERCENT_COMPLETE,  ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED};

bool bit(std::uint32_t value, unsigned position)
{
    return ((value >> position) & 1U) != 0;
}

// This is an exact, case-sensitive string compare. An empty list gives false.
bool isOneOf(const std::string& text, std::initializer_list<const char*> values)
{
    for (const char* value : values)
    {
        if (text == value)
        {
            return true;
        }
    }
    return false;
}

// The physical drive of the number below the controller; empty when none.
Common::shared_ptr<Core::Device> physicalDrive(const Common::shared_ptr<Core::Device>& controller,
                                               std::uint64_t number)
{
    // The search goes down from the controller and returns the first physical drive whose device
    // number text equals the number. It returns empty when no drive matches.
    Core::DeviceFinder finder(controller);
    finder.addCriterion(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
    finder.addCriterion(ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(uint64ToString(number)));
    return finder.findFirst(Core::DeviceFinder::MODE_DOWN);
}

// The order of tests decides the result. For example, 0x85 (done, initialised, running) gives
// completed, 0x84 gives in progress and 0x04 gives not started. Without the initialised bit, 0x00
// gives in progress and 0x01 gives completed.
const char* parityInitialisationState(std::uint8_t status)
{
    const bool done = bit(status, 0);
    const bool failed = bit(status, 1);
    const bool initialised = bit(status, 2);
    const bool running = bit(status, 7);
    if (failed)
    {
        return ATTR_VALUE_PARITY_INITIALIZATION_STATUS_FAILED;
    }
    if (initialised)
    {
        if (done)
        {
            return ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED;
        }
        return running ? ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS
                       : ATTR_VALUE_PARITY_INITIALIZATION_STATUS_NOT_STARTED;
    }
    if (!done || running)
    {
        return ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS;
    }
    return ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED;
}

} // namespace

void ReadLogicalDriveInfo::readStatus(Schema::LogicalDrive& drive, const Status& status)
{
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(drive.GetSharedPtr());
    // readProgress reads this status back, so it has to be written before readProgress is called
    // below.
    add(drive, ATTR_NAME_STATUS, Schema::logicalDriveStatusText(status));

    const std::uint8_t encryption = status->bEncryptionFlags;
    // When the controller does not report encryption as enabled, none of the encryption attributes
    // are touched and earlier values stay.
    if (controller &&
        controller->attributeEquals(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
    {
        set(drive, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
            (encryption & EncryptionOn) != 0 ? ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON
                                             : ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
        // A configuration that cannot be read counts as no cache drive.
        Core::OperationReturn own;
        // Asking for the configuration here tells cache drives apart. The && means reply() is only
        // read after the command succeeds.
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(
            Schema::getLogicalDriveNumber(drive));
        const bool cacheDrive = executeAndReportRead(configuration, drive, own) &&
                                (configuration.reply()->bVTLScratchPadLogicalDriveProperty & CacheDrive) != 0;
        if ((encryption & EncryptionOn) != 0 && !cacheDrive)
        {
            for (unsigned i = 0; i < EncryptionFlags.size(); ++i)
            {
                // Entry i takes bit i + 1, so bit 0 (encryption on) is never published as a detail
                // flag.
                publishBoolean(drive, EncryptionFlags[i], bit(encryption, i + 1));
            }
            // The additional flags byte is only read when the reply is long enough to hold it.
            // Otherwise the three volatile-key attributes keep their earlier values.
            if (status->dwFixedStructureLength >= AdditionalEncryptionFlagsLength)
            {
                const std::uint8_t additional = status->bAdditionalEncryptionFlags;
                publishBoolean(drive, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
                               bit(additional, 0));
                publishBoolean(drive, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
                               bit(additional, 1));
                // For example, additional = 0x0C gives (0x0C >> 2) & 7 = 3, which is the
                // restore-in-progress text.
                const unsigned keyStatus = (additional >> 2) & 7;
                set(drive, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                    keyStatus < VolatileKeyStatuses.size() ? VolatileKeyStatuses[keyStatus]
                                                           : VolatileKeyStatuses[0]);
            }
        }
    }
    if (controller &&
        controller->attributeEquals(ATTR_NAME_MULTI_PATH_SUPPORTED, ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE))
    {
        set(drive, ATTR_NAME_MULTI_DOMAIN_STATUS,
            (status->bRedundantCablingFlags & RedundantPathFailed) != 0
                ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    }

    // Progress runs before the unsupported-status override below, so it is based on the status
    // from the reply.
    readProgress(drive, status);

    // Both flags are removed and then re-added only while the reply byte is nonzero, so a cleared
    // condition disappears.
    drive.removeAttribute(ATTR_NAME_MEDIA_EXCHANGE_READY);
    if (status->bMediaExchanged != 0)
    {
        add(drive, ATTR_NAME_MEDIA_EXCHANGE_READY, ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE);
    }
    drive.removeAttribute(ATTR_NAME_EXPAND_FAILURE);
    if (status->bExpandFailure != 0)
    {
        add(drive, ATTR_NAME_EXPAND_FAILURE, ATTR_VALUE_EXPAND_FAILURE_TRUE);
    }
    // A drive that has a caching association other than none, under a controller without SSD
    // caching support, gets its status replaced after progress has been read.
    if ((!controller || !controller->attributeEquals(ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                     ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE)) &&
        !drive.attributeEquals(ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE))
    {
        add(drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER);
    }
    if (controller && controller->isAttributeTrue(ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED))
    {
        add(drive, ATTR_NAME_MISSING_DRIVE_COUNT, static_cast<unsigned short>(status->wMissingDriveCount));
    }
}

void ReadLogicalDriveInfo::readProgress(Schema::LogicalDrive& drive, const Status& status)
{
    // The remaining-block count is computed once and shared by every branch below.
    const std::uint64_t left = blocksLeftToRecover(status);
    for (const char* name : ProgressAttributes)
    {
        drive.removeAttribute(name);
    }
    const std::string state = drive.getAttributeString(ATTR_NAME_STATUS);
    const std::uint64_t perDrive = unsignedAttribute(drive, ATTR_NAME_BLOCKS_PER_DRIVE);
    // Only a recovering drive marks member drives. The member marks are applied even when no
    // controller is found for the drive.
    if (state == ATTR_VALUE_STATUS_RECOVERING)
    {
        const Common::shared_ptr<Core::Device> controller = Core::findParentController(drive.GetSharedPtr());
        const LogicalDriveStatusReplacementDriveMap replacements(drive, status);
        if (controller)
        {
            // A single rebuilding drive is taken from the byte field unless it is 0xFF, then from
            // the extended field unless it is 0xFFFF. Otherwise every drive whose rebuild
            // percentage lies between 1 and 99 is marked.
            if (status->bBigDriveRebuilding != 0xFF)
            {
                readMemberDriveRebuildState(controller, status->bBigDriveRebuilding, replacements);
            }
            else if (status->wExtendedDriveRebuilding != 0xFFFF)
            {
                readMemberDriveRebuildState(controller, status->wExtendedDriveRebuilding, replacements);
            }
            else
            {
                const LogicalDriveStatusDriveRebuildPercentage percentages(drive, status);
                const auto bytes = percentages.bytes();
                for (std::size_t i = 0; i < bytes.size(); ++i)
                {
                    if (bytes[i] >= 1 && bytes[i] <= 99)
                    {
                        // Each call also walks all replacement drives, so when several drives are
                        // rebuilding the replacements are visited once per call.
                        readMemberDriveRebuildState(controller, static_cast<std::uint16_t>(i), replacements);
                    }
                }
            }
        }
        add(drive, ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, uint64ToString(left));
        const double rebuild = percentDone(perDrive, left);
        add(drive, ATTR_NAME_REBUILD_PERCENT_COMPLETE, Common::doubleToString(rebuild));
        // The fault-tolerance percentage uses the drive count written by readConfiguration and the
        // number of replacement drives. It is published only when faultTolerancePercent returns a
        // value.
        const std::optional<double> tolerance = faultTolerancePercent(
            Common::stringToShort(drive.getAttributeString(ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE)),
            replacements.count(), rebuild);
        if (tolerance)
        {
            add(drive, ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
                Common::doubleToString(*tolerance));
        }
    }
    else if (state == ATTR_VALUE_STATUS_READY_FOR_RECOVERY)
    {
        add(drive, ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, uint64ToString(left));
        add(drive, ATTR_NAME_REBUILD_PERCENT_COMPLETE, Common::doubleToString(0.0));
    }
    else if (isOneOf(state, {ATTR_VALUE_STATUS_EXPANDING, ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
                             ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION}))
    {
        add(drive, ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, uint64ToString(left));
        // Expansion progress is measured against the usable blocks of the whole volume, not the
        // blocks per drive.
        add(drive, ATTR_NAME_EXPAND_PERCENT_COMPLETE,
            Common::doubleToString(percentDone(unsignedAttribute(drive, ATTR_NAME_USEABLE_BLOCKS), left)));
    }
    else if (state == ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION)
    {
        add(drive, ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, uint64ToString(left));
        add(drive, ATTR_NAME_EXPAND_PERCENT_COMPLETE, Common::doubleToString(0.0));
    }
    else if (state == ATTR_VALUE_STATUS_RPI_IN_PROGRESS)
    {
        // The parity percentage is added as the raw double from percentDone, not converted to text
        // like the other branches.
        add(drive, ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, percentDone(perDrive, left));
    }
}

void ReadLogicalDriveInfo::readMemberDriveRebuildState(Common::shared_ptr<Core::Device> controller,
                                                       std::uint16_t rebuilding, const DriveMap& replacements)
{
    // The drive named as rebuilding gets that status whatever its current status is.
    if (const Common::shared_ptr<Core::Device> drive = physicalDrive(controller, rebuilding))
    {
        add(*drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILDING);
    }
    for (std::uint64_t i = 0; i < replacements.bitCount(); ++i)
    {
        // Skipping the rebuilding index stops the drive just marked rebuilding from being set back
        // to rebuild wait.
        if (i == rebuilding || !replacements.isSet(i))
        {
            continue;
        }
        const Common::shared_ptr<Core::Device> drive = physicalDrive(controller, i);
        // Only replacements whose status is OK become rebuild wait. Failed or other drives keep
        // their status.
        if (drive && drive->attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK))
        {
            add(*drive, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_REBUILD_WAIT);
        }
    }
}

void ReadLogicalDriveInfo::readPredictiveSpareRebuild(Schema::LogicalDrive& drive, const Status& status)
{
    // This looks up the parent controller through findParentController, not the array controller
    // used by the other readers.
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(drive.GetParent());
    const std::uint8_t spare = status->bSpareStatus;
    if (Core::isCapabilityEnabled(Core::CapabilityMaskWord::Experimental))
    {
        // Under the experimental capability, bit i of the spare status publishes entry i as a
        // boolean, for bits 0 to 5.
        for (unsigned i = 0; i < ExperimentalSpareFlags.size(); ++i)
        {
            add(drive, ExperimentalSpareFlags[i], booleanValue(ExperimentalSpareFlags[i], bit(spare, i)));
        }
    }
    if (controller && controller->attributeEquals(ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                  ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED))
    {
        // Bits 6 and 7 are only published when the controller has predictive spare rebuild
        // enabled. Otherwise earlier values stay.
        add(drive, ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE,
            booleanValue(ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE, bit(spare, 6)));
        add(drive, ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE,
            booleanValue(ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE, bit(spare, 7)));
    }
}

void ReadLogicalDriveInfo::readParityInitAndSurfaceAnalysis(Schema::LogicalDrive& drive,
                                                            const Surface& surface)
{
    for (const char* name :
         {ATTR_NAME_PARITY_INITIALIZATION_STATUS, ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME,
          ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED,
          ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR})
    {
        drive.removeAttribute(name);
    }
    const std::string level = drive.getAttributeString(ATTR_NAME_RAID);
    // RAID 0 and failed drives return right after the removals, so they end with none of the five
    // attributes.
    if (level == ATTR_VALUE_RAID_0 || drive.attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED))
    {
        return;
    }
    const std::uint16_t number = Schema::getLogicalDriveNumber(drive);
    const SurfaceStatusSurfaceAnalysisStatus statuses(drive, surface);
    // The drive number indexes every per-drive table in the reply. A number at or past the table
    // size publishes nothing further.
    if (number >= statuses.bitCount())
    {
        // The reply holds no entry of this drive.
        return;
    }
    // A 16-bit entry (the extended form) counts by its low byte.
    const std::uint8_t status =
        statuses.bytes()[statuses.offsetWidth() != 0 ? 2 * std::size_t{number} : number];
    // Bit 5 marks an error in the current pass and bit 4 one in the previous pass. For example,
    // 0x30 gives both passes, 0x20 the current pass, 0x10 the previous pass and 0x00 none.
    const char* error = ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_NONE;
    if (bit(status, 5))
    {
        error = bit(status, 4) ? ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_BOTH_PASSES
                               : ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_CURRENT_PASS;
    }
    else if (bit(status, 4))
    {
        error = ATTR_VALUE_SURFACE_ANALYSIS_UNCORRECTED_ERROR_PREVIOUS_PASS;
    }
    add(drive, ATTR_NAME_SURFACE_ANALYSIS_UNCORRECTED_ERROR, error);

    // Parity initialisation is only reported for levels outside this mirror list.
    if (!isOneOf(level, {ATTR_VALUE_RAID_1, ATTR_VALUE_RAID_10, ATTR_VALUE_RAID_1E, ATTR_VALUE_RAID_1ADM,
                         ATTR_VALUE_RAID_10ADM}))
    {
        // 0x87 covers the done, failed, initialised and running bits. The percentage is only
        // published when all four are clear, which parityInitialisationState then reports as in
        // progress.
        if ((status & 0x87) == 0)
        {
            // A reply long enough to hold the extended table gives every drive its own percentage.
            // A shorter reply only has one byte, and that byte belongs to wCurrentVolume.
            if (surface->dwFixedStructureLength >
                offsetof(SURFACE_STATUS, dwOffsetToExtendedInitializationPercentComplete))
            {
                const SurfaceStatusInitializationPercentComplete percentages(drive, surface);
                if (number < percentages.bitCount())
                {
                    add(drive, ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE,
                        static_cast<unsigned char>(percentages.bytes()[number]));
                }
            }
            else if (surface->wCurrentVolume == number)
            {
                add(drive, ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE,
                    static_cast<unsigned char>(surface->bInitializationPercentageComplete));
            }
        }
        add(drive, ATTR_NAME_PARITY_INITIALIZATION_STATUS, parityInitialisationState(status));
    }

    const SurfaceStatusSurfaceAnalysisPassTime times(drive, surface);
    const SurfaceStatusSurfaceAnalysisPassCount counts(drive, surface);
    const SurfaceStatusBlocksReassigned reassigned(drive, surface);
    const std::pair<const char*, const DriveMap*> counters[] = {
        {ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME, &times},
        {ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT, &counts},
        {ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED, &reassigned}};
    // Each table holds four little-endian bytes per drive. For example, the bytes 0x10 0x27 0x00
    // 0x00 give 10000.
    for (const auto& [name, map] : counters)
    {
        if (number < map->bitCount())
        {
            const auto bytes = map->bytes();
            // For example, drive number 3 reads bytes 12 to 15.
            const std::size_t at = 4 * std::size_t{number};
            add(drive, name,
                static_cast<unsigned int>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                          (static_cast<std::uint32_t>(bytes[at + 3]) << 24)));
        }
    }
}

} // namespace Operations
