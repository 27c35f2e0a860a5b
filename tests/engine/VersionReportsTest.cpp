// The versions to flash after discovery, the current-version text and the
// reports of what was found.

#include "EngineFixture.h"
#include "EngineTree.h"

using namespace EngineTest;

namespace
{

// One row of the pruning table: the versions found, the options added to the base command line,
// and the set printApplicableSeps is expected to leave.
struct PruneCase
{
    const char* name;
    std::set<float> versions;
    std::vector<std::string> options;
    std::set<float> kept;
};

// gtest prints a failing parameter through this, so a failure shows the case's name instead of its
// sets.
void PrintTo(const PruneCase& c, std::ostream* out)
{
    *out << c.name;
}

class PruneTest : public EngineFixture, public ::testing::WithParamInterface<PruneCase>
{
};

// New version 2.14 (given as 0214) throughout.
const PruneCase PruneCases[] = {
    {"MixedNoOptions", {1.5f, 2.14f}, {}, {1.5f}},
    {"MixedReflash", {1.5f, 2.14f}, {"-e"}, {1.5f, 2.14f}},
    {"MixedDowngrade", {1.5f, 2.14f}, {"-g"}, {1.5f}},
    {"MixedWithHigherReflash", {1.5f, 3.0f}, {"-e"}, {1.5f}},
    {"MixedWithHigherDowngrade", {1.5f, 2.14f, 3.0f}, {"-g"}, {1.5f, 3.0f}},
    {"CleanSameReflash", {2.14f}, {"-e"}, {2.14f}},
    {"CleanLowerReflash", {1.5f}, {"-e"}, {1.5f}},
    {"CleanHigherDowngrade", {3.0f}, {"-g"}, {3.0f}},
    {"CleanLowerDowngrade", {1.5f}, {"-g"}, {1.5f}},
    {"CleanSameNoOptions", {2.14f}, {}, {}},
    {"CleanHigherNoOptions", {3.0f}, {}, {}},
    {"Force", {1.5f, 2.14f, 3.0f}, {"-f"}, {1.5f, 2.14f, 3.0f}},
    {"ReflashAndDowngrade", {1.5f, 2.14f, 3.0f}, {"-e", "-g"}, {1.5f, 2.14f, 3.0f}},
    {"Empty", {}, {"-f"}, {}},
};

} // namespace

TEST_P(PruneTest, KeepsTheVersionsToReplace)
{
    const PruneCase& c = GetParam();
    // The -v value 0214 is the new version, 2.14 in the table; each case's options are appended
    // after these.
    std::vector<std::string> options{"-i", "a", "-t", "DE", "-v", "0214"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    TavFlash& flash = parsedEngine(options);
    // printApplicableSeps prunes the set it is given, so it gets a copy and that copy is compared
    // with the kept set.
    std::set<float> versions = c.versions;
    flash.printApplicableSeps(versions);
    // E.g. MixedWithHigherDowngrade: {1.5, 2.14, 3.0} with -g keeps {1.5, 3.0}, dropping only the
    // version equal to the new one; with no options only lower versions stay.
    EXPECT_EQ(versions, c.kept);
}

INSTANTIATE_TEST_SUITE_P(Versions, PruneTest, ::testing::ValuesIn(PruneCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PruneTest, CurrentVersionTextListsEveryVersionBeforePruning)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", "1.5"});
    std::set<float> versions{10.0f, 1.5f, 12.345f};
    flash.printApplicableSeps(versions);
    // The text lists each version in the set's ascending order, each followed by two spaces, and
    // is taken before pruning; 10.0 prints as 10.
    EXPECT_EQ(flash.m_currentVersionText, "1.5  10  12.345  ");
    // With no option, the version equal to 1.5 and both higher ones are dropped, leaving nothing.
    EXPECT_EQ(versions, std::set<float>{});
    const std::string log = console();
    EXPECT_NE(log.find("Applicable Seps List\n"), std::string::npos);
    // Unlike the current-version text, this line gives the version with six decimals.
    EXPECT_NE(log.find("The Seps present in SepFwVer 10.000000 \n"), std::string::npos);
    EXPECT_NE(log.find("Final Seps List For Flash\n"), std::string::npos);
}

TEST_F(PruneTest, ConfigMix)
{
    TavFlash& flash = engine();
    // reportConfigMix answers true only for a single version and logs the clean line; two versions
    // answer false with the mix line, and an empty set also answers false.
    EXPECT_TRUE(flash.reportConfigMix({2.0f}));
    EXPECT_FALSE(flash.reportConfigMix({1.0f, 2.0f}));
    EXPECT_FALSE(flash.reportConfigMix({}));
    const std::string log = console();
    EXPECT_NE(log.find("Clean config detected\n"), std::string::npos);
    EXPECT_NE(log.find("Mix config detected\n"), std::string::npos);
}

TEST_F(PruneTest, ApplicableDevices)
{
    TavFlash& flash = engine();
    // older has both flags set and is printed with [Update required]; same has them cleared and is
    // printed without it.
    SepEntry older{"1.00", true, "DE-24 SEP", true, "1", "1E", "MR:0,AC:1,SE:2,SEP:3"};
    SepEntry same{"2.00", false, "DE-24 SEP", false, "2", "2E", "MR:0,AC:1,SE:2,SEP:4"};
    ControllerEntry withSlot;
    withSlot.m_info = {"SR-9300", "3", {{"1E", "1", {older, same}, true}}, true};
    ControllerEntry withoutSlot;
    withoutSlot.m_dualDomain = true;
    // An empty slot text gives a header with no "in slot" part, as the Host Bus Adapter line
    // shows.
    withoutSlot.m_info = {"Host Bus Adapter", "", {}, true};
    flash.m_applicable = {withSlot, withoutSlot};
    flash.printApplicableDevices();
    const std::string log = console();
    EXPECT_NE(log.find("Applicable devices:\n"), std::string::npos);
    EXPECT_NE(log.find("SR-9300 in slot 3:\n"), std::string::npos);
    EXPECT_NE(log.find("\t Port: 1E  Box: 1  Device: DE-24 SEP  Firmware version: 1.00 [Update required]\n"),
              std::string::npos);
    EXPECT_NE(log.find("\t Port: 2E  Box: 2  Device: DE-24 SEP  Firmware version: 2.00\n"),
              std::string::npos);
    EXPECT_NE(log.find("Host Bus Adapter:\n"), std::string::npos);
    EXPECT_NE(log.find(std::string(80, '#') + "\n"), std::string::npos);
    // Only withoutSlot sets m_dualDomain, yet the engine's own flag is expected to be set after
    // printing.
    EXPECT_TRUE(flash.m_dualDomain);
}
