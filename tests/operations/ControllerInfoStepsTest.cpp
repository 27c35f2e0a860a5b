// Topic steps of the controller information reading run on a controller
// device of their own with replies a test fills: surface analysis, the
// monitoring delay, subsystem information, cache sizes and the RAID level
// capability.
#include "commands/CachePowerSensorLayouts.h"
#include "commands/ControllerIdentityLayouts.h"
#include "commands/SubsystemBusEnclosureLayouts.h"
#include "commands/SurfaceAnalysisPerformanceLayouts.h"
#include "core/CapabilityFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ReadArrayControllerInfo.h"
#include "schema/ArrayController.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Operations::ReadArrayControllerInfo;

class ControllerInfoSteps : public ::testing::Test
{
protected:
    ControllerInfoSteps()
    {
        // The device record carries only an instance id; the formatted record, with the other
        // constructor arguments as given, builds a standalone array controller that no simulated
        // machine backs, so each step method can be called on it directly.
        Interface::SysMod::SysModDeviceRecord::Fields fields;
        fields[Interface::SysMod::SysModDeviceRecord::InstanceId] = "PCI\\STEPS";
        m_device = shared_ptr<Core::Device>(new Schema::ArrayController(
            Interface::SysMod::SysModDeviceRecord::format(fields), 32, 128, "STEPS"));
        // The cast cannot fail because the object was just created as an ArrayController;
        // m_controller does not own it and stays valid only while m_device holds the device.
        m_controller = dynamic_cast<Schema::ArrayController*>(m_device.get());
        // The tests rely on the fields they leave unset reading as zero. For example,
        // MonitoringDelay and CacheSizes expect the results for no configured logical drive until
        // a test sets the counts.
        m_identify = ReadArrayControllerInfo::Identify::element(1024);
    }

    std::string attribute(const char* name) const { return m_controller->getAttributeString(name); }
    bool has(const char* name) const { return m_controller->hasAttribute(name); }
    // Goes through publishBoolean, so the stored value is the true text that the code under test
    // writes itself, which is what its checks compare against.
    void setTrue(const char* name) { Operations::publishBoolean(*m_controller, name, true); }
    void set(const char* name, const Core::AttributeValue& value)
    {
        m_controller->setAttribute(Core::Attribute(name, value));
    }

    // One operation object serves a whole test. Repeated step calls act on the same controller, so
    // a later call sees the attributes an earlier one left.
    ReadArrayControllerInfo m_operation;
    shared_ptr<Core::Device> m_device;
    Schema::ArrayController* m_controller = nullptr;
    ReadArrayControllerInfo::Identify m_identify;
};

// Builds a SURFACE_STATUS-sized reply holding the delay, the fixed structure length and the
// maximum scan limit. The current scan limit is always 1, so whether the current-count attribute
// appears depends only on the parallel verdict.
std::vector<std::uint8_t> surfaceReply(std::uint16_t delay, std::uint32_t fixedLength, std::uint8_t maxScans)
{
    // Zero-filled, so every field the helper does not write reads as 0.
    std::vector<std::uint8_t> bytes(sizeof(SURFACE_STATUS), 0);
    std::memcpy(&bytes[offsetof(SURFACE_STATUS, wSurfaceDelay)], &delay, 2);
    std::memcpy(&bytes[offsetof(SURFACE_STATUS, dwFixedStructureLength)], &fixedLength, 4);
    bytes[offsetof(SURFACE_STATUS, bMaxParallelScanLimit)] = maxScans;
    bytes[offsetof(SURFACE_STATUS, bCurrentParallelScanLimit)] = 1;
    return bytes;
}

// One surface case: the reply values and what the step should publish for them. parallel covers
// the supported flag and both scan-count attributes together.
struct SurfaceCase
{
    const char* name;
    std::uint16_t delay;
    std::uint32_t fixedLength;
    std::uint8_t maxScans;
    const char* delayText;
    bool aggressive;
    bool parallel;
};

