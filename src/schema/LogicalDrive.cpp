/*
 * Models a logical drive and holds the arithmetic and decoding that logical-drive code needs:
 * drive counts per RAID level, RAID level text from fault-tolerance codes, status text from a
 * status reply, block counts from a config reply, and the split-mirror partner test. Identity
 * rests on the drive-number attribute set at construction. Both count methods first fill unset
 * inputs from the device and its parent Array through completeCounts. Block counts use the 32-bit
 * reply fields, switched to 64-bit ones only when a controller above supports drives over 2 TiB.
 */
#include "schema/LogicalDrive.h"

#include "common/NumberConversion.h"
#include "core/AcceptAs.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/Array.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorLogicalDrive.h"

#include <array>

namespace Schema
{

namespace
{

// Passed as the parity group count, this asks completeCounts to read the count from the device's
// parity-group attribute.
constexpr std::uint16_t ParityGroupCountFromDevice = 0xFFFF;
// A 32-bit config field holding this value means the count must come from the matching 64-bit
// field.
constexpr std::uint32_t DoesNotFit = 0xFFFFFFFF;
// The data distribution mode that picks RAID 5 or 6 over RAID 50 or 60 in raidLevelText.
constexpr std::uint8_t DistributionSingleGroup = 2;
// Bit of the unit flags that turns an OK status into erase in progress.
constexpr std::uint8_t UnitFlagErasing = 0x80;

// The unit status codes in order; codes beyond the table are unknown.
constexpr std::array<const char*, 28> UnitStatusTexts{
    ATTR_VALUE_STATUS_OK,
    ATTR_VALUE_STATUS_FAILED,
    ATTR_VALUE_STATUS_NOT_CONFIGURED,
    ATTR_VALUE_STATUS_INTERIM_RECOVERY,
    ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
    ATTR_VALUE_STATUS_RECOVERING,
    ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED,
    ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
    ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING,
    ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED,
    ATTR_VALUE_STATUS_EXPANDING,
    ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
    ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION,
    ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT,
    ATTR_VALUE_STATUS_EJECTED,
    ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
    ATTR_VALUE_STATUS_UNKNOWN,
    ATTR_VALUE_STATUS_UNKNOWN,
    ATTR_VALUE_STATUS_RPI_IN_PROGRESS,
    ATTR_VALUE_STATUS_RPI_QUEUED,
    ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY,
    ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE,
    ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION,
    ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
    ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF,
    ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
    ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED,
    ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER,
};

// a - b, or 0 where a drive count would fall below zero.
std::uint16_t clampedDifference(unsigned a, unsigned b)
{
    return static_cast<std::uint16_t>(a > b ? a - b : 0);
}

bool isLevel(const std::string& level, const char* text)
{
    return level == text;
}

// Both devices have the attribute, with equal texts.
bool presentAndEqual(const Core::Device& a, const Core::Device& b, const char* name)
{
    return a.hasAttribute(name) && b.hasAttribute(name) &&
           a.getAttributeString(name) == b.getAttributeString(name);
}

bool isStriped(const Core::Device& drive)
{
    return drive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_0);
}

bool isMirrored(const Core::Device& drive)
{
    // RAID 10 counts as mirrored alongside RAID 1; the ADM levels do not.
    return drive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_1) ||
           drive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_10);
}

std::int64_t totalBlocks(const Core::Device& drive, bool nWayMirroring)
{
    const std::int64_t blocks = parseDecimal(drive.getAttributeString(ATTR_NAME_TOTAL_BLOCKS));
    // With N-way mirroring on, a mirrored drive's block count is halved before partner matching,
    // so 2000 blocks count as 1000.
    return nWayMirroring && isMirrored(drive) ? blocks >> 1 : blocks;
}

} // namespace

LogicalDrive::LogicalDrive(std::uint16_t logicalDriveNumber, const std::string& devicePath)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath), Interface::SysMod::ConcreteLogicalIODevice(
                                                             devicePath)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE));
    // This attribute is the key that IsSameDevice, BuildUniqueId and getLogicalDriveNumber read
    // back.
    setAttribute(Core::Attribute(ATTR_NAME_DRIVE_NUMBER, std::to_string(logicalDriveNumber)));
}

bool LogicalDrive::IsSameDevice(const Core::Device& other) const
{
    return dynamic_cast<const LogicalDrive*>(&other) != nullptr &&
           sameTypedAttribute(*this, other, ATTR_VALUE_TYPE_LOGICAL_DRIVE, ATTR_NAME_DRIVE_NUMBER);
}

std::string LogicalDrive::BuildUniqueId() const
{
    return idBelowController(*this, "LD", getAttributeString(ATTR_NAME_DRIVE_NUMBER));
}

