// The logical drive read: configuration, identity, geometry, alignment and
// transformation limits.
#include "commands/ControllerCommandTraits.h"
#include "commands/LogicalDriveCommand.h"
#include "commands/VPDPage83.h"
#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/LogicalDriveProgress.h"
#include "operations/read/ReadLogicalDriveInfo.h"
#include "schema/LogicalDrive.h"

#include <algorithm>
#include <array>
#include <span>

namespace Operations
{

namespace
{

// VolumeHidden and BootDisabled both test bBIOSDisableFlag, at bits 1 and 0. Each of the other
// masks tests one bit of its own configuration byte.
constexpr std::uint8_t VolumeHidden = 0x02;
constexpr std::uint8_t BootDisabled = 0x01;
constexpr std::uint8_t SpareRebuildRoaming = 0x01;
constexpr std::uint8_t PotentialStripeSizeLockUp = 0x01;
constexpr std::uint8_t BigLogicalDrive = 0x01;
constexpr std::uint8_t CacheDrive = 0x04;
// ParityGroups is compared for equality with bDataDistributionMode and is not used as a mask. Only
// a mode of exactly 7 publishes a parity group count.
constexpr std::uint8_t ParityGroups = 7;

// Only factors 0, 4 and 64 have their own text. Any other byte, for example 16, maps to the
// unknown text.
const char* parityShiftText(std::uint8_t factor)
{
    switch (factor)
    {
    case 0:
        return ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE;
    case 4:
        return ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES;
    case 64:
        return ATTR_VALUE_PARITY_SHIFT_NEVER;
    default:
        return ATTR_VALUE_PARITY_SHIFT_UNKNOWN;
    }
}

// The array is indexed by the low two bits of bParityDistributionMode, so every byte lands on one
// of the four entries. For example, mode 6 gives 6 & 3 = 2, which picks the left-symmetric text.
constexpr std::array<const char*, 4> ParityDistributions{
    ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC,
    ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC, ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC};

// The label without its trailing blanks and zero bytes: walked from its end,
// zero bytes and characters outside the printable range end the name while
// nothing printable followed them, and become spaces inside it.
std::string labelText(std::span<const char, 64> label)
{
    // The buffer starts zero-filled, so the text ends at the first position left as '\0'. A
    // nonzero non-printable last byte clears trailing at once and turns into a space, so it stays
    // in the name.
    std::array<char, 64> name{};
    bool trailing = label[63] == 0;
    for (std::size_t i = label.size(); i-- > 0;)
    {
        // Walking backwards lets the first printable character found mark where the name really
        // ends. For example, "A\0B\0\0..." becomes "A B": the inner zero turns into a space
        // because 'B' was already seen.
        const auto c = static_cast<unsigned char>(label[i]);
        if (c >= 0x20 && c <= 0x7E)
        {
            name[i] = static_cast<char>(c);
            trailing = false;
        }
        else
        {
            name[i] = trailing ? '\0' : ' ';
        }
    }
    // Inner non-printable bytes have been turned into spaces, so the first '\0' is where the
    // trailing run begins. A label with no such run keeps all 64 characters.
    return std::string(name.data(), std::find(name.begin(), name.end(), '\0'));
}

// Values below 10 get one leading zero: 7 gives "07" and 12 gives "12". Larger values are never
// cut.
std::string twoDigits(unsigned value)
{
    return (value < 10 ? "0" : "") + Common::uintToString(value);
}

// Minute bits 0-5, hour 6-10, day 11-15, month 16-19, year 20-31.
std::string backupTimestampText(std::uint32_t packed)
{
    // The year is not padded. For example, fields year 5, month 1, day 2, hour 3, minute 4 give
    // "5-01-02 03:04". The masks keep each field to its own bit range.
    return Common::uintToString(packed >> 20) + "-" + twoDigits((packed >> 16) & 0xF) + "-" +
           twoDigits((packed >> 11) & 0x1F) + " " + twoDigits((packed >> 6) & 0x1F) + ":" +
           twoDigits(packed & 0x3F);
}

// This compares the text produced by Schema::raidLevelText, so the check only works while both use
// the same attribute value constants.
bool isMirrorOrStripe(const std::string& level)
{
    return level == ATTR_VALUE_RAID_0 || level == ATTR_VALUE_RAID_1 || level == ATTR_VALUE_RAID_10 ||
           level == ATTR_VALUE_RAID_1E;
}

} // namespace

void ReadLogicalDriveInfo::readConfiguration(Schema::LogicalDrive& drive, const Config& config)
{
    add(drive, ATTR_NAME_SIGNATURE, Common::uintToString(config->dwSignature));
    add(drive, ATTR_NAME_SIGNATURE_OTHER, Common::uintToString(config->dwOtherVolumeSignature));
    add(drive, ATTR_NAME_IS_VOLUME_HIDDEN,
        booleanValue(ATTR_NAME_IS_VOLUME_HIDDEN, (config->bBIOSDisableFlag & VolumeHidden) != 0));
    // DriveMix is true only when the flag is exactly 1. Any other nonzero value is false, though
    // the raw byte is still published on the next line.
    add(drive, ATTR_NAME_DRIVE_MIX, booleanValue(ATTR_NAME_DRIVE_MIX, config->bDriveTypeMixFlag == 1));
    add(drive, ATTR_NAME_DRIVE_MIX_FLAG, static_cast<unsigned char>(config->bDriveTypeMixFlag));
    // The level text is built from the low byte of the fault tolerance mode, the distribution mode
    // and the fault-tolerance drive count. The same text later decides whether parity shift and
    // distribution are published.
    const std::string level =
        Schema::raidLevelText(static_cast<std::uint8_t>(config->wFaultToleranceMode & 0xFF),
                              config->bDataDistributionMode, config->wDrivesConsumedForFaultTolerance);
    add(drive, ATTR_NAME_RAID, level);

    // The count is removed before the conditional add, so a drive whose mode is no longer 7 loses
    // the count from an earlier read.
    drive.removeAttribute(ATTR_NAME_PARITY_GROUP_COUNT);
    if (config->bDataDistributionMode == ParityGroups)
    {
        add(drive, ATTR_NAME_PARITY_GROUP_COUNT, static_cast<unsigned char>(config->bNumberOfParityGroups));
    }

    const std::uint32_t stripe = config->wDistributionBlocks;
    add(drive, ATTR_NAME_STRIPE_SIZE, static_cast<unsigned int>(stripe));
    // The size in KB is the block size times the stripe blocks, shifted right by 10. For example,
    // 512 × 512 = 262144, which gives 256. readTransformLimits reads this attribute back.
    add(drive, ATTR_NAME_STRIPE_SIZE_KB, static_cast<unsigned int>((config->wBlockSize * stripe) >> 10));

    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    // Only dataOffset is used here. readAlignment calls ReadBlockCounts again for its own copies
    // of both values.
    drive.ReadBlockCounts(config, dataOffset, blocksPerDrive);
    add(drive, ATTR_NAME_DATA_OFFSET, uint64ToString(dataOffset));
    add(drive, ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE,
        Common::uintToString(config->wDrivesConsumedForFaultTolerance));

    // Both parity attributes are cleared first, so a drive that became a mirror or stripe level
    // does not keep values from an earlier read.
    drive.removeAttribute(ATTR_NAME_PARITY_SHIFT);
    drive.removeAttribute(ATTR_NAME_PARITY_DISTRIBUTION);
    if (!isMirrorOrStripe(level))
    {
        add(drive, ATTR_NAME_PARITY_SHIFT, parityShiftText(config->bParityShiftFactor));
        // Neither branch of the boot support choice clears the lock-up state below. AddState is
        // only ever called here, never undone.
        add(drive, ATTR_NAME_PARITY_DISTRIBUTION, ParityDistributions[config->bParityDistributionMode & 3]);
    }

    add(drive, ATTR_NAME_BOOT_SUPPORT,
        (config->bBIOSDisableFlag & BootDisabled) != 0 ? ATTR_VALUE_BOOT_SUPPORT_DISABLED
                                                       : ATTR_VALUE_BOOT_SUPPORT_ENABLED);
    if ((config->bConfigurationFlags & PotentialStripeSizeLockUp) != 0)
    {
        drive.AddState(ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);
    }

    // Name and unique identifier from the identify reply; the identifier
    // falls back to the volume's own device identification page.
    drive.removeAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    // The identify reply supplies the display name and the page 83 identifier. When the command
    // fails, the name is not added and the identifier is looked up through the fallback.
    SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(Schema::getLogicalDriveNumber(drive));
    if (identify.execute(drive))
    {
        const IDENTIFY_LOGICAL_DRIVE& reply = *identify.reply();
        add(drive, ATTR_NAME_LOGICAL_DRIVE_NAME, labelText(reply.sVolumeLabel));
        const std::span<const std::uint8_t> page83(reply.bPage83Identifier);
        // An all-zero page 83 field counts as absent, which leaves the attribute unset so the
        // fallback below runs.
        if (std::any_of(page83.begin(), page83.end(), [](std::uint8_t b) { return b != 0; }))
        {
            add(drive, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, bytesToHexString(page83, ""));
        }
    }
    if (!drive.hasAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER))
    {
        VolumeIdentifiers identifiers;
        VolumeIdentification volume(identifiers);
        // The logical drive is passed as its SCSIDevice base, so the identification command goes
        // to the volume itself.
        if (volume.execute(static_cast<Interface::SysMod::SCSIDevice&>(drive)))
        {
            add(drive, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, bytesToHexString(identifiers.naa, ""));
        }
    }