// Lets gtest print the case name instead of a byte dump of the struct in failure messages and test
// names.
void PrintTo(const SurfaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class SurfaceAnalysis : public ControllerInfoSteps, public ::testing::WithParamInterface<SurfaceCase>
{
};

TEST_P(SurfaceAnalysis, DelaysAndParallelScans)
{
    const SurfaceCase& c = GetParam();
    m_operation.readSurfaceAnalysisInfo(*m_controller, m_identify,
                                        surfaceReply(c.delay, c.fixedLength, c.maxScans));
    // The extended delay is the raw reply value in decimal. For example, 25 gives "25".
    EXPECT_EQ(attribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED), std::to_string(c.delay));
    // The short delay text is the value in tenths, truncated: 25 gives "2" and 1 gives "0".
    EXPECT_EQ(attribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY), c.delayText);
    EXPECT_EQ(m_controller->isAttributeTrue(ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE), c.aggressive);
    EXPECT_EQ(m_controller->isAttributeTrue(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED), c.parallel);
    // The maximum and current counts appear only when parallel scanning is supported. Otherwise
    // both are absent, not set to zero.
    EXPECT_EQ(has(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT), c.parallel);
    EXPECT_EQ(has(ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT), c.parallel);
}

// The cases show that parallel scanning needs a fixed length of at least 1448 (1447 is one byte
// short) and a maximum above 1 (2 and 4 pass, 1 fails). A delay of 1 is the only aggressive case.
INSTANTIATE_TEST_SUITE_P(
    ControllerInfoSteps, SurfaceAnalysis,
    ::testing::Values(SurfaceCase{"DelayOneIsAggressive", 1, 1448, 2, "0", true, true},
                      SurfaceCase{"DelayInTenths", 25, 1448, 4, "2", false, true},
                      SurfaceCase{"FixedPartWithoutTheLimits", 25, 1447, 4, "2", false, false},
                      SurfaceCase{"OneScanIsNoParallelScan", 25, 1448, 1, "2", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerInfoSteps, NoSurfaceAnalysisKeepsOnlyTheExtendedValues)
{
    // The first read publishes every surface attribute, so the second read must remove them for
    // the absence checks to mean anything.
    m_operation.readSurfaceAnalysisInfo(*m_controller, m_identify, surfaceReply(25, 1448, 4));
    // With this flag set, the next read removes the short delay and the parallel attributes. The
    // extended delay keeps the first read's 25 rather than taking the 7 of the second reply.
    m_identify->dwYetMoreControllerFlags = 1u << 11;
    m_operation.readSurfaceAnalysisInfo(*m_controller, m_identify, surfaceReply(7, 1448, 4));
    EXPECT_FALSE(has(ATTR_NAME_SURFACE_ANALYSIS_DELAY));
    EXPECT_FALSE(has(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED));
    EXPECT_FALSE(has(ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT));
    EXPECT_EQ(attribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED), "25");
}

// The reply is cut just before dwFixedStructureLength. The delay before the cut is still read as
// 25, and the missing fixed length reads as 0, which is below the length that parallel scanning
// needs.
TEST_F(ControllerInfoSteps, ShortSurfaceReplyReadsAsZero)
{
    const std::vector<std::uint8_t> reply = surfaceReply(25, 1448, 4);
    m_operation.readSurfaceAnalysisInfo(
        *m_controller, m_identify,
        std::span<const std::uint8_t>(reply).first(offsetof(SURFACE_STATUS, dwFixedStructureLength)));
    EXPECT_EQ(attribute(ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED), "25");
    EXPECT_FALSE(m_controller->isAttributeTrue(ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED));
}

TEST_F(ControllerInfoSteps, MonitoringDelay)
{
    // Only byte 4 of the reply is set, to 45; it becomes the published delay once the conditions
    // below hold.
    std::vector<std::uint8_t> reply(16, 0);
    reply[4] = 45;
    m_operation.readMNPStatus(*m_controller, m_identify, reply);
    EXPECT_FALSE(has(ATTR_NAME_MNP_DELAY)) << "neither software RAID nor video on demand";

    set(ATTR_NAME_IS_SOFTWARE_RAID, ATTR_VALUE_IS_SOFTWARE_RAID_TRUE);
    m_operation.readMNPStatus(*m_controller, m_identify, reply);
    // With software RAID but no configured logical drive, the step publishes 60 in place of the
    // reply's 45.
    EXPECT_EQ(attribute(ATTR_NAME_MNP_DELAY), "60") << "no logical drive";

    // Both logical drive counts are set. With them the reply's own value, 45, is published.
    m_identify->bConfiguredLogicalDrives = 255;
    m_identify->wExtendedLogicalUnitCount = 40;
    m_operation.readMNPStatus(*m_controller, m_identify, reply);
    EXPECT_EQ(attribute(ATTR_NAME_MNP_DELAY), "45");
}

// Checks how subsystem parameters become attributes. It covers the port sum, an absent WWN for an
// all-zero port name, serial numbers taken as whole fields, a cache serial replaced by its trimmed
// value, and the port support flags with and without mixed mode.
TEST_F(ControllerInfoSteps, SubsystemInformation)
{
    auto subsystem = Common::copy_ptr<SUBSYSTEM_PARAMETERS>::element();
    subsystem->bInternalPortCount = 200;
    subsystem->bExternalPortCount = 100;
    std::memcpy(subsystem->sChassisSerialNumber, "  HSN-1\0trailing", 16);
    std::memset(subsystem->sCacheSerialNumber, ' ', sizeof(subsystem->sCacheSerialNumber));
    std::memset(subsystem->sControllerSerialNumber, 'S', sizeof(subsystem->sControllerSerialNumber));
    set(ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, "EARLIER");
    m_operation.readSubsystemInformation(*m_controller, subsystem);
    // 200 + 100 = 300. In 8 bits this would have wrapped to 44.
    EXPECT_EQ(attribute(ATTR_NAME_PORTS), "300") << "the sum is not wrapped in 8 bits";
    EXPECT_EQ(attribute(ATTR_NAME_PORTS_INTERNAL), "200");
    EXPECT_FALSE(has(ATTR_NAME_WWN_PORT));
    // All 32 bytes of the host serial number, blanks and NULs kept.
    EXPECT_EQ(attribute(ATTR_NAME_HOST_SERIAL_NUMBER),
              std::string("  HSN-1\0trailing", 16) + std::string(16, '\0'));
    // A field filled with 32 non-NUL bytes is kept whole, with no terminator needed.
    EXPECT_EQ(attribute(ATTR_NAME_CONTROLLER_SERIAL_NUMBER), std::string(32, 'S'));
    EXPECT_TRUE(has(ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER));
    // The blank cache serial replaces the earlier value with an empty text; the attribute is kept,
    // not removed.
    EXPECT_EQ(attribute(ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER), "");
    // No mixed mode: RAID support, no mixed support, whatever the ports say.
    EXPECT_TRUE(m_controller->isAttributeTrue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID));
    EXPECT_TRUE(m_controller->isAttributeFalse(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED));

    // Only the last of the eight port name bytes is non-zero. It is printed as two hex digits at
    // the end of the 16-digit WWN, so the bytes go out first to last.
    subsystem->bPortName[7] = 0xA5;
    std::memset(subsystem->sChassisSerialNumber, 0, sizeof(subsystem->sChassisSerialNumber));
    // Only byte 31 is non-NUL. The host serial is published only when its first 31 bytes hold
    // something other than blanks and NULs, so nothing is published here.
    subsystem->sChassisSerialNumber[31] = ' ';
    // Removed first, so that the absence check sees only what this second read publishes.
    m_controller->removeAttribute(ATTR_NAME_HOST_SERIAL_NUMBER);
    set(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE);
    m_operation.readSubsystemInformation(*m_controller, subsystem);
    EXPECT_EQ(attribute(ATTR_NAME_WWN_PORT), "00000000000000A5");
    EXPECT_FALSE(has(ATTR_NAME_HOST_SERIAL_NUMBER));
    // Mixed mode with no port reporting support: all three false.
    EXPECT_TRUE(m_controller->isAttributeFalse(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID));
}