Core::OperationReturn LogicalDrive::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorLogicalDrive>(*this, visitor);
}

void LogicalDrive::AddState(const std::string& value)
{
    // Appends rather than replaces: the existing list is read, the value is added at its end, and
    // the whole list is written back, so repeated calls pile up states, duplicates included.
    Common::list<Core::AttributeValue> states;
    if (hasAttribute(ATTR_NAME_STATE))
    {
        states = getAttribute(ATTR_NAME_STATE).asList();
    }
    states.push_back(Core::AttributeValue(value));
    setAttribute(Core::Attribute(ATTR_NAME_STATE, Core::AttributeValue(states)));
}

// Fills only the inputs left unset. A zero drive count becomes the parent Array's data drive
// count, staying zero when the parent is not an Array. An empty level becomes the RAID attribute,
// and ParityGroupCountFromDevice becomes the parity-group attribute, or 0 when it is absent.
void LogicalDrive::completeCounts(std::uint16_t& driveCount, std::string& raidLevel,
                                  std::uint16_t& parityGroupCount) const
{
    if (driveCount == 0)
    {
        const auto* array = dynamic_cast<const Array*>(GetParent().get());
        if (array != nullptr)
        {
            driveCount = static_cast<std::uint16_t>(array->GetDataDriveMap().count());
        }
    }
    if (raidLevel.empty())
    {
        raidLevel = getAttributeString(ATTR_NAME_RAID);
    }
    if (parityGroupCount == ParityGroupCountFromDevice)
    {
        parityGroupCount = hasAttribute(ATTR_NAME_PARITY_GROUP_COUNT)
                               ? Common::stringToShort(getAttributeString(ATTR_NAME_PARITY_GROUP_COUNT))
                               : 0;
    }
}

// Counts the drives that hold data for the completed level, and gives 0 for any level not listed.
// Parity levels subtract through clampedDifference, so too few drives give 0 rather than a wrapped
// count.
std::uint16_t LogicalDrive::GetUsableDriveCount(std::uint16_t driveCount, const std::string& raidLevel,
                                                std::uint16_t parityGroupCount) const
{
    std::uint16_t n = driveCount;
    std::string level = raidLevel;
    std::uint16_t g = parityGroupCount;
    completeCounts(n, level, g);
    if (isLevel(level, ATTR_VALUE_RAID_0))
    {
        return n;
    }
    if (isLevel(level, ATTR_VALUE_RAID_1) || isLevel(level, ATTR_VALUE_RAID_10))
    {
        // Integer halving drops an odd drive: 5 mirrored drives give 2.
        return static_cast<std::uint16_t>(n / 2);
    }
    if (isLevel(level, ATTR_VALUE_RAID_1ADM) || isLevel(level, ATTR_VALUE_RAID_10ADM))
    {
        return static_cast<std::uint16_t>(n / 3);
    }
    if (isLevel(level, ATTR_VALUE_RAID_4) || isLevel(level, ATTR_VALUE_RAID_5))
    {
        return clampedDifference(n, 1);
    }
    if (isLevel(level, ATTR_VALUE_RAID_6))
    {
        return clampedDifference(n, 2);
    }
    if (isLevel(level, ATTR_VALUE_RAID_51))
    {
        // The drives are halved before the parity is subtracted: 10 drives at RAID 61 give 5 - 2 =
        // 3.
        return clampedDifference(n / 2u, 1);
    }
    if (isLevel(level, ATTR_VALUE_RAID_61))
    {
        return clampedDifference(n / 2u, 2);
    }
    if (isLevel(level, ATTR_VALUE_RAID_50))
    {
        // RAID 50 needs 6 or more drives in 2 or more equal groups of at least 3, with one parity
        // drive per group. For example, 12 drives in 3 groups give 9, while 10 drives in 3 groups
        // do not divide evenly and give 0.
        const bool fits = n >= 6 && g >= 2 && n % g == 0 && n / g >= 3;
        return fits ? static_cast<std::uint16_t>(n - g) : 0;
    }
    if (isLevel(level, ATTR_VALUE_RAID_60))
    {
        // For example, 8 drives in 2 groups of 4 give 4, while 8 drives in 4 groups make groups of
        // 2 and give 0.
        const bool fits = n >= 8 && g >= 2 && n % g == 0 && n / g >= 4;
        return fits ? static_cast<std::uint16_t>(n - 2 * g) : 0;
    }
    return 0;
}

