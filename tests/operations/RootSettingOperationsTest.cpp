/*
 * Tests the root's three setting operations and the state they write: the allowed-controller mask,
 * the two bus rescan flags and the capability mask words. Each case performs the operation on a
 * fresh root through perform, then reads the resulting status, the name of the offending argument
 * and the stored state through the Operations and Core getters. The parameterised suites cover
 * which of several values counts, missing and invalid arguments, and whether a rejected argument
 * leaves the earlier state in place.
 */
#include "RootSettings.h"

#include "core/CapabilityMaskFlags.h"
#include "core/Filter.h"
#include "core/MemoryStream.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/write/AllowedControllerMask.h"
#include "operations/write/BusRescanFlags.h"
#include "operations/write/WriteAllowedControllerDiscovery.h"
#include "operations/write/WriteBusRescanType.h"
#include "operations/write/WriteSetCapabilityMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::CapabilityMaskWord;
using Core::DeviceOperation;
using OperationsTest::RootSettingsTest;

using Arguments = std::vector<std::pair<std::string, std::string>>;

// Performs the operation on a root with the arguments, each tagged as a
// client tags them.
Core::OperationReturn perform(const shared_ptr<DeviceOperation>& operation, const Arguments& arguments)
{
    // A new root for every call. The stored settings outlive it, as the mask written by one
    // perform is still seen after the next.
    const shared_ptr<Core::Device> root = OperationsTest::makeRoot();
    for (const auto& [name, value] : arguments)
    {
        // Arguments are set in the order given, and a repeated name becomes a further argument;
        // the cases rely on that order to show that the first value counts.
        operation->setArgument(name, value);
    }
    return root->PerformOperation(operation);
}

std::string status(const Core::OperationReturn& result)
{
    // The status text that each operation result carries.
    return result.getAttributeString(ATTR_NAME_STATUS);
}

// The allowed-controller mask.

TEST_F(RootSettingsTest, EveryNamePassesTheMaskAtLoad)
{
    // Before any mask is written, every name passes, including the empty one.
    EXPECT_TRUE(Operations::isControllerDiscoveryAllowed("ATTR_VALUE_CONTROLLER_NAME_TORVANE"));
    EXPECT_TRUE(Operations::isControllerDiscoveryAllowed(""));
}

struct MaskCase
{
    const char* name;
    // The name and value pairs passed to perform, in order.
    Arguments arguments;
    // The status the operation must return.
    std::string expectedStatus;
    // Which names pass afterwards.
    std::vector<std::pair<std::string, bool>> passes;
};

std::ostream& operator<<(std::ostream& out, const MaskCase& c)
{
    return out << c.name;
}

class AllowedControllerDiscovery : public RootSettingsTest, public ::testing::WithParamInterface<MaskCase>
{
};