// One cache case. The sizes are in the reply's units, shifted left by shift. The expected texts
// are 512-byte block counts, except batteryBackedKb, which is in KB.
struct CacheCase
{
    const char* name;
    std::uint16_t read;
    std::uint16_t write;
    std::uint16_t total;
    std::uint16_t nonBatteryBacked;
    std::uint8_t shift;
    std::uint8_t percentRead;
    std::uint8_t percentWrite;
    const char* totalBlocks;
    const char* readBlocks; // empty: not published
    const char* batteryBackedKb;
    bool bbwc;
    // The expected default ratio, which also becomes the current ratio while no logical drive
    // exists.
    const char* defaultRatio;
};

void PrintTo(const CacheCase& c, std::ostream* out)
{
    *out << c.name;
}

class CacheSizes : public ControllerInfoSteps, public ::testing::WithParamInterface<CacheCase>
{
};

TEST_P(CacheSizes, PublishBlocksAndKilobytes)
{
    const CacheCase& c = GetParam();
    auto cache = Common::copy_ptr<CACHE_CONFIG_STATUS>::element();
    cache->wReadCacheSize = c.read;
    cache->wWriteCacheSize = c.write;
    cache->wTotalMemorySize = c.total;
    cache->wNonBatteryBackedMemorySize = c.nonBatteryBacked;
    cache->bMemorySizeShiftFactor = c.shift;
    cache->bPercentReadCache = c.percentRead;
    cache->bPercentWriteCache = c.percentWrite;
    m_operation.readCacheSizes(*m_controller, cache, m_identify, {}, false, false);
    // Blocks are the KB size doubled after the shift. For example, total 2048 with shift 4 gives
    // 32768 KB and "65536" blocks.
    EXPECT_EQ(attribute(ATTR_NAME_CACHE_SIZE_TOTAL), c.totalBlocks);
    // The read size is published only in some cases. It is hidden when the read and write
    // percentages add up to 100 (25 + 75) and when the read size is 0.
    EXPECT_EQ(has(ATTR_NAME_CACHE_SIZE_READ), *c.readBlocks != '\0');
    EXPECT_EQ(attribute(ATTR_NAME_CACHE_SIZE_READ), c.readBlocks);
    // The battery-backed size is total minus unbacked, in KB, floored at 0. For example, 1024
    // total with 2048 unbacked gives "0", not a wrapped value.
    EXPECT_EQ(attribute(ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC_KB), c.batteryBackedKb);
    EXPECT_EQ(m_controller->isAttributeTrue(ATTR_NAME_CACHE_HAS_BBWC), c.bbwc);
    EXPECT_EQ(attribute(ATTR_NAME_DEFAULT_CACHE_RATIO), c.defaultRatio);
    EXPECT_EQ(attribute(ATTR_NAME_CACHE_RATIO), c.defaultRatio) << "no logical drive";
}