// Unlike GetUsableDriveCount, RAID 4, 51 and 61 give 0 here. RAID 5 and 6 subtract in 64 bits
// without clamping, so 1 drive at RAID 6 gives -1. RAID 50 and 60 give data drives per group
// rather than in total.
std::int64_t LogicalDrive::GetDataDrivesPerGroup(std::uint16_t driveCount, const std::string& raidLevel,
                                                 std::uint16_t parityGroupCount) const
{
    std::uint16_t drives = driveCount;
    std::string level = raidLevel;
    std::uint16_t groups = parityGroupCount;
    completeCounts(drives, level, groups);
    const std::int64_t n = drives;
    const std::int64_t g = groups;
    if (isLevel(level, ATTR_VALUE_RAID_0))
    {
        return n;
    }
    if (isLevel(level, ATTR_VALUE_RAID_1) || isLevel(level, ATTR_VALUE_RAID_10))
    {
        return n / 2;
    }
    if (isLevel(level, ATTR_VALUE_RAID_1ADM) || isLevel(level, ATTR_VALUE_RAID_10ADM))
    {
        return n / 3;
    }
    if (isLevel(level, ATTR_VALUE_RAID_5))
    {
        return n - 1;
    }
    if (isLevel(level, ATTR_VALUE_RAID_6))
    {
        return n - 2;
    }
    if (isLevel(level, ATTR_VALUE_RAID_50))
    {
        // For example, 12 drives in 3 groups give (12 - 3) / 3 = 3. The group shape is not
        // checked, and zero groups give 0 instead of a division by zero.
        return g != 0 ? (n - g) / g : 0;
    }
    if (isLevel(level, ATTR_VALUE_RAID_60))
    {
        return g != 0 ? (n - 2 * g) / g : 0;
    }
    return 0;
}

void LogicalDrive::ReadBlockCounts(const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& reply,
                                   std::uint64_t& dataOffset, std::uint64_t& blocksPerDrive) const
{
    // The controller search for the 64-bit switch starts from this drive's parent.
    readBlockCounts(reply, GetParent(), dataOffset, blocksPerDrive);
}

std::uint16_t getLogicalDriveNumber(const Core::Device& device)
{
    return Common::stringToShort(device.getAttributeString(ATTR_NAME_DRIVE_NUMBER));
}

// Maps the controller's fault-tolerance code to a RAID level text. The empty string stands for no
// known level: a code above 6, or code 6 outside single-group distribution.
std::string raidLevelText(std::uint8_t faultToleranceMode, std::uint8_t dataDistributionMode,
                          std::uint16_t drivesConsumedForFaultTolerance)
{
    const bool singleGroup = dataDistributionMode == DistributionSingleGroup;
    switch (faultToleranceMode)
    {
    case 0:
        return ATTR_VALUE_RAID_0;
    case 1:
        return ATTR_VALUE_RAID_4;
    case 2:
        // One drive given to fault tolerance reads as RAID 1, and any other count as RAID 10.
        return drivesConsumedForFaultTolerance == 1 ? ATTR_VALUE_RAID_1 : ATTR_VALUE_RAID_10;
    case 3:
        return singleGroup ? ATTR_VALUE_RAID_5 : ATTR_VALUE_RAID_50;
    case 4:
        return ATTR_VALUE_RAID_51;
    case 5:
        return singleGroup ? ATTR_VALUE_RAID_6 : ATTR_VALUE_RAID_60;
    case 6:
        if (!singleGroup)
        {
            return std::string();
        }
        // With 2 or fewer drives consumed the level reads as RAID 1ADM, and with more as RAID
        // 10ADM.
        return drivesConsumedForFaultTolerance <= 2 ? ATTR_VALUE_RAID_1ADM : ATTR_VALUE_RAID_10ADM;
    default:
        return std::string();
    }
}

// A missing reply reads as unknown. Otherwise the status code indexes UnitStatusTexts, where codes
// 16 and 17, and every code from 28 up, also read as unknown.
std::string logicalDriveStatusText(const Common::copy_ptr<LOGICAL_DRIVE_STATUS>& reply)
{
    if (!reply)
    {
        return ATTR_VALUE_STATUS_UNKNOWN;
    }
    const std::uint8_t status = reply->bUnitStatus;
    const std::uint8_t flags = reply->bUnitFlags;
    const std::string text =
        status < UnitStatusTexts.size() ? UnitStatusTexts[status] : ATTR_VALUE_STATUS_UNKNOWN;
    // The erasing flag matters only for OK: status 0 with flags 0x80 reads as erase in progress,
    // while status 1 with the same flags stays failed.
    if (text == ATTR_VALUE_STATUS_OK && (flags & UnitFlagErasing) != 0)
    {
        return ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    }
    return text;
}

