// The decoding rules of the controller information codes: cache sizes and
// ratios, power modes and warnings, I2C clock codes, the controller
// parameter codes, drive write cache policies and the per-port modes.
#include "operations/read/ControllerInfoDecoding.h"
#include "commands/SubsystemBusEnclosureLayouts.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/read/ReadArrayControllerInfo.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace
{

using namespace Operations;

// A reported cache field, the shift to apply to it, and the kilobytes expected.
struct KilobytesCase
{
    const char* name;
    std::uint16_t field;
    std::uint8_t shift;
    std::uint64_t kilobytes;
};

// gtest calls PrintTo to show a parameter, so failure messages show only the case name.
void PrintTo(const KilobytesCase& c, std::ostream* out)
{
    *out << c.name;
}

class CacheKilobytes : public ::testing::TestWithParam<KilobytesCase>
{
};

TEST_P(CacheKilobytes, ShiftTheFieldIn64Bits)
{
    EXPECT_EQ(cacheKilobytes(GetParam().field, GetParam().shift), GetParam().kilobytes);
}

// 2048 shifted by 4 gives 32768. A shift byte of 0xE4 keeps only its low five bits, 4, so 1 gives
// 16. 0xFFFF shifted by 31 needs more than 32 bits, so the shift must be done in 64 bits.
INSTANTIATE_TEST_SUITE_P(ControllerInfoDecoding, CacheKilobytes,
                         ::testing::Values(KilobytesCase{"NoShift", 2048, 0, 2048},
                                           KilobytesCase{"ShiftFourTimesSixteen", 2048, 4, 32768},
                                           KilobytesCase{"OnlyTheLowFiveBitsShift", 1, 0xE4, 16},
                                           KilobytesCase{"BeyondThirtyTwoBits", 0xFFFF, 31, 0xFFFFull << 31}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RatioCase
{
    const char* name;
    CacheRatioInput input;
    const char* expected;
};

void PrintTo(const RatioCase& c, std::ostream* out)
{
    *out << c.name;
}

class CurrentCacheRatio : public ::testing::TestWithParam<RatioCase>
{
};

TEST_P(CurrentCacheRatio, FollowsTheReportedShares)
{
    EXPECT_EQ(currentCacheRatio(GetParam().input, ATTR_VALUE_CACHE_RATIO_50_50), GetParam().expected);
}

// A zero first field gives the default passed in. Otherwise the reported percentages are used when
// given (10 and 90). Failing those, the two sizes become shares of the total rounded to a multiple
// of five: 1 of 3 gives 35_65 and 0x800 of 0x2000 gives 25_75. Zero sizes give 100_0, and a zero
// total gives the default.
INSTANTIATE_TEST_SUITE_P(
    ControllerInfoDecoding, CurrentCacheRatio,
    ::testing::Values(
        RatioCase{"NoLogicalDriveGivesTheDefault", {0, 10, 90, 1, 2, 3}, ATTR_VALUE_CACHE_RATIO_50_50},
        RatioCase{"PercentagesOfOneHundred", {1, 10, 90, 1, 2, 3}, ATTR_VALUE_CACHE_RATIO_10_90},
        RatioCase{"SizesRoundedToFive", {1, 0, 0, 1, 2, 3}, "ATTR_VALUE_CACHE_RATIO_35_65"},
        RatioCase{"NoSizes", {1, 0, 0, 0, 0, 3}, ATTR_VALUE_CACHE_RATIO_100_0},
        RatioCase{"ZeroTotalGivesTheDefault", {1, 0, 0, 1, 2, 0}, ATTR_VALUE_CACHE_RATIO_50_50},
        RatioCase{"LargeSizes",
                  {5, 0, 0, 0x800ull << 30, 0x1800ull << 30, 0x2000ull << 30},
                  "ATTR_VALUE_CACHE_RATIO_25_75"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerInfoDecoding, DefaultCacheRatio)
{
    // With both sizes 2048 the ratio is 100_0. With the second size 0, the two percentages name
    // the ratio even when one of them is 0 (33_0), and both zero give 50_50.
    EXPECT_EQ(defaultCacheRatio(2048, 2048, 25, 75), ATTR_VALUE_CACHE_RATIO_100_0);
    EXPECT_EQ(defaultCacheRatio(2048, 0, 25, 75), "ATTR_VALUE_CACHE_RATIO_25_75");
    EXPECT_EQ(defaultCacheRatio(2048, 0, 33, 0), "ATTR_VALUE_CACHE_RATIO_33_0");
    EXPECT_EQ(defaultCacheRatio(2048, 0, 0, 0), ATTR_VALUE_CACHE_RATIO_50_50);
}

TEST(ControllerInfoDecoding, PowerModes)
{
    // Codes 0, 1, 2 and 4 have texts; codes 3 and 5 give the empty string.
    EXPECT_EQ(powerModeText(0), ATTR_VALUE_POWER_MODE_INVALID);
    EXPECT_EQ(powerModeText(1), ATTR_VALUE_POWER_MODE_LOW);
    EXPECT_EQ(powerModeText(2), ATTR_VALUE_POWER_MODE_LOW_AUTOMATED);
    EXPECT_EQ(powerModeText(3), "");
    EXPECT_EQ(powerModeText(4), ATTR_VALUE_POWER_MODE_PERFORMANT);
    EXPECT_EQ(powerModeText(5), "");
}

struct WarningCase
{
    const char* name;
    std::uint32_t map;
    const char* expected;
};

void PrintTo(const WarningCase& c, std::ostream* out)
{
    *out << c.name;
}

class RebootWarning : public ::testing::TestWithParam<WarningCase>
{
};

TEST_P(RebootWarning, NamesTheReason)
{
    EXPECT_EQ(powerModeRebootWarning(GetParam().map), GetParam().expected);
}

// Bit 0 or bit 6 asks for a reboot, and 0x3E, which has neither, asks for none. Bit 6 (0x40) makes
// the reboot cold. 0x10 names power savings and wins over 0x20, performance, when both are set as
// in 0x31. Without a reason bit the warning gives no reason.
INSTANTIATE_TEST_SUITE_P(
    ControllerInfoDecoding, RebootWarning,
    ::testing::Values(
        WarningCase{"None", 0x3E, ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED},
        WarningCase{"ColdWithoutReason", 0x41, ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_NO_REASON},
        WarningCase{"ColdAlone", 0x40, ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_NO_REASON},
        WarningCase{"PowerSavingsBeforePerformance", 0x31,
                    ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS},
        WarningCase{"Performance", 0x21, ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE},
        WarningCase{"ColdPerformance", 0x60, ATTR_VALUE_POWER_MODE_WARNING_REBOOT_COLD_REQUIRED_PERFORMANCE},
        WarningCase{"WarmWithoutReason", 0x01, ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerInfoDecoding, I2CClockCodes)
{
    // Codes 5 to 7 have no text.
    const std::array<std::string, 8> expected = {ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_DISABLED,
                                                 ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_10KHZ,
                                                 ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_100KHZ,
                                                 ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_400KHZ,
                                                 ATTR_VALUE_CONTROLLER_I2C_CLOCK_SPEED_800KHZ,
                                                 "",
                                                 "",
                                                 ""};
    for (std::uint8_t code = 0; code < 8; ++code)
    {
        EXPECT_EQ(i2cClockSpeedText(code), expected[code]) << int(code);
        // The clock stretching bit and the bits above do not change the speed.
        EXPECT_EQ(i2cClockSpeedText(static_cast<std::uint8_t>(code | 0xF8)), expected[code]) << int(code);
    }
}

TEST(ControllerInfoDecoding, ParameterCodes)
{
    // 0xFFFF means automatic queue depth, 16 maps to its own text and 3 has none. Latency code 5
    // is aggressive 10 and 6 is the default. A true second argument to sanitizeLockText gives the
    // pending text.
    EXPECT_EQ(queueDepthText(0xFFFF), ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC);
    EXPECT_EQ(queueDepthText(16), ATTR_VALUE_QUEUE_DEPTH_16);
    EXPECT_EQ(queueDepthText(3), "");
    EXPECT_EQ(latencySchedulerText(5), ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10);
    EXPECT_EQ(latencySchedulerText(6), ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT);
    EXPECT_EQ(sanitizeLockText(1, false), ATTR_VALUE_SANITIZE_LOCK_FREEZE);
    EXPECT_EQ(sanitizeLockText(2, true), ATTR_VALUE_PENDING_SANITIZE_LOCK_ANTIFREEZE);
    EXPECT_EQ(sanitizeLockText(3, false), ATTR_VALUE_SANITIZE_LOCK_NONE);
}

TEST(ControllerInfoDecoding, DriveWriteCachePolicyBytes)
{
    // SAS HDD 0x24: configured default, unconfigured enable, HBA disable;
    // NVMe SSD 0x03: configured policy 3 has no text.
    const std::array<std::uint8_t, 6> policies = {0x24, 0x00, 0x00, 0x00, 0x00, 0x03};
    // All three SAS HDD names read the one byte 0x24, each picking a different state from it.
    EXPECT_EQ(ReadArrayControllerInfo::dwcPolicyValue("ATTR_NAME_DWC_POLICY_SAS_HDD_CONFIGURED", policies),
              ATTR_VALUE_DWC_POLICY_DWC_DEFAULT);
    EXPECT_EQ(ReadArrayControllerInfo::dwcPolicyValue("ATTR_NAME_DWC_POLICY_SAS_HDD_UNCONFIGURED", policies),
              ATTR_VALUE_DWC_POLICY_DWC_ENABLE);
    EXPECT_EQ(ReadArrayControllerInfo::dwcPolicyValue("ATTR_NAME_DWC_POLICY_SAS_HDD_HBA", policies),
              ATTR_VALUE_DWC_POLICY_DWC_DISABLE);
    EXPECT_EQ(ReadArrayControllerInfo::dwcPolicyValue("ATTR_NAME_DWC_POLICY_NVME_SSD_CONFIGURED", policies),
              "");
    // dwcPolicyDriveKindIndex maps an attribute name to the index of its policy byte; SATA SSD HBA
    // uses index 3.
    EXPECT_EQ(ReadArrayControllerInfo::dwcPolicyDriveKindIndex("ATTR_NAME_DWC_POLICY_SATA_SSD_HBA"), 3u);
}

struct PortCase
{
    const char* name;
    std::vector<std::uint8_t> modes;
    bool allMatch;
    const char* mode;
};

void PrintTo(const PortCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortModes : public ::testing::TestWithParam<PortCase>
{
};

// The agreement reports whether all ports share a mode and which controller mode results.
TEST_P(PortModes, AgreeOrStopAtTheFirstMismatch)
{
    std::vector<PortEntry> ports;
    for (std::uint8_t mode : GetParam().modes)
    {
        ports.push_back({mode, 0x07});
    }
    const PortModeAgreement agreement = portModeAgreement(ports);
    EXPECT_EQ(agreement.allMatch, GetParam().allMatch);
    EXPECT_EQ(agreement.controllerMode, GetParam().mode);
}

// 0xFF counts as no mode and is skipped, so {1, 0xFF, 1} still agrees as HBA, while ports with no
// mode at all, or no ports, agree as mixed. A mismatch of RAID then HBA gives mixed. An unknown
// mode such as 5 breaks agreement but leaves the RAID mode already seen.
INSTANTIATE_TEST_SUITE_P(
    ControllerInfoDecoding, PortModes,
    ::testing::Values(PortCase{"RaidThenHba", {0, 1, 1, 1}, false, ATTR_VALUE_CONTROLLER_MODE_MIXED},
                      PortCase{
                          "UnknownModeCountsNothing", {0, 5}, false, ATTR_VALUE_CONTROLLER_MODE_OSTRELARRAY},
                      PortCase{"NoModes", {0xFF, 0xFF}, true, ATTR_VALUE_CONTROLLER_MODE_MIXED},
                      PortCase{"NoPorts", {}, true, ATTR_VALUE_CONTROLLER_MODE_MIXED},
                      PortCase{"NoModeBetweenHbaPorts", {1, 0xFF, 1}, true, ATTR_VALUE_CONTROLLER_MODE_HBA},
                      PortCase{"AllRaid", {0, 0, 0}, true, ATTR_VALUE_CONTROLLER_MODE_OSTRELARRAY}),
    [](const auto& info) { return std::string(info.param.name); });

// Port counts are clamped to the tables of 8 entries and to the reply.
TEST(ControllerInfoDecoding, PortCountsStayInsideTheTablesAndTheReply)
{
    // The internal count of 200 is clamped to the 8-entry table and the 3 external entries follow,
    // giving 11; the last entry is external index 2, whose connection mode was set here.
    auto subsystem = Common::copy_ptr<SUBSYSTEM_PARAMETERS>::element();
    subsystem->bInternalPortCount = 200;
    subsystem->bExternalPortCount = 3;
    subsystem->additionalExternalPortInfo[2].bConnectionMode = 1;
    const std::vector<PortEntry> ports = subsystemPorts(subsystem);
    ASSERT_EQ(ports.size(), 11u);
    EXPECT_EQ(ports.back().connectionMode, 1);

    // A reply that ends inside the internal table.
    auto shortReply = Common::copy_ptr<SUBSYSTEM_PARAMETERS>::element(
        offsetof(SUBSYSTEM_PARAMETERS, additionalInternalPortInfo) +
        2 * sizeof(ADDITIONAL_PHYSICAL_PORT_INFO) + 5);
    // The reply claims 8 internal ports but holds only two whole entries and five trailing bytes;
    // only the whole entries are read, giving 2.
    shortReply.bytes()[offsetof(SUBSYSTEM_PARAMETERS, bInternalPortCount)] = 8;
    EXPECT_EQ(subsystemPorts(shortReply).size(), 2u);
}

} // namespace