INSTANTIATE_TEST_SUITE_P(
    ControllerInfoSteps, CacheSizes,
    ::testing::Values(CacheCase{"PercentagesOfOneHundredHideTheShares", 512, 1536, 2048, 0, 0, 25, 75, "4096",
                                "", "2048", true, ATTR_VALUE_CACHE_RATIO_50_50},
                      CacheCase{"NoPercentagesShowTheShares", 512, 1536, 2048, 0, 0, 0, 0, "4096", "1024",
                                "2048", true, ATTR_VALUE_CACHE_RATIO_50_50},
                      CacheCase{"ShiftFour", 512, 1536, 2048, 0, 4, 0, 0, "65536", "16384", "32768", true,
                                ATTR_VALUE_CACHE_RATIO_50_50},
                      CacheCase{"NoBatteryBackedMemory", 0, 0, 2048, 2048, 0, 0, 0, "4096", "", "0", false,
                                ATTR_VALUE_CACHE_RATIO_100_0},
                      CacheCase{"MoreUnbackedThanInAll", 0, 0, 1024, 2048, 0, 0, 0, "2048", "", "0", false,
                                ATTR_VALUE_CACHE_RATIO_50_50},
                      CacheCase{"SizesBeyondThirtyTwoBits", 0, 0, 0xFFFF, 0, 31, 0, 0, "281470681743360", "",
                                "140735340871680", true, ATTR_VALUE_CACHE_RATIO_50_50}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the transformation cache size. The 40000 KB expansion memory is capped at 65535 blocks
// and 32767 KB until the firmware is new enough. At that point it is published in full as 80000
// blocks, and the surface-analysis firmware-update flag clears.
TEST_F(ControllerInfoSteps, TransformationCacheIsLimitedUnlessLarge)
{
    auto cache = Common::copy_ptr<CACHE_CONFIG_STATUS>::element();
    m_controller->SetExpansionMemorySize(40000);
    m_controller->SetExpansionSupportFlag(true);
    m_operation.readCacheSizes(*m_controller, cache, m_identify, {}, false, false);
    EXPECT_EQ(attribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE), "65535");
    EXPECT_EQ(attribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB), "32767");

    set(ATTR_NAME_FIRMWARE_VERSION, "1.1");
    set(ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_TORVANE);
    set(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, ATTR_VALUE_CACHE_OPERATIONS_SUPPORTED_TRUE);
    m_identify->bControllerFlags = 0x04;
    m_operation.readCacheSizes(*m_controller, cache, m_identify, {}, false, false);
    // Firmware 1.1 is below the version this model needs, so the cap stays and the step asks for a
    // firmware update for surface analysis.
    EXPECT_EQ(attribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE), "65535")
        << "this model is large only from 1.22 on";
    EXPECT_TRUE(m_controller->isAttributeTrue(ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE));

    set(ATTR_NAME_FIRMWARE_VERSION, "2.02");
    m_operation.readCacheSizes(*m_controller, cache, m_identify, {}, false, false);
    // 40000 KB doubled gives 80000 blocks, both uncapped.
    EXPECT_EQ(attribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE), "80000");
    EXPECT_EQ(attribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB), "40000");
    EXPECT_FALSE(m_controller->isAttributeTrue(ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE));
}