    // A zero timestamp adds nothing, and a value added earlier is not removed here.
    if (config->dwVTLScratchPadBackupTimestamp != 0)
    {
        add(drive, ATTR_NAME_BACKUP_TIMESTAMP, backupTimestampText(config->dwVTLScratchPadBackupTimestamp));
    }
    add(drive, ATTR_NAME_SPARE_REBUILD_MODE,
        (config->bMoreUnitFlags & SpareRebuildRoaming) != 0 ? ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING
                                                            : ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    // Published once the status step has read this run's encryption state.
    drive.removeAttribute(ATTR_NAME_ENCRYPTION_VELTRO_MIXING_WARNING);
}

// This only ever adds the warning. It depends on readConfiguration having removed it and on
// readStatus having set the encryption attribute in the same run.
void ReadLogicalDriveInfo::readMixingWarning(Schema::LogicalDrive& drive)
{
    const Common::shared_ptr<Core::Device> self = drive.GetSharedPtr();
    const Common::shared_ptr<Core::Device> array = findParentArray(self);
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(self);
    if (array && controller &&
        array->attributeEquals(ATTR_NAME_ACCELERATION_MODE,
                               ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH) &&
        drive.attributeEquals(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON) &&
        controller->attributeEquals(ATTR_NAME_ENCRYPTION_VELTRO_MIXING_SUPPORTED,
                                    ATTR_VALUE_ENCRYPTION_VELTRO_MIXING_SUPPORTED_FALSE))
    {
        add(drive, ATTR_NAME_ENCRYPTION_VELTRO_MIXING_WARNING,
            ATTR_VALUE_ENCRYPTION_VELTRO_MIXING_WARNING_TRUE);
    }
}

void ReadLogicalDriveInfo::readAlignment(Schema::LogicalDrive& drive, const Config& config)
{
    const DRIVE_PARAM_TABLE& geometry = config->logicalDriveParamTable;
    add(drive, ATTR_NAME_HEADS, Common::ucharToString(geometry.bMaxHeads));
    add(drive, ATTR_NAME_SECTORS, Common::ucharToString(geometry.bSectorsPerTrack));
    add(drive, ATTR_NAME_CYLINDERS, Common::uintToString(geometry.wMaxCylinders));

    std::uint64_t dataOffset = 0;
    std::uint64_t blocksPerDrive = 0;
    drive.ReadBlockCounts(config, dataOffset, blocksPerDrive);
    // Total blocks are the assigned drive count times the blocks per drive. For example, 4 drives
    // × 1000 blocks gives 4000, which counts fault-tolerance space as well.
    add(drive, ATTR_NAME_TOTAL_BLOCKS, uint64ToString(config->wAssignedDrives * blocksPerDrive));
    add(drive, ATTR_NAME_BLOCKS_PER_DRIVE, uint64ToString(blocksPerDrive));
    add(drive, ATTR_NAME_BLOCK_SIZE, Common::uintToString(config->wBlockSize));

    // When the 32-bit count is all ones, the 64-bit count is used in its place.
    const std::uint64_t usable = config->dwBlocksOnVolume == 0xFFFFFFFFU
                                     ? config->qwBigBlocksInLogicalDrive.value()
                                     : config->dwBlocksOnVolume;
    add(drive, ATTR_NAME_USEABLE_BLOCKS, static_cast<unsigned long long>(usable));
    // For example, 2000 usable blocks × 512 bytes = 1024000, which shifted right by 10 gives 1000
    // KB.
    add(drive, ATTR_NAME_VOLUME_SIZE_KB,
        static_cast<unsigned long long>((usable * config->wBlockSize) >> 10));
    // The big-drive flag is only added when the bit is set, never removed here.
    if ((config->bVTLScratchPadLogicalDriveProperty & BigLogicalDrive) != 0)
    {
        add(drive, ATTR_NAME_IS_BIG_LOGICAL_DRIVE, ATTR_VALUE_IS_BIG_LOGICAL_DRIVE_TRUE);
    }

    const Common::shared_ptr<Core::Device> array = findParentArray(drive.GetSharedPtr());
    if (array)
    {
        const std::uint64_t alignment = unsignedAttribute(*array, ATTR_NAME_ALIGNMENT_SIZE);
        const std::uint64_t blockSize = unsignedAttribute(*array, ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE);
        // A zero alignment counts as aligned, which also avoids a division by zero. For example, a
        // block size of 512 and an offset of 2048 give 1048576, so an alignment of 1048576 gives
        // aligned.
        add(drive, ATTR_NAME_ALIGNED,
            booleanValue(ATTR_NAME_ALIGNED, alignment == 0 || (blockSize * dataOffset) % alignment == 0));
    }
}

void ReadLogicalDriveInfo::readTransformLimits(Schema::LogicalDrive& drive, const Config& config)
{
    // All three limits are cleared first. The two full-volume sizes are always re-added, but the
    // too-large flag only when a controller with a nonzero cache is found.
    drive.removeAttribute(ATTR_NAME_STRIPE_SIZE_FULL_VOLUME);
    drive.removeAttribute(ATTR_NAME_STRIPE_SIZE_FULL_VOLUME_KB);
    drive.removeAttribute(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(drive.GetSharedPtr());
    // A level that needs more drives than it has counts no data drive.
    const auto perGroup =
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, drive.GetDataDrivesPerGroup(0, "", 0xFFFF)));
    // These read the stripe attributes written by readConfiguration, so that method must run
    // first. A missing attribute reads as whatever unsignedAttribute yields.
    const std::uint64_t stripeKb = unsignedAttribute(drive, ATTR_NAME_STRIPE_SIZE_KB);
    const std::uint64_t stripe = unsignedAttribute(drive, ATTR_NAME_STRIPE_SIZE);
    // For example, a 256 KB stripe with 3 data drives per group gives a full-volume stripe of 768
    // KB.
    add(drive, ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, static_cast<unsigned long long>(stripe * perGroup));
    add(drive, ATTR_NAME_STRIPE_SIZE_FULL_VOLUME_KB, static_cast<unsigned long long>(stripeKb * perGroup));
    // Cache drives and drives with no array controller stop here, so they never carry the
    // too-large flag.
    if ((config->bVTLScratchPadLogicalDriveProperty & CacheDrive) != 0 || !controller)
    {
        return;
    }
    const std::uint64_t cache = unsignedAttribute(*controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB);
    if (cache != 0)
    {
        const std::uint64_t drives = drive.GetUsableDriveCount(0, "", 0xFFFF);
        // For example, 256 KB × 4 drives = 1024, which is more than a 512 KB cache, so the flag is
        // true.
        add(drive, ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
            booleanValue(ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, stripeKb * drives > cache));
    }
}

} // namespace Operations