// Decides whether other is the split-off half of drive, returning false at the first check that
// fails. Two drives with the same drive number never match. Their signatures must cross-match, and
// their levels, block counts and layout must agree. On an encrypting controller their encryption
// state must agree as well.
bool isSplitMirrorPartner(const Core::Device& drive, Common::shared_ptr<Core::Device> controller,
                          const Core::Device& other)
{
    if (getLogicalDriveNumber(drive) == getLogicalDriveNumber(other))
    {
        return false;
    }
    // Each must name the other: drive's other-signature equals other's signature, and drive's
    // signature equals other's other-signature.
    if (!drive.hasAttribute(ATTR_NAME_SIGNATURE_OTHER) ||
        !other.attributeEquals(ATTR_NAME_SIGNATURE, drive.getAttributeString(ATTR_NAME_SIGNATURE_OTHER)) ||
        !drive.hasAttribute(ATTR_NAME_SIGNATURE) ||
        !other.attributeEquals(ATTR_NAME_SIGNATURE_OTHER, drive.getAttributeString(ATTR_NAME_SIGNATURE)))
    {
        return false;
    }
    // A null controller means neither N-way mirroring nor any encryption check.
    const bool nWayMirroring =
        controller &&
        controller->attributeEquals(ATTR_NAME_NWAY_MIRRORING_ENABLED, ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
    // Two RAID 0 drives fit. A RAID 0 drive and a mirrored drive fit only with N-way mirroring on,
    // which halves the mirrored one's block count. Two mirrored drives never fit.
    const bool levelsFit = (isStriped(drive) && isStriped(other)) ||
                           (nWayMirroring && ((isStriped(drive) && isMirrored(other)) ||
                                              (isMirrored(drive) && isStriped(other))));
    if (!levelsFit || totalBlocks(drive, nWayMirroring) != totalBlocks(other, nWayMirroring))
    {
        return false;
    }
    // A layout attribute missing on either side fails the match, even when both drives lack it.
    for (const char* name :
         {ATTR_NAME_STRIPE_SIZE, ATTR_NAME_SECTORS, ATTR_NAME_ARRAY_ACCELERATOR, ATTR_NAME_DATA_OFFSET})
    {
        if (!presentAndEqual(drive, other, name))
        {
            return false;
        }
    }
    // Without encryption enabled on the controller, the drives match once the layout agrees.
    if (!controller ||
        !controller->attributeEquals(ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
    {
        return true;
    }
    if (!presentAndEqual(drive, other, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION))
    {
        return false;
    }
    // Both drives hold the same encryption value at this point; when that value is not on, the key
    // and rekey states go unchecked.
    if (!drive.attributeEquals(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
    {
        return true;
    }
    for (const char* name :
         {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
          ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
          ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING})
    {
        if (!presentAndEqual(drive, other, name))
        {
            return false;
        }
    }
    // The volatile-keys attribute must be on both drives or on neither, and when present on both,
    // its values must be equal.
    const bool volatileHere = drive.hasAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE);
    const bool volatileThere = other.hasAttribute(ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE);
    return volatileHere == volatileThere &&
           (!volatileHere ||
            presentAndEqual(drive, other, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE));
}

std::int64_t parseDecimal(std::string_view text)
{
    return parseInteger(text);
}

void readBlockCounts(const Common::copy_ptr<LOGICAL_DRIVE_CONFIG>& reply, Common::shared_ptr<Core::Device> below,
                     std::uint64_t& dataOffset, std::uint64_t& blocksPerDrive)
{
    // Both outputs are zeroed first, so a missing reply yields 0 and 0.
    dataOffset = 0;
    blocksPerDrive = 0;
    if (!reply)
    {
        return;
    }
    const std::uint32_t offset32 = reply->dwDataOffset;
    const std::uint32_t blocks32 = reply->dwBlocksPerDrive;
    dataOffset = offset32;
    blocksPerDrive = blocks32;
    Core::DeviceFinder finder(below);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    // The nearest array controller upward from below; when none is found, the 32-bit values stand
    // even if they hold DoesNotFit.
    const Common::shared_ptr<Core::Device> controller = finder.findFirst(Core::DeviceFinder::MODE_UP);
    if (!controller ||
        !controller->attributeEquals(ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                     ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE))
    {
        return;
    }
    // Each field switches on its own: an offset that fits keeps its 32-bit value, while an
    // oversized block count takes its 64-bit field.
    if (offset32 == DoesNotFit)
    {
        dataOffset = reply->qwExtendedOffsetToData;
    }
    if (blocks32 == DoesNotFit)
    {
        blocksPerDrive = reply->qwExtendedBlocksPerDrive;
    }
}

} // namespace Schema