// Without cache operations the transformation cache is the expansion memory
// alone, in blocks that do not fit 32 bits for a memory of 2 TB or more.
TEST_F(ControllerInfoSteps, TransformationCacheWithoutCacheOperationsIsCountedIn64Bits)
{
    auto cache = Common::copy_ptr<CACHE_CONFIG_STATUS>::element();
    auto subsystem = Common::copy_ptr<SUBSYSTEM_PARAMETERS>::element();
    // 0x90000000 is 2415919104 KB. Doubled, that is 4831838208 blocks, which exceeds 2^32 =
    // 4294967296.
    m_controller->SetExpansionMemorySize(0x90000000u);
    m_operation.readCacheStatus(*m_controller, cache, m_identify, subsystem, {}, false);
    EXPECT_EQ(attribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE), "4831838208");
    EXPECT_EQ(attribute(ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB), "2415919104");
}

// The stripe sizes of one level in the capability tree, as "blocks/KB"
// texts with a "*" after the default.
std::string stripeSizes(const shared_ptr<Core::Capability>& root, const char* level)
{
    // A finder with no criterion returns the first capability under the root, which is taken as
    // the RAID class.
    Core::CapabilityFinder raidFinder(root);
    const shared_ptr<Core::Capability> raid = raidFinder.findFirst();
    // The distinct texts "no RAID class" and "absent" show in a failed expectation which lookup
    // came up empty.
    if (!raid)
    {
        return "no RAID class";
    }
    Core::CapabilityFinder levelFinder(raid);
    levelFinder.addCriterion(Core::Attribute(ATTR_NAME_RAID, level));
    const shared_ptr<Core::Capability> instance = levelFinder.findFirst();
    if (!instance)
    {
        return "absent";
    }
    std::string text;
    Core::CapabilityFinder sizeFinder(instance);
    // The first child of the level capability is taken as the list of sizes. A list with no
    // children yields the empty text, as the MinimumAboveMaximum case expects for RAID 5.
    const shared_ptr<Core::Capability> sizes = sizeFinder.findFirst();
    for (auto it = sizes->childrenBegin(); it != sizes->childrenEnd(); ++it)
    {
        text += (text.empty() ? "" : " ") + (*it)->getAttributeString(ATTR_NAME_STRIPE_SIZE);
        if ((*it)->hasAttribute(ATTR_NAME_DEFAULT_VALUE))
        {
            text += "*";
        }
    }
    return text;
}

