// The array read: how the logical drives lie on the array's drives.
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "common/Format.h"
#include "common/Map.h"
#include "common/NumberConversion.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/LogicalDriveProgress.h"
#include "operations/read/ReadArrayInfo.h"
#include "schema/Array.h"
#include "schema/LogicalDrive.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace Operations
{

namespace
{

// One logical drive as it lies on each drive.
struct LogicalDriveExtent
{
    // Blocks the logical drive takes on each data drive, as read from its configuration.
    std::uint64_t blocksPerDrive = 0;
    // The alignment its start meets, in bytes.
    std::uint64_t alignment = 0;
};

// Bits tested in the controller replies: RedundantPathFailed in the status's redundant cabling
// flags, RoamingSpares and IoBypass in the configuration's more-unit flags.
constexpr std::uint8_t RedundantPathFailed = 0x02;
constexpr std::uint8_t RoamingSpares = 0x01;
constexpr std::uint8_t IoBypass = 0x08;
// Free space per drive below this many blocks holds no further logical
// drive: the array counts as full.
constexpr std::uint64_t SmallestLogicalDriveBlocks = 32130;

// True when text equals any of the values; an empty list gives false.
bool isOneOf(const std::string& text, std::initializer_list<const char*> values)
{
    return std::any_of(values.begin(), values.end(), [&](const char* value) { return text == value; });
}

// Rounds up to the next multiple of unit: 1000 with unit 2048 gives 2048, and 4096 stays 4096. A
// unit of 0 returns the value unchanged, so callers need not guard it.
std::uint64_t roundedUp(std::uint64_t value, std::uint64_t unit)
{
    return unit == 0 ? value : (value + unit - 1) / unit * unit;
}

// Two decimals, so 33.333 gives "33.33".
std::string percentText(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

} // namespace

// Derives the array's space and alignment attributes by reading every logical drive's status and
// configuration from the controller and recording each one's start and size per drive. It then
// checks that layout for gaps, works out where data can next go and how much room is left. erasing
// and initializing are only ever set to true here, never cleared, so the caller's values stand
// when no logical drive erases or initializes. A failed read stops the loop and leaves the failure
// in result, and the space figures are then not published.
void ReadArrayInfo::readSpaceAndAlignment(Schema::Array& array, bool propsFailed, bool& erasing,
                                          bool& initializing, Core::OperationReturn& result)
{
    // Clears the derived flags first so that a re-read drops the ones no longer true; each is
    // added back below only when every read succeeded.
    for (const char* name : {ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, ATTR_NAME_IS_ARRAY_TRANSFORMING,
                             ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, ATTR_NAME_ARRAY_HAS_GAPS,
                             ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES})
    {
        array.removeAttribute(name);
    }
    // Defaults used when the array's properties could not be read; otherwise the property values
    // replace them.
    std::uint16_t bs = 512;
    std::uint64_t width = 512;
    if (!propsFailed)
    {
        bs = Common::stringToShort(array.getAttributeString(ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE));
        width = unsignedAttribute(array, ATTR_NAME_ALIGNMENT_SIZE);
    }
    // The alignment unit in blocks; an alignment below one block counts as
    // one block.
    const std::uint64_t ab = bs != 0 ? std::max<std::uint64_t>(width / bs, 1) : 1;

    // Multipath and I/O bypass support come from the first array controller found below the
    // array's controller; with no controller found, both count as unsupported.
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(array.GetSharedPtr());
    Common::shared_ptr<Core::Device> arrayController;
    if (controller)
    {
        Core::DeviceFinder finder(controller);
        finder.addCriterion(ATTR_NAME_TYPE, Core::AttributeValue(ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
        arrayController = finder.findFirst(Core::DeviceFinder::MODE_DOWN);
    }
    const bool multipath =
        arrayController && arrayController->attributeEquals(ATTR_NAME_MULTI_PATH_SUPPORTED,
                                                            ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    const bool bypassSupported =
        arrayController &&
        arrayController->attributeEquals(ATTR_NAME_IO_BYPASS_SUPPORTED, ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);

    const DriveMap& logicalDrives = array.GetLogicalDriveMap();
    const std::uint64_t dataDrives = array.GetDataDriveMap().count();
    // With no logical drives, all usable space is free, published only when the total blocks per
    // drive is known. The RIS blocks are subtracted but never below zero: a total of 1000 with
    // 1200 RIS blocks leaves 0.
    if (logicalDrives.count() == 0)
    {
        if (array.hasAttribute(ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE))
        {
            const std::uint64_t usable =
                unsignedAttribute(array, ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE) -
                std::min<std::uint64_t>(unsignedAttribute(array, ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE),
                                        unsignedAttribute(array, ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
            add(array, ATTR_NAME_NEXT_DATA_OFFSET, "0");
            add(array, ATTR_NAME_FREE_BLOCKS, uint64ToString(dataDrives * usable));
            add(array, ATTR_NAME_FREE_KB, static_cast<unsigned long long>((bs * dataDrives * usable) >> 10));
            add(array, ATTR_NAME_USED_KB, 0);
            add(array, ATTR_NAME_PERCENT_USED, "0.00");
            add(array, ATTR_NAME_PERCENT_FREE, "100.00");
        }
        // The I/O bypass flag is not reset on this path, so the mode reflects the array's current
        // setting.
        add(array, ATTR_NAME_ACCELERATION_MODE,
            array.IsIoBypassEnabled() ? ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH
                                      : ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
        return;
    }

    // Reset so that only a logical drive reporting IoBypass, on a controller that supports it,
    // turns bypass back on in the loop.
    array.SetIoBypassEnabled(false);
    array.removeAttribute(ATTR_NAME_SPARE_REBUILD_MODE);
    // Keyed by start block per drive; two logical drives with the same start leave only the later
    // one.
    Common::map<unsigned long long, LogicalDriveExtent> extents;
    std::string faultTolerant;
    std::string transforming;
    // maxAligned is the smallest alignment in bytes implied by any nonzero start, and stays 0
    // until one is seen. lastStart, lastBlocks and lastLogicalDrive describe the logical drive
    // with the highest start.
    std::uint64_t maxAligned = 0;
    std::uint64_t lastStart = 0;
    std::uint64_t lastBlocks = 0;
    std::uint16_t lastLogicalDrive = 0;
    bool unaligned = false;
    bool roaming = false;
    bool pathFailure = false;

    // Only logical drive numbers whose bit is set are read, and the loop also stops once result
    // records a failure.
    for (std::uint64_t number = 0; number < logicalDrives.bitCount() && result.isSuccess(); ++number)
    {
        if (!logicalDrives.isSet(number))
        {
            continue;
        }
        const auto ld = static_cast<std::uint16_t>(number);
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(ld);
        if (!executeAndReportRead(status, array, result))
        {
            break;
        }
        const std::string state = Schema::logicalDriveStatusText(status.reply());
        // Recovery, expansion and encryption states mark the array as transforming; the erase and
        // RPI states only raise the caller's flags.
        if (isOneOf(state,
                    {ATTR_VALUE_STATUS_INTERIM_RECOVERY, ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
                     ATTR_VALUE_STATUS_RECOVERING, ATTR_VALUE_STATUS_EXPANDING,
                     ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION, ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION,
                     ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING, ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
                     ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED}))
        {
            transforming = ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE;
        }
        else if (state == ATTR_VALUE_STATUS_ERASE_IN_PROGRESS)
        {
            erasing = true;
        }
        else if (state == ATTR_VALUE_STATUS_RPI_IN_PROGRESS || state == ATTR_VALUE_STATUS_RPI_QUEUED)
        {
            initializing = true;
        }
        if (multipath)
        {
            // A single logical drive reporting a failed redundant path marks the array's path as
            // failed.
            pathFailure = pathFailure || (status.reply()->bRedundantCablingFlags & RedundantPathFailed) != 0;
        }

        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(ld);
        if (!executeAndReportRead(configuration, array, result))
        {
            break;
        }
        const LOGICAL_DRIVE_CONFIG& config = *configuration.reply();
        if (config.wFaultToleranceMode != 0)
        {
            faultTolerant = ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE;
        }
        std::uint64_t start = 0;
        std::uint64_t perDrive = 0;
        Schema::readBlockCounts(configuration.reply(), array.GetSharedPtr(), start, perDrive);
        // The exponent is capped at 54 so that exponent + 9 stays at most 63 and the shift fits in
        // 64 bits. The requested alignment is 512 bytes shifted by the exponent, so exponent 11
        // gives 1048576.
        const unsigned exponent = std::min<unsigned>(config.bVTLScratchPadVolumeAlignExponent, 54);
        const std::uint64_t requested = std::uint64_t{1} << (exponent + 9);
        const std::uint64_t h = std::max<std::uint64_t>(requested, bs);
        std::uint64_t effective = h;
        if (bs != 0)
        {
            const std::uint64_t unit = std::max<std::uint64_t>(h / bs, 1);
            // The requested alignment holds only if the start is a multiple of it in blocks;
            // otherwise the block size counts. With 512-byte blocks and 1048576 bytes the unit is
            // 2048 blocks: start 4096 keeps 1048576, while start 100 falls back to 512.
            effective = start % unit == 0 ? h : bs;
            // Unaligned means the effective alignment is below the array's alignment width and a
            // nonzero start is not a multiple of ab.
            if (effective < width && start != 0 && start % ab != 0)
            {
                unaligned = true;
            }
        }
        if (start != 0)
        {
            // The lowest set bit of the start gives the largest power-of-two block count it is a
            // multiple of. Start 2048 gives 11 and, with 512-byte blocks, a candidate of 1048576
            // bytes. Starts whose lowest set bit is 21 or above add no candidate.
            const int lowest = std::countr_zero(start);
            if (lowest < 21)
            {
                const std::uint64_t candidate = std::uint64_t{bs} << lowest;
                if (maxAligned == 0)
                {
                    maxAligned = candidate;
                }
                else if (candidate != 0)
                {
                    // The smallest candidate wins, so one poorly aligned start lowers the figure
                    // for the whole array; candidates of 0 are skipped.
                    maxAligned = std::min(maxAligned, candidate);
                }
            }
        }
        extents[start] = LogicalDriveExtent{perDrive, effective};
        // Ties on start go to the later logical drive number.
        if (start >= lastStart)
        {
            lastStart = start;
            lastBlocks = perDrive;
            lastLogicalDrive = ld;
        }
        roaming = roaming || (config.bMoreUnitFlags & RoamingSpares) != 0;
        // Bypass is enabled if any logical drive flags it and the controller supports it.
        if (bypassSupported && (config.bMoreUnitFlags & IoBypass) != 0)
        {
            array.SetIoBypassEnabled(true);
        }
    }

    // Published from what was read so far, even after a failed read.
    if (multipath)
    {
        set(array, ATTR_NAME_MULTI_DOMAIN_STATUS,
            pathFailure ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    }
    set(array, ATTR_NAME_SPARE_REBUILD_MODE,
        roaming ? ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING : ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);

    if (result.isSuccess())
    {
        // Walks the extents in the map's order, keeping the end of the previous one. previousEnd
        // starts at 0, so space before the first logical drive counts as a gap too. The walk stops
        // after the first gap beyond tolerance.
        std::uint64_t previousEnd = 0;
        std::uint64_t largestGap = 0;
        bool gapFound = false;
        for (auto it = extents.begin(); it != extents.end() && !gapFound; ++it)
        {
            const std::uint64_t start = it->first;
            if (start != previousEnd)
            {
                // The absolute difference: overlapping logical drives would wrap an unsigned start - end.
                const std::uint64_t gap = start > previousEnd ? start - previousEnd : previousEnd - start;
                // A gap smaller than the next extent's alignment in blocks counts as padding: an
                // alignment of 1048576 bytes with 512-byte blocks tolerates up to 2047 blocks.
                const std::uint64_t tolerance =
                    bs != 0 && it->second.alignment / bs > 0 ? it->second.alignment / bs - 1 : 0;
                if (gap > tolerance)
                {
                    add(array, ATTR_NAME_ARRAY_HAS_GAPS, ATTR_VALUE_ARRAY_HAS_GAPS_TRUE);
                    gapFound = true;
                }
                // Gaps within tolerance still count toward the largest gap.
                largestGap = std::max(largestGap, gap);
            }
            previousEnd = start + it->second.blocksPerDrive;
        }

        // With a real gap, or no block size, the packed end is just the end of the last logical
        // drive.
        std::uint64_t packedEnd = lastStart + lastBlocks;
        if (!gapFound && bs != 0)
        {
            // Otherwise the extents are repacked from the first extent's start, each rounded up to
            // its own unit: effective/bs when its alignment is a larger multiple of the width,
            // else ab. With width 512, an extent of 1000 blocks aligned at 1048576 followed by one
            // of 1000 blocks aligned at 512 packs to 1000, then 2000. extents is not empty here,
            // since every set logical drive was read.
            packedEnd = extents.begin()->first;
            for (auto it = extents.begin(); it != extents.end(); ++it)
            {
                const std::uint64_t effective = it->second.alignment;
                const std::uint64_t unit =
                    effective > width && width != 0 && effective % width == 0 ? effective / bs : ab;
                packedEnd = roundedUp(packedEnd, unit) + it->second.blocksPerDrive;
            }
            // The packed end is then rounded to the alignment unit, as the next data offset is.
            packedEnd = roundedUp(packedEnd, ab);
        }

        add(array, ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, faultTolerant);
        add(array, ATTR_NAME_IS_ARRAY_TRANSFORMING, transforming);
        add(array, ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, Common::uintToString(lastLogicalDrive));
        publishBoolean(array, ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES, unaligned);
        // The next data offset comes from the end of the last logical drive, not from the packed
        // end, and is rounded up to ab when the block size is known.
        add(array, ATTR_NAME_NEXT_DATA_OFFSET,
            uint64ToString(bs != 0 ? roundedUp(lastStart + lastBlocks, ab) : lastStart + lastBlocks));
        add(array, ATTR_NAME_MAX_ALIGNED_PHYSICAL_DRIVE_BLOCK_SIZE, uint64ToString(maxAligned));
        add(array, ATTR_NAME_ALIGNMENT_LARGEST_GAP_BLOCKS, static_cast<unsigned long long>(largestGap));

        // Without the array's properties, the free and percentage figures are published as 0 and
        // no KB totals are written.
        if (propsFailed)
        {
            add(array, ATTR_NAME_FREE_BLOCKS, "0");
            add(array, ATTR_NAME_PERCENT_USED, "0");
            add(array, ATTR_NAME_PERCENT_FREE, "0");
        }
        else
        {
            // Blocks of one drive: what each data drive offers for logical
            // drives, and what of it lies past the packed end.
            const std::uint64_t total = unsignedAttribute(array, ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE);
            const std::uint64_t usable =
                total - std::min<std::uint64_t>(
                            total, unsignedAttribute(array, ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
            // Space past the packed end on one drive, which is 0 once the logical drives fill or
            // pass the usable space.
            const std::uint64_t freePerDrive = packedEnd < usable ? usable - packedEnd : 0;
            const std::uint64_t free = dataDrives * freePerDrive;
            // Counts every data drive: 3 drives of 2000000 usable 512-byte blocks give 3000000 KB.
            const std::uint64_t totalKb = (dataDrives * usable * bs) >> 10;
            const std::uint64_t freeKb = (free * bs) >> 10;
            // Used percentage of one drive's usable blocks. The packed end is capped at usable so
            // the figure never passes 100, and no usable blocks counts as full.
            double used = usable != 0 ? static_cast<double>(std::min(packedEnd, usable)) /
                                            static_cast<double>(usable) * 100.0
                                      : 100.0;
            // Free space too small for the smallest logical drive counts as full; with 512-byte
            // blocks that is under 16065 KB free per drive. The free blocks and KB are still
            // published as computed.
            if (((freePerDrive * bs) >> 10) < ((bs * SmallestLogicalDriveBlocks) >> 10))
            {
                used = 100.0;
            }
            add(array, ATTR_NAME_FREE_BLOCKS, uint64ToString(free));
            add(array, ATTR_NAME_FREE_KB, static_cast<unsigned long long>(freeKb));
            // Used KB is the total less the free KB, so padding and gaps count as used.
            add(array, ATTR_NAME_USED_KB, static_cast<unsigned long long>(totalKb - freeKb));
            add(array, ATTR_NAME_TOTAL_KB, static_cast<unsigned long long>(totalKb));
            add(array, ATTR_NAME_PERCENT_USED, percentText(used));
            add(array, ATTR_NAME_PERCENT_FREE, percentText(100.0 - used));
        }
    }
    add(array, ATTR_NAME_ACCELERATION_MODE,
        array.IsIoBypassEnabled() ? ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH
                                  : ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT);
}

} // namespace Operations