TEST_P(AllowedControllerDiscovery, ReplacesTheMaskOrKeepsItOnABadMaskType)
{
    // Each case starts from a mask that refuses only "OLD", so a case that keeps the old mask can
    // be told apart from one that replaces it.
    const MaskCase& c = GetParam();
    // A mask left by an earlier run: only "OLD" refused.
    ASSERT_TRUE(
        perform(shared_ptr<DeviceOperation>(new Operations::WriteAllowedControllerDiscovery()),
                {{ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_DISABLED}, {ATTR_NAME_CONTROLLER_NAME, "OLD"}})
            .isSuccess());

    const auto result =
        perform(shared_ptr<DeviceOperation>(new Operations::WriteAllowedControllerDiscovery()), c.arguments);
    EXPECT_EQ(status(result), c.expectedStatus);
    // A failed write names the mask type as the offending argument, even when controller names
    // were also given.
    if (c.expectedStatus != ATTR_VALUE_STATUS_SUCCESS)
    {
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_MASK_TYPE);
    }
    // Names are compared exactly, so "a" does not match "A". An enabled mask with no names refuses
    // even the empty string.
    for (const auto& [name, passes] : c.passes)
    {
        EXPECT_EQ(Operations::isControllerDiscoveryAllowed(name), passes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllowedControllerDiscovery,
    ::testing::Values(MaskCase{"EnabledWithoutNamesAdmitsNothing",
                               {{ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_ENABLED}},
                               ATTR_VALUE_STATUS_SUCCESS,
                               {{"A", false}, {"OLD", false}, {"", false}}},
                      MaskCase{"EnabledAdmitsExactlyTheNamedOnes",
                               {{ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_ENABLED},
                                {ATTR_NAME_CONTROLLER_NAME, "A"},
                                {ATTR_NAME_CONTROLLER_NAME, "B"}},
                               ATTR_VALUE_STATUS_SUCCESS,
                               {{"A", true}, {"B", true}, {"a", false}, {"C", false}, {"OLD", false}}},
                      MaskCase{"DisabledRefusesExactlyTheNamedOnes",
                               {{ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_DISABLED},
                                {ATTR_NAME_CONTROLLER_NAME, "A"},
                                {ATTR_NAME_CONTROLLER_NAME, "B"}},
                               ATTR_VALUE_STATUS_SUCCESS,
                               {{"A", false}, {"B", false}, {"a", true}, {"OLD", true}}},
                      MaskCase{"ASecondRunWithOnlyAMaskTypeEmptiesTheList",
                               {{ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_DISABLED}},
                               ATTR_VALUE_STATUS_SUCCESS,
                               {{"OLD", true}}},
                      MaskCase{"AMissingMaskTypeKeepsTheOldMask",
                               {{ATTR_NAME_CONTROLLER_NAME, "A"}},
                               ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                               {{"OLD", false}, {"A", true}}},
                      MaskCase{"AMisspeltMaskTypeKeepsTheOldMask",
                               {{ATTR_NAME_MASK_TYPE, "ATTR_VALUE_MASK_TYPE_ENABLE"},
                                {ATTR_NAME_CONTROLLER_NAME, "A"}},
                               ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                               {{"OLD", false}, {"A", true}}}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_F(RootSettingsTest, OnlyTheFirstMaskTypeCountsAndANameGivenTwiceIsStoredOnce)
{
    // Two mask types and a name given twice; only the first mask type, enabled, is stored, and the
    // name "A" is admitted.
    ASSERT_TRUE(perform(shared_ptr<DeviceOperation>(new Operations::WriteAllowedControllerDiscovery()),
                        {{ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_ENABLED},
                         {ATTR_NAME_MASK_TYPE, ATTR_VALUE_MASK_TYPE_DISABLED},
                         {ATTR_NAME_CONTROLLER_NAME, "A"},
                         {ATTR_NAME_CONTROLLER_NAME, "A"}})
                    .isSuccess());
    EXPECT_EQ(Operations::AllowedControllerMask::maskType(), ATTR_VALUE_MASK_TYPE_ENABLED);
    EXPECT_TRUE(Operations::isControllerDiscoveryAllowed("A"));
}

// The bus rescan type.

struct RescanCase
{
    // Used as the gtest parameter name.
    const char* name;
    // The flags before the run.
    bool allowBefore;
    bool discoveryBefore;
    Arguments arguments;
    // The status the operation must return.
    std::string expectedStatus;
    // The flags expected afterwards.
    bool allowAfter;
    bool discoveryAfter;
    // The log line, empty when none is written.
    std::string logLine;
};

std::ostream& operator<<(std::ostream& out, const RescanCase& c)
{
    return out << c.name;
}

class BusRescanType : public RootSettingsTest, public ::testing::WithParamInterface<RescanCase>
{
};

TEST_P(BusRescanType, SetsBothFlagsFromOneValue)
{
    const RescanCase& c = GetParam();
    // Presets both flags directly, so the outcome does not depend on an earlier case.
    Operations::setBusScanFlags(c.allowBefore, c.discoveryBefore);
    CoreTest::LogLines log;

    const auto result =
        perform(shared_ptr<DeviceOperation>(new Operations::WriteBusRescanType()), c.arguments);

    EXPECT_EQ(status(result), c.expectedStatus);
    // A failed run names the bus rescan type as the offending argument.
    if (c.expectedStatus != ATTR_VALUE_STATUS_SUCCESS)
    {
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BUS_RESCAN_TYPE);
    }
    EXPECT_EQ(Operations::getAllowBusScans(), c.allowAfter);
    EXPECT_EQ(Operations::getAllowDiscoveryBusScans(), c.discoveryAfter);
    const auto lines = log.lines();
    // When a log line is expected, it must appear exactly among the captured lines. Otherwise no
    // captured line may mention "Rescan flags" at all.
    if (!c.logLine.empty())
    {
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.logLine), lines.end()) << c.logLine;
    }
    else
    {
        for (const std::string& line : lines)
        {
            EXPECT_EQ(line.find("Rescan flags"), std::string::npos) << line;
        }
    }
}