struct StripeCase
{
    const char* name;
    const char* family;
    // raid45Maximum is set only together with raid01Maximum, so it has no effect when
    // raid01Maximum is -1.
    int raid01Maximum; // -1: not published
    int raid45Maximum;
    int minimum; // -1: no minimum published
    const char* raid0;
    const char* raid5;
};

void PrintTo(const StripeCase& c, std::ostream* out)
{
    *out << c.name;
}

class StripeSizes : public ControllerInfoSteps, public ::testing::WithParamInterface<StripeCase>
{
};

TEST_P(StripeSizes, DoubleFromTheMinimumToTheMaximum)
{
    const StripeCase& c = GetParam();
    // The other tests show what two of these flags do: a false last flag leaves the tree empty,
    // and a false first flag drops the parity levels. Here both are on.
    m_controller->SetRaidFlags(true, false, true, true);
    set(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    set(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family);
    // Without these attributes, the family decides the maxima. The narrow defaults are 512 for
    // RAID 0 and 128 for RAID 5.
    if (c.raid01Maximum >= 0)
    {
        set(ATTR_NAME_RAID_01_STRIPE_SIZE, static_cast<unsigned short>(c.raid01Maximum));
        set(ATTR_NAME_RAID_45_STRIPE_SIZE, static_cast<unsigned short>(c.raid45Maximum));
    }
    if (c.minimum >= 0)
    {
        setTrue(ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED);
        set(ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE, static_cast<unsigned short>(c.minimum));
        set(ATTR_NAME_MIN_PARITY_STRIP_SIZE, static_cast<unsigned short>(c.minimum));
    }
    const shared_ptr<Core::Capability> root = m_operation.capability(m_device);
    // Sizes double from the minimum (16 when none is published) while they stay within the level's
    // maximum. For example, a minimum of 24 with a maximum of 512 gives 24 48 96 192 384, since
    // 768 exceeds 512.
    EXPECT_EQ(stripeSizes(root, ATTR_VALUE_RAID_0), c.raid0);
    EXPECT_EQ(stripeSizes(root, ATTR_VALUE_RAID_5), c.raid5);
    // None of the cases sets the attributes that NoParityLevelsWithoutParityRaid sets, and RAID 6
    // stays absent in every case.
    EXPECT_EQ(stripeSizes(root, ATTR_VALUE_RAID_6), "absent");
}

// The large family caps at 2048 and the other family at 512, even with 4096 published. A default
// that is not in the doubled sequence gets no "*". A zero minimum starts the sequence at 1.
INSTANTIATE_TEST_SUITE_P(
    ControllerInfoSteps, StripeSizes,
    ::testing::Values(StripeCase{"NoMaximumOfANarrowFamily", "", -1, 0, -1, "16 32 64 128 256* 512",
                                 "16 32* 64 128"},
                      StripeCase{"LargeFamilyCapsAt2048", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN, 4096,
                                 512, -1, "16 32 64 128 256 512* 1024 2048", "16 32 64 128 256 512*"},
                      StripeCase{"OtherFamilyCapsAt512", ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TULVEN, 4096,
                                 512, -1, "16 32 64 128 256 512*", "16 32 64 128 256 512*"},
                      StripeCase{"DefaultOffTheSequence", "", 512, 128, 24, "24 48 96 192 384", "24 48 96"},
                      StripeCase{"MinimumAboveMaximum", "", 512, 0, -1, "16 32 64 128 256* 512", ""},
                      StripeCase{"ZeroMinimumCountsAsOne", "", 8, 4, 0, "1 2 4 8", "1 2 4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerInfoSteps, NoRaidLevelsOutsideRaidMode)
{
    set(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    m_controller->SetRaidFlags(true, true, true, false);
    const shared_ptr<Core::Capability> root = m_operation.capability(m_device);
    // Outside RAID mode the root has no children at all, not even an empty RAID class.
    EXPECT_EQ(root->childrenBegin(), root->childrenEnd());
}

TEST_F(ControllerInfoSteps, NoParityLevelsWithoutParityRaid)
{
    set(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    setTrue(ATTR_NAME_IS_ADG_SUPPORTED);
    setTrue(ATTR_NAME_RAID_50_SUPPORTED);
    m_controller->SetRaidFlags(false, true, true, true);
    const shared_ptr<Core::Capability> root = m_operation.capability(m_device);
    // RAID 1ADM is still offered, with the standard sizes and default, even though parity RAID is
    // off.
    EXPECT_EQ(stripeSizes(root, ATTR_VALUE_RAID_1ADM), "16 32 64 128 256* 512");
    EXPECT_EQ(stripeSizes(root, ATTR_VALUE_RAID_5), "absent");
    EXPECT_EQ(stripeSizes(root, ATTR_VALUE_RAID_6), "absent");
    // RAID 5, 6 and 50 are all absent even though ADG and RAID 50 support are published, so the
    // parity flag overrides them.
    EXPECT_EQ(stripeSizes(root, ATTR_VALUE_RAID_50), "absent");
}

// Adds the replies that readControllerParameters needs: controller parameters, subsystem
// parameters and a 512-byte page block. Tests fill these, then call read().
class ControllerParameters : public ControllerInfoSteps
{
protected:
    ControllerParameters()
    {
        m_parameters = Common::copy_ptr<CONTROLLER_PARAMETERS>::element();
        m_subsystem = Common::copy_ptr<SUBSYSTEM_PARAMETERS>::element();
        m_pages = Common::copy_ptr<std::uint8_t>::block(512);
    }

    void read() const
    {
        // read() is const while the step is not, hence the const_cast. The final true is passed as
        // given.
        const_cast<ReadArrayControllerInfo&>(m_operation)
            .readControllerParameters(*m_controller, m_identify, m_parameters, m_subsystem, m_pages.bytes(),
                                      true);
    }

    Common::copy_ptr<CONTROLLER_PARAMETERS> m_parameters;
    Common::copy_ptr<SUBSYSTEM_PARAMETERS> m_subsystem;
    Common::copy_ptr<std::uint8_t> m_pages;
};

TEST_F(ControllerParameters, PoliciesPerDriveKindAndUse)
{
    setTrue(ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT);
    setTrue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED);
    setTrue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA);
    // Only policy bytes 0 and 3 are set. The expectations below tie byte 0 to the three SAS HDD
    // uses, and byte 3 to a policy value with no text.
    m_parameters->bDriveWriteCachePolicy[0] = 0x24;
    m_parameters->bDriveWriteCachePolicy[3] = 0x3F;
    read();
    EXPECT_EQ(attribute(ATTR_NAME_DWC_POLICY_SAS_HDD_CONFIGURED), ATTR_VALUE_DWC_POLICY_DWC_DEFAULT);
    EXPECT_EQ(attribute("ATTR_NAME_DWC_POLICY_SAS_HDD_UNCONFIGURED"), ATTR_VALUE_DWC_POLICY_DWC_ENABLE);
    EXPECT_EQ(attribute(ATTR_NAME_DWC_POLICY_SAS_HDD_HBA), ATTR_VALUE_DWC_POLICY_DWC_DISABLE);
    // A policy value with no text leaves its attribute unpublished instead of publishing an empty
    // string.
    EXPECT_FALSE(has(ATTR_NAME_DWC_POLICY_SATA_SSD_CONFIGURED)) << "policy 3 has no text";
    EXPECT_FALSE(has(ATTR_NAME_DWC_POLICY_NVME_HDD_CONFIGURED)) << "no NVMe configuration";
    EXPECT_TRUE(m_controller->isAttributeTrue(ATTR_NAME_DWC_POLICY_SUPPORTS_CONFIGURED));
    EXPECT_TRUE(m_controller->isAttributeFalse(ATTR_NAME_DWC_POLICY_SUPPORTS_NVME));
    // The single drive-write-cache setting is not published on this path.
    EXPECT_FALSE(has(ATTR_NAME_DRIVE_WRITE_CACHE));
}

// Without logical drives the settings read as their idle values, whatever the
// reply holds.
TEST_F(ControllerParameters, NoLogicalDriveGivesTheIdleSettings)
{
    setTrue(ATTR_NAME_VOD_SUPPORTED);
    setTrue(ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED);
    setTrue(ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED);
    m_controller->SetExpansionSupportFlag(true);
    // These reply values are non-default, but with no logical drive the step ignores them and
    // publishes the idle values checked below. The exception is the elevator sort, which is
    // reported as enabled.
    m_parameters->bDriveConfigurationFlags = 0x01;
    m_parameters->bElevatorState = 1;
    m_parameters->wQueueDepth = 8;
    m_parameters->bControllerConfigurationFlags = 0x0C;
    m_parameters->bExpandPriority = 200;
    m_parameters->bRebuildPriority = 200;
    // 196 bytes are too short to reach the rebuild mode, so the rebuild mode falls back to
    // automatic.
    m_parameters->dwTotalStructureLength = 196;
    m_parameters->dwMoreConfigFlags = 0x04;
    read();
    EXPECT_EQ(attribute(ATTR_NAME_DRIVE_WRITE_CACHE), ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED);
    EXPECT_EQ(attribute(ATTR_NAME_ELEVATOR_SORT), ATTR_VALUE_ELEVATOR_SORT_ENABLED);
    EXPECT_EQ(attribute(ATTR_NAME_QUEUE_DEPTH), ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC);
    EXPECT_EQ(attribute(ATTR_NAME_EXPAND_PRIORITY), ATTR_VALUE_EXPAND_PRIORITY_MEDIUM);
    EXPECT_EQ(attribute(ATTR_NAME_REBUILD_PRIORITY), ATTR_VALUE_REBUILD_PRIORITY_MEDIUM);
    EXPECT_EQ(attribute(ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION),
              "ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED");
    EXPECT_EQ(attribute(ATTR_NAME_INCONSISTENCY_REPAIR_POLICY),
              "ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED");
    EXPECT_EQ(attribute(ATTR_NAME_CURRENT_REBUILD_MODE), ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC)
        << "a structure of 196 bytes does not hold the rebuild mode";

    // With logical drives configured and a 512-byte structure, the same reply values are now
    // published: drive cache enabled, queue depth 8, expand priority 200 read as high, and manual
    // rebuild mode.
    m_identify->bConfiguredLogicalDrives = 2;
    m_parameters->dwTotalStructureLength = 512;
    read();
    EXPECT_EQ(attribute(ATTR_NAME_DRIVE_WRITE_CACHE), ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED);
    EXPECT_EQ(attribute(ATTR_NAME_QUEUE_DEPTH), ATTR_VALUE_QUEUE_DEPTH_8);
    EXPECT_EQ(attribute(ATTR_NAME_EXPAND_PRIORITY), ATTR_VALUE_EXPAND_PRIORITY_HIGH);
    EXPECT_EQ(attribute(ATTR_NAME_CURRENT_REBUILD_MODE), ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL);
}

// Outside RAID mode only the settings before the tuning ones are published,
// and the three that would go stale are removed.
TEST_F(ControllerParameters, OutsideRaidModeRemovesTheStaleSettings)
{
    set(ATTR_NAME_RAID1_WRITE_BUFFERING, "ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE");
    set(ATTR_NAME_FIRMWARE_REQUEST_COALESCING, "ATTR_VALUE_FIRMWARE_REQUEST_COALESCING_TRUE");
    // This flag combination puts the controller outside RAID mode. The two settings stored
    // beforehand must be removed, not just left without an update.
    m_controller->SetRaidFlags(true, false, true, false);
    read();
    EXPECT_TRUE(has(ATTR_NAME_POST_PROMPT_TIMEOUT));
    EXPECT_FALSE(has(ATTR_NAME_RAID1_WRITE_BUFFERING));
    EXPECT_FALSE(has(ATTR_NAME_FIRMWARE_REQUEST_COALESCING));
    // The rebuild priority is not published outside RAID mode, while the POST prompt timeout is.
    EXPECT_FALSE(has(ATTR_NAME_REBUILD_PRIORITY));
}

} // namespace
