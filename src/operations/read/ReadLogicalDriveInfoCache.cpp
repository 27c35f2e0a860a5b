// The logical drive read: the controller cache, SSD caching and the
// accelerator that serves the drive.
#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandClasses.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/LayoutTypes.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ReadLogicalDriveInfo.h"
#include "schema/LogicalDrive.h"

namespace Operations
{

namespace
{

// Bits of bLUCacheBits: bit 0 marks the drive as the cache side of an SSD caching pair, and bit 1
// marks it as the primary side.
constexpr std::uint8_t CacheUnit = 0x01;
constexpr std::uint8_t PrimaryUnit = 0x02;
// Bit 3 of bMoreUnitFlags; it names the accelerator only when neither SSD caching nor the
// controller cache serves the drive.
constexpr std::uint8_t IoBypass = 0x08;
// The LU cache fields follow the fixed part up to this length.
constexpr std::uint32_t LuCacheFieldsAt = 268;
// The cache state of a destroyed pair, which changes which counters and which association are
// published.
constexpr std::uint8_t Destroyed = 16;

// The part of the starting dirty lines written back so far: a fraction
// from 0 to 1 (1500 of 2000 gives 0.75), not a percentage, whatever the
// attribute's name says. Both counts are taken as doubles before the
// subtraction, so more dirty lines than at the start give a negative part.
double flushedFraction(std::uint32_t starting, std::uint32_t dirty)
{
    const double start = starting;
    return (start - static_cast<double>(dirty)) / start;
}

// Maps a cache state code to its text; any code not listed, such as 0 or 48, gives the unknown
// state.
const char* cacheStateText(std::uint8_t state)
{
    switch (state)
    {
    case 1:
        return ATTR_VALUE_LU_CACHE_STATE_GOOD;
    case 2:
        return ATTR_VALUE_LU_CACHE_STATE_LIMITED;
    case 3:
        return ATTR_VALUE_LU_CACHE_STATE_DDR_UNSAFE;
    case 4:
        return ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE;
    case 8:
        return ATTR_VALUE_LU_CACHE_STATE_PRIMARY_LUN_OFFLINE;
    case Destroyed:
        return ATTR_VALUE_LU_CACHE_STATE_DESTROYED;
    case 32:
        return ATTR_VALUE_LU_CACHE_STATE_FLUSHING;
    case 64:
        return ATTR_VALUE_LU_CACHE_STATE_CONFIGURING;
    case 128:
        return ATTR_VALUE_LU_CACHE_STATE_PAIR_FAIL_AT_POWERUP;
    default:
        return ATTR_VALUE_LU_CACHE_STATE_UNKNOWN;
    }
}

// Only codes 1 to 4 name an algorithm; any other code is unknown.
const char* algorithmText(std::uint8_t code)
{
    switch (code)
    {
    case 1:
        return ATTR_VALUE_CACHE_ALGORITHM_HASHING;
    case 2:
        return ATTR_VALUE_CACHE_ALGORITHM_HASHING2;
    case 3:
        return ATTR_VALUE_CACHE_ALGORITHM_REGIONAL;
    case 4:
        return ATTR_VALUE_CACHE_ALGORITHM_SIMPLE;
    default:
        return ATTR_VALUE_CACHE_ALGORITHM_UNKNOWN;
    }
}

// Codes 1 to 3 map to read-only, write-through and write-back, and any other code to unknown.
const char* writePolicyText(std::uint8_t code)
{
    switch (code)
    {
    case 1:
        return ATTR_VALUE_CACHE_WRITE_POLICY_READONLY;
    case 2:
        return ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH;
    case 3:
        return ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK;
    default:
        return ATTR_VALUE_CACHE_WRITE_POLICY_UNKNOWN;
    }
}

// Uses the same codes as writePolicyText, but for the policy that was asked for rather than the
// one in force.
const char* requestedWritePolicyText(std::uint8_t code)
{
    switch (code)
    {
    case 1:
        return ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_READONLY;
    case 2:
        return ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITETHROUGH;
    case 3:
        return ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK;
    default:
        return ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_UNKNOWN;
    }
}

// Only codes 0, 1, 4 and 5 are known; 5 joins the reasons of 1 and 4, and any other code is
// unknown.
const char* writePolicyStatusText(std::uint8_t code)
{
    switch (code)
    {
    case 0:
        return ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_OK;
    case 1:
        return ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE;
    case 4:
        return ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_CACHE_LUN_DEGRADED;
    case 5:
        return ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_DDR_UNSAFE_AND_LUN_DEGRADED;
    default:
        return ATTR_VALUE_CACHE_WRITE_POLICY_STATUS_UNKNOWN;
    }
}

// The controller's cache serves the drive: the read succeeded, the cache is
// not disabled for good nor by its flag, and the drive's bit in the
// cache-disabled map is clear (a drive beyond the map counts as clear).
bool arrayAcceleratorEnabled(Schema::LogicalDrive& drive, const Core::Device* controller,
                             std::uint16_t number)
{
    // A missing controller does not count as permanently disabled, and the remaining tests still
    // apply.
    const bool permanentlyDisabled =
        controller != nullptr &&
        controller->attributeEquals(ATTR_NAME_CACHE_STATUS, ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED);
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> command;
    // The command runs before the other tests are checked, and a failed run counts as disabled.
    if (!command.execute(drive) || permanentlyDisabled || command.reply()->bDisableFlag != 0)
    {
        return false;
    }
    return !CacheConfigStatusCacheDisabledMap(drive, command.reply()).isSet(number);
}

// Publishes the pairing from this drive's side with the primary LUN number first, so a cache unit
// passes the other unit and then its own number.
void publishAssociation(Schema::LogicalDrive& drive, const char* association, std::uint16_t primary,
                        std::uint16_t cache)
{
    add(drive, ATTR_NAME_CACHING_ASSOCIATION, association);
    add(drive, ATTR_NAME_PRIMARY_LUN, primary);
    add(drive, ATTR_NAME_CACHE_LUN, cache);
}

} // namespace

// Publishes the controller cache state first, then the SSD caching pair taken from this drive's
// bLUCacheBits, and last the single accelerator that serves the drive. Controllers with SSD
// caching support also get the pair's statistics and settings through two extra commands; other
// controllers get only the association and write policy from the configuration.
void ReadLogicalDriveInfo::readCacheInfo(Schema::LogicalDrive& drive, const Config& config)
{
    const std::uint16_t number = Schema::getLogicalDriveNumber(drive);
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(drive.GetSharedPtr());
    const bool accelerator = arrayAcceleratorEnabled(drive, controller.get(), number);
    add(drive, ATTR_NAME_ARRAY_ACCELERATOR,
        accelerator ? ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED : ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED);

    // A missing controller counts as no SSD caching support.
    const bool ssdCaching = controller && controller->attributeEquals(ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                                      ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
    // Cleared so that a drive that has left its pair, or whose statistics read fails, publishes
    // none of the old pair values.
    for (const char* name :
         {ATTR_NAME_CACHING_ASSOCIATION, ATTR_NAME_PRIMARY_LUN, ATTR_NAME_CACHE_LUN, ATTR_NAME_LU_CACHE_STATE,
          ATTR_NAME_CACHE_ALGORITHM, ATTR_NAME_CACHE_WRITE_POLICY, ATTR_NAME_SSD_CACHING_CACHE_LINE_SIZE_KB,
          ATTR_NAME_DIRTY_CACHE_LINES, ATTR_NAME_STARTING_DIRTY_CACHE_LINES,
          ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT})
    {
        drive.removeAttribute(name);
    }
    const std::uint8_t bits = config->bLUCacheBits;
    const bool cacheUnit = (bits & CacheUnit) != 0;
    const bool primaryUnit = (bits & PrimaryUnit) != 0;
    const std::uint16_t other = config->wLUCacheOtherUnitNumber;
    bool ssdCached = false;

    if (ssdCaching)
    {
        // Any set bit starts as a pair, even one that is neither the cache nor the primary bit;
        // such a drive is dropped below.
        bool pair = bits != 0;
        if (pair)
        {
            SenseControllerCacheConfigStatistics statistics(number);
            bool destroyed = false;
            // If the statistics read fails, destroyed stays false and the association below rests
            // on the bits alone.
            if (statistics.execute(drive))
            {
                // The cache command's reply holds the page asked for.
                const auto stats = Layout::decode<LU_CACHE_STATS>(statistics.reply().bytes());
                const std::uint8_t state = stats.bCacheState;
                destroyed = state == Destroyed;
                // The state of a destroyed pair is shown only on its cache side.
                if (!destroyed || cacheUnit)
                {
                    add(drive, ATTR_NAME_LU_CACHE_STATE, cacheStateText(state));
                }
                const std::uint32_t dirty = stats.dwDirtyCacheLines;
                const std::uint32_t starting = stats.dwStartingDirtyCacheLines;
                // Dirty lines are always shown on the cache side, and on the primary side only
                // while the pair is not destroyed.
                if (cacheUnit || (!destroyed && primaryUnit))
                {
                    add(drive, ATTR_NAME_DIRTY_CACHE_LINES, Common::uintToString(dirty));
                }
                // A starting count of zero publishes neither value, which also keeps
                // flushedFraction from dividing by zero; 400 starting and 300 dirty lines give
                // 0.25.
                if ((cacheUnit || !destroyed) && starting > 0)
                {
                    add(drive, ATTR_NAME_STARTING_DIRTY_CACHE_LINES, Common::uintToString(starting));
                    add(drive, ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT,
                        Common::doubleToString(flushedFraction(starting, dirty)));
                }
            }
            // A destroyed pair gives the primary side no association and publishes none on the
            // cache side, and it skips the settings below.
            if (destroyed)
            {
                if (primaryUnit)
                {
                    add(drive, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE);
                }
                pair = false;
            }
            else if (cacheUnit)
            {
                publishAssociation(drive, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN, other, number);
            }
            else if (primaryUnit)
            {
                ssdCached = true;
                publishAssociation(drive, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN, number, other);
            }
            else
            {
                // Bits set without the cache or primary bit publish no association and skip the
                // settings.
                pair = false;
            }
        }
        else
        {
            add(drive, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE);
        }
        // Policy, algorithm and line size are published for a live pair on either side.
        if (pair)
        {
            add(drive, ATTR_NAME_CACHE_WRITE_POLICY, writePolicyText(config->bLUCacheWritePolicy));
            // The settings are read for the cache unit: the partner's number on the primary side,
            // the drive's own number on the cache side.
            SenseControllerCacheConfigSettings settings(primaryUnit ? other : number);
            // The controller is not null here because ssdCaching needs it; controllers whose SSD
            // caching version is "1" publish no policy status or requested policy.
            if (settings.execute(drive) && !controller->attributeEquals(ATTR_NAME_SSD_CACHING_VERSION, "1"))
            {
                const LU_CACHE_SENSE& sense = *settings.reply();
                add(drive, ATTR_NAME_CACHE_WRITE_POLICY_STATUS,
                    writePolicyStatusText(sense.bWritePolicyReason));
                add(drive, ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED,
                    requestedWritePolicyText(sense.bRequestedWritePolicy));
            }
            add(drive, ATTR_NAME_CACHE_ALGORITHM, algorithmText(config->bLUCacheCachingAlgorithm));
            // The block count is halved, two blocks to the kilobyte, so 256 blocks give 128.
            add(drive, ATTR_NAME_SSD_CACHING_CACHE_LINE_SIZE_KB,
                static_cast<unsigned int>(config->dwCacheLineSizeBlocks >> 1));
        }
    }
    else if (config->dwFixedStructureLength <= LuCacheFieldsAt || bits == 0)
    {
        // Without SSD caching support, either a fixed part that ends at or before the LU cache
        // fields or a zero bit field means no association.
        add(drive, ATTR_NAME_CACHING_ASSOCIATION, ATTR_VALUE_CACHING_ASSOCIATION_NONE);
    }
    else if (cacheUnit || primaryUnit)
    {
        // Without support there are no statistics or settings, so only the association and the
        // configured write policy are published; bits set without either side's bit publish
        // nothing.
        if (cacheUnit)
        {
            publishAssociation(drive, ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN, other, number);
        }
        else
        {
            ssdCached = true;
            publishAssociation(drive, ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN, number, other);
        }
        add(drive, ATTR_NAME_CACHE_WRITE_POLICY, writePolicyText(config->bLUCacheWritePolicy));
    }

    // One value wins, in this order: SSD cache, controller cache, I/O bypass, else all disabled.
    // Only the primary side of a pair counts as SSD cached, so a cache unit with the controller
    // cache enabled reports controller cache.
    const char* logicalDriveAccelerator = ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_ALL_DISABLED;
    if (ssdCached)
    {
        logicalDriveAccelerator = ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE;
    }
    else if (accelerator)
    {
        logicalDriveAccelerator = ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE;
    }
    else if ((config->bMoreUnitFlags & IoBypass) != 0)
    {
        logicalDriveAccelerator = ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS;
    }
    add(drive, ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, logicalDriveAccelerator);
}

} // namespace Operations
