// Cache sizes, the transformation cache, the surface-analysis firmware test
// and the read/write cache ratio, from the cache configuration reply.
#include "operations/read/ReadArrayControllerInfo.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ControllerInfoDecoding.h"
#include "operations/read/FeaturePageView.h"
#include "schema/ArrayController.h"

#include <algorithm>

namespace Operations
{

namespace
{

using CacheReply = Common::copy_ptr<CACHE_CONFIG_STATUS>;

void addNumber(Core::AttributeSource& target, const char* name, std::uint64_t value)
{
    target.addAttribute(Core::Attribute(name, uint64ToString(value)));
}

// The sizes of one cache configuration reply, all scaled with the reply's single shift factor
// through cacheKilobytes.
struct CacheKilobytes
{
    std::uint64_t read;
    std::uint64_t write;
    std::uint64_t total;
    std::uint64_t nonBatteryBacked;
    // The total less the memory not backed by a battery; 0 when a reply
    // reports more of that than in all.
    std::uint64_t batteryBacked;
};

// The battery-backed size is derived without unsigned wrap: total 2048 and non-battery-backed 512
// give 1536, while 512 and 2048 give 0.
CacheKilobytes kilobytesOf(const CACHE_CONFIG_STATUS& reply)
{
    const std::uint8_t shift = reply.bMemorySizeShiftFactor;
    CacheKilobytes kb{};
    kb.read = cacheKilobytes(reply.wReadCacheSize, shift);
    kb.write = cacheKilobytes(reply.wWriteCacheSize, shift);
    kb.total = cacheKilobytes(reply.wTotalMemorySize, shift);
    kb.nonBatteryBacked = cacheKilobytes(reply.wNonBatteryBackedMemorySize, shift);
    kb.batteryBacked = kb.total > kb.nonBatteryBacked ? kb.total - kb.nonBatteryBacked : 0;
    return kb;
}

// A configured count of 255 means the byte cannot hold the count, so the 16-bit extended count is
// used: 255 with extended 300 gives 300, while 12 gives 12.
unsigned logicalDriveCount(const ReadArrayControllerInfo::Identify& identify)
{
    return identify->bConfiguredLogicalDrives == 255
               ? static_cast<unsigned>(identify->wExtendedLogicalUnitCount)
               : identify->bConfiguredLogicalDrives;
}

// Parity error counts are published only when cache operations are supported and the controller
// either is not software RAID or has a cache board.
bool cacheReported(const Schema::ArrayController& controller)
{
    return controller.attributeEquals(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED,
                                      ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_TRUE) &&
           (controller.attributeEquals(ATTR_NAME_IS_SOFTWARE_RAID, ATTR_VALUE_IS_SOFTWARE_RAID_FALSE) ||
            controller.attributeEquals(ATTR_NAME_CACHE_BOARD_PRESENT, ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE));
}

} // namespace

void ReadArrayControllerInfo::readCacheSizes(Schema::ArrayController& controller, const CacheReply& cache,
                                             const Identify& identify, Pages pages,
                                             bool featurePagesSupported, bool splitCache)
{
    // Only RAID-mode controllers, or ones with expansion memory whose support flag is set, get
    // cache attributes; any other controller returns before the reply is read.
    const bool expansion = controller.HasExpansionMemory() && controller.GetExpansionSupportFlag();
    if (!controller.IsRaidMode() && !expansion)
    {
        return;
    }
    const CACHE_CONFIG_STATUS& reply = *cache;
    const CacheKilobytes kb = kilobytesOf(reply);
    if (cacheReported(controller))
    {
        addNumber(controller, ATTR_NAME_CACHE_PARITY_READ_ERRORS, reply.wParityReadErrors);
        addNumber(controller, ATTR_NAME_CACHE_PARITY_WRITE_ERRORS, reply.wParityWriteErrors);
    }

    // Each size is published twice, in blocks (twice the kilobytes) and in kilobytes.
    const auto readAndWrite = [&]
    {
        addNumber(controller, ATTR_NAME_CACHE_SIZE_READ, 2 * kb.read);
        addNumber(controller, ATTR_NAME_CACHE_SIZE_READ_KB, kb.read);
        addNumber(controller, ATTR_NAME_CACHE_SIZE_WRITE, 2 * kb.write);
        addNumber(controller, ATTR_NAME_CACHE_SIZE_WRITE_KB, kb.write);
    };
    // A split cache always reports read and write sizes. Otherwise the total is reported, and read
    // and write sizes only when the two percentages sum below 99 and one size is non-zero: 50 and
    // 50 give 100, so only the total appears.
    if (splitCache)
    {
        readAndWrite();
    }
    else
    {
        addNumber(controller, ATTR_NAME_CACHE_SIZE_TOTAL, 2 * kb.total);
        addNumber(controller, ATTR_NAME_CACHE_SIZE_TOTAL_KB, kb.total);
        if (reply.bPercentReadCache + reply.bPercentWriteCache < 99 && (kb.read != 0 || kb.write != 0))
        {
            readAndWrite();
        }
    }
    addNumber(controller, ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, 2 * kb.nonBatteryBacked);
    addNumber(controller, ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC_KB, kb.nonBatteryBacked);
    addNumber(controller, ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, 2 * kb.batteryBacked);
    addNumber(controller, ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC_KB, kb.batteryBacked);

    // The transformation cache, in KB.
    std::uint64_t transformation = 0;
    // With batteries, a size is taken only if battery status was already published as OK, so that
    // status must be read before this runs. Without batteries, only a set expansion support flag
    // gives a size; otherwise it stays 0.
    if (reply.wBatteryCount != 0)
    {
        if (controller.attributeEquals(ATTR_NAME_BATTERY_STATUS, ATTR_VALUE_BATTERY_STATUS_OK))
        {
            transformation =
                controller.HasExpansionMemory() ? controller.GetExpansionMemorySize() : kb.batteryBacked;
        }
    }
    else if (controller.GetExpansionSupportFlag())
    {
        transformation = controller.GetExpansionMemorySize();
    }

    bool large = false;
    bool surfaceNeedsUpdate = false;
    // Large-transformation support and the firmware test both need the firmware version and the
    // controller name; without either, both stay false.
    if (controller.hasAttribute(ATTR_NAME_FIRMWARE_VERSION) &&
        controller.hasAttribute(ATTR_NAME_CONTROLLER_NAME))
    {
        const float version =
            Common::leadingDecimalNumber(controller.getAttributeString(ATTR_NAME_FIRMWARE_VERSION));
        const std::string name = controller.getAttributeString(ATTR_NAME_CONTROLLER_NAME);
        if (featurePagesSupported)
        {
            // With feature pages, large support is one bit of this page view, false when the page
            // is absent.
            const FeaturePageView misc(pages, 12, 1);
            large = misc.present() && misc.bit(4, 1);
        }
        else
        {
            // Without pages, bit 2 of the identify flags decides, provided cache operations or
            // expansion are supported; the named controller with firmware below 1.22 is excluded.
            large = ((identify->bControllerFlags >> 2) & 1u) != 0 &&
                    (controller.isAttributeTrue(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED) ||
                     controller.GetExpansionSupportFlag());
            constexpr float LargeTransformationFirmware = 1.22f;
            if (name == ATTR_VALUE_CONTROLLER_NAME_TORVANE && version < LargeTransformationFirmware)
            {
                large = false;
            }
        }
        // The first catalogue row with this controller name decides; a name with no row never
        // needs the update.
        const auto thresholds = Catalogue::surfaceAnalysisFirmwareThresholds();
        const auto row =
            std::find_if(thresholds.begin(), thresholds.end(),
                         [&name](const Catalogue::FirmwareThreshold& t) { return t.name == name; });
        surfaceNeedsUpdate = row != thresholds.end() && version < row->below;
    }
    publishBoolean(controller, ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE, surfaceNeedsUpdate);

    // Without large support the block count is capped: 40000 KB gives 80000 blocks, capped to
    // 65535, and the KB attribute becomes 65535 >> 1 = 32767. With large support it stays 80000
    // and 40000.
    constexpr std::uint64_t LimitedBlocks = 0xFFFF;
    std::uint64_t blocks = 2 * transformation;
    if (blocks > LimitedBlocks && !large)
    {
        blocks = LimitedBlocks;
    }
    set(controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE, uint64ToString(blocks));
    set(controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, uint64ToString(blocks >> 1));
    publishBoolean(controller, ATTR_NAME_CACHE_HAS_BBWC, kb.batteryBacked != 0);

    // Controllers whose name is in the catalogue's skip list get no ratio attributes at all.
    const auto skipped = Catalogue::cacheRatioSkippedControllerNames();
    const std::string name = controller.getAttributeString(ATTR_NAME_CONTROLLER_NAME);
    if (std::find(skipped.begin(), skipped.end(), name) == skipped.end())
    {
        readCacheRatio(controller, identify, cache);
    }
}

void ReadArrayControllerInfo::readCacheRatio(Schema::ArrayController& controller, const Identify& identify,
                                             const CacheReply& cache)
{
    const CACHE_CONFIG_STATUS& reply = *cache;
    const CacheKilobytes kb = kilobytesOf(reply);
    // The default ratio is built from the default percentages and published first, because the
    // current ratio is computed against it.
    const std::string defaultRatio = defaultCacheRatio(
        kb.total, kb.nonBatteryBacked, reply.bDefaultPercentReadCache, reply.bDefaultPercentWriteCache);
    set(controller, ATTR_NAME_DEFAULT_CACHE_RATIO, defaultRatio);
    CacheRatioInput input;
    // The logical drive count follows the 255 rule of logicalDriveCount.
    input.logicalDrives = logicalDriveCount(identify);
    input.percentRead = reply.bPercentReadCache;
    input.percentWrite = reply.bPercentWriteCache;
    input.readKb = kb.read;
    input.writeKb = kb.write;
    input.totalKb = kb.total;
    controller.addAttribute(Core::Attribute(ATTR_NAME_CACHE_RATIO, currentCacheRatio(input, defaultRatio)));
}

} // namespace Operations