// The rescan value compares case-sensitively: the lower-case spelling is invalid, keeps the flags,
// and still logs their unchanged state. A missing argument changes and logs nothing, and with two
// values the first decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, BusRescanType,
    ::testing::Values(
        RescanCase{"DiscoveryDisabled",
                   true,
                   true,
                   {{ATTR_NAME_BUS_RESCAN_TYPE, ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED}},
                   ATTR_VALUE_STATUS_SUCCESS,
                   true,
                   false,
                   "Rescan flags updated. AllowBusScans: Enabled, AllowDiscoveryBusScans: Disabled"},
        RescanCase{"AllDisabled",
                   true,
                   true,
                   {{ATTR_NAME_BUS_RESCAN_TYPE, ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED}},
                   ATTR_VALUE_STATUS_SUCCESS,
                   false,
                   false,
                   "Rescan flags updated. AllowBusScans: Disabled, AllowDiscoveryBusScans: Disabled"},
        RescanCase{"AllEnabled",
                   false,
                   false,
                   {{ATTR_NAME_BUS_RESCAN_TYPE, ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED}},
                   ATTR_VALUE_STATUS_SUCCESS,
                   true,
                   true,
                   "Rescan flags updated. AllowBusScans: Enabled, AllowDiscoveryBusScans: Enabled"},
        RescanCase{"TheFirstOfTwoValuesDecides",
                   true,
                   true,
                   {{ATTR_NAME_BUS_RESCAN_TYPE, ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED},
                    {ATTR_NAME_BUS_RESCAN_TYPE, ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED}},
                   ATTR_VALUE_STATUS_SUCCESS,
                   false,
                   false,
                   "Rescan flags updated. AllowBusScans: Disabled, AllowDiscoveryBusScans: Disabled"},
        RescanCase{"AnInvalidValueKeepsAndLogsTheFlags",
                   false,
                   false,
                   {{ATTR_NAME_BUS_RESCAN_TYPE, "attr_value_bus_rescan_type_all_enabled"}},
                   ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                   false,
                   false,
                   "Rescan flags updated. AllowBusScans: Disabled, AllowDiscoveryBusScans: Disabled"},
        RescanCase{"AMissingArgumentChangesAndLogsNothing",
                   true,
                   false,
                   {},
                   ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                   true,
                   false,
                   ""}),
    [](const ::testing::TestParamInfo<RescanCase>& info) { return std::string(info.param.name); });

// The capability mask.

TEST_F(RootSettingsTest, CapabilityWordsStartInTheirInitialStates)
{
    // The seven words expected to start enabled; every other word in the table must start
    // disabled.
    const std::vector<CapabilityMaskWord> enabled = {
        CapabilityMaskWord::AnySepFlash,         CapabilityMaskWord::EncryptionSupport,
        CapabilityMaskWord::OstrelCacheSupport,  CapabilityMaskWord::OstrelPathSupport,
        CapabilityMaskWord::SanitizeSupport,     CapabilityMaskWord::DirectAccessSanitizeSupport,
        CapabilityMaskWord::SsdOstrelPathDefault};
    // The table holds exactly sixteen words, so a word added to it fails here until its initial
    // state is listed.
    ASSERT_EQ(Core::capabilityMaskWords().size(), 16u);
    for (const Core::CapabilityMaskWordTexts& texts : Core::capabilityMaskWords())
    {
        // A word is expected enabled only if it appears in the list above.
        const bool expected = std::find(enabled.begin(), enabled.end(), texts.word) != enabled.end();
        EXPECT_EQ(Core::isCapabilityEnabled(texts.word), expected) << texts.argumentName;
    }
}

struct MaskWordCase
{
    const char* name;
    Arguments arguments;
    std::string expectedStatus;
    // The argument name the result reports; empty where none is reported.
    std::string expectedArgumentName;
    // The word states to check afterwards; only the words listed here are checked.
    std::vector<std::pair<CapabilityMaskWord, bool>> states;
};

std::ostream& operator<<(std::ostream& out, const MaskWordCase& c)
{
    return out << c.name;
}

class SetCapabilityMask : public RootSettingsTest, public ::testing::WithParamInterface<MaskWordCase>
{
};

TEST_P(SetCapabilityMask, TakesTheArgumentsInOrderUpToTheFirstBadOne)
{
    // Each case runs on the load-time word states, since only its own arguments are applied.
    const MaskWordCase& c = GetParam();
    const auto result =
        perform(shared_ptr<DeviceOperation>(new Operations::WriteSetCapabilityMask()), c.arguments);
    EXPECT_EQ(status(result), c.expectedStatus);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), c.expectedArgumentName);
    for (const auto& [word, enabled] : c.states)
    {
        EXPECT_EQ(Core::isCapabilityEnabled(word), enabled) << static_cast<int>(word);
    }
}

// Arguments are taken in order until one is bad. A name that belongs to another operation stops
// the walk with no argument name reported, leaving the earlier words applied and the later ones
// untouched. A value meant for another word is reported under the word it was given to, and no
// later argument is applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetCapabilityMask,
    ::testing::Values(
        MaskWordCase{
            "BothTakeEffect",
            {{ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER,
              ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_ENABLE},
             {ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH, ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_DISABLE}},
            ATTR_VALUE_STATUS_SUCCESS,
            "",
            {{CapabilityMaskWord::GenericController, true}, {CapabilityMaskWord::AnySepFlash, false}}},
        MaskWordCase{
            "AForeignNameStopsTheWalk",
            {{ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL, ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE},
             {ATTR_NAME_BUS_RESCAN_TYPE, ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED},
             {ATTR_NAME_CAPABILITY_MASK_OFFLINE, ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE}},
            ATTR_VALUE_STATUS_ARGUMENT_INVALID,
            "",
            {{CapabilityMaskWord::Experimental, true}, {CapabilityMaskWord::Offline, false}}},
        MaskWordCase{"AnotherWordsValueIsInvalidAndKeepsTheFlag",
                     {{ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL, ATTR_VALUE_CAPABILITY_MASK_KRU_ENABLE},
                      {ATTR_NAME_CAPABILITY_MASK_KRU, ATTR_VALUE_CAPABILITY_MASK_KRU_ENABLE}},
                     ATTR_VALUE_STATUS_ARGUMENT_INVALID,
                     ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL,
                     {{CapabilityMaskWord::Experimental, false}, {CapabilityMaskWord::Kru, false}}},
        MaskWordCase{"SsdPathDefaultDisables",
                     {{ATTR_NAME_CAPABILITY_MASK_SSD_OSTREL_PATH_DEFAULT,
                       ATTR_VALUE_CAPABILITY_MASK_SSD_OSTREL_PATH_DEFAULT_DISABLE}},
                     ATTR_VALUE_STATUS_SUCCESS,
                     "",
                     {{CapabilityMaskWord::SsdOstrelPathDefault, false}}},
        MaskWordCase{
            "NoArgumentChangesNothing",
            {},
            ATTR_VALUE_STATUS_SUCCESS,
            "",
            {{CapabilityMaskWord::AnySepFlash, true}, {CapabilityMaskWord::GenericController, false}}}),
    [](const ::testing::TestParamInfo<MaskWordCase>& info) { return std::string(info.param.name); });

TEST_F(RootSettingsTest, AnArgumentNotTaggedAsAClientsIsRefused)
{
    const shared_ptr<Core::Device> root = OperationsTest::makeRoot();
    shared_ptr<DeviceOperation> operation(new Operations::WriteSetCapabilityMask());
    // Builds the argument directly with a write action instead of going through setArgument, so it
    // lacks the client tagging that perform's arguments carry.
    operation->setArgument(
        DeviceOperation::Argument(DeviceOperation::ACTION_WRITE,
                                  Common::pair<std::string, Core::AttributeValue>(
                                      ATTR_NAME_CAPABILITY_MASK_KRU, ATTR_VALUE_CAPABILITY_MASK_KRU_ENABLE)));
    // The untagged argument is refused as invalid, and the Kru word stays at its load-time
    // disabled state.
    EXPECT_EQ(status(root->PerformOperation(operation)), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_FALSE(Core::isCapabilityEnabled(CapabilityMaskWord::Kru));
}

TEST_F(RootSettingsTest, TheCapabilityMaskOperationIsAvailableOnTheRoot)
{
    const shared_ptr<Core::Device> root = OperationsTest::makeRoot();
    // Applies the operation's own filter to a root device and expects the root to be allowed.
    EXPECT_TRUE(Operations::WriteSetCapabilityMask().pFilter()->apply(root).isAllowed());
}

} // namespace
