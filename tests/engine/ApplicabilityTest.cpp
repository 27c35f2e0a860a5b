// Whether the image applies to a SEP: version verdicts, tags, the
// backplane-revision rule and the dual-domain selection.

#include "EngineFixture.h"
#include "EngineTree.h"

using namespace EngineTest;

namespace
{

// One row of the verdict table: the SEP's reported revision, the -v version, extra flags, and what
// CheckEnclosure must record for that single SEP.
struct VerdictCase
{
    const char* name;
    const char* firmware;
    const char* newVersion;
    // Flags appended after the fixed "-i image.bin -t DE -v" options, such as "-e" or "-g".
    std::vector<std::string> options;
    bool toFlash;
    bool older;
    // Expected m_versionVerdict; the rows use 0 when the SEP is older than the new version, 2 when
    // equal and 4 when newer.
    int verdict;
    // Expected m_higherWithoutOverride; the rows set it only for a newer SEP when neither "-g" nor
    // "-e" is given.
    bool higherWithoutOverride;
    // A console line that must appear somewhere in the log.
    const char* line;
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* out)
{
    *out << c.name;
}

class VerdictTest : public EngineFixture, public ::testing::WithParamInterface<VerdictCase>
{
};

// The rows show that "0150" and "1.5" both count as equal to a SEP at "0150", that "-e" reflashes
// an equal SEP but not a newer one, and that only "-g" makes a newer SEP flashable.
const VerdictCase VerdictCases[] = {
    {"OlderIsFlashed", "0149", "1.50", {}, true, true, 0, false, "\t - Unit requires firmware update"},
    {"SameIsKept", "0150", "0150", {}, false, false, 2, false, "\t - The firmware is up to date"},
    {"SameWithReflash", "0150", "1.5", {"-e"}, true, false, 2, false, "\t - The firmware is up to date"},
    {"NewerIsKept", "2.00", "1.50", {}, false, false, 4, true, "\t - Unit doesn't requires firmware update"},
    {"NewerWithDowngrade",
     "2.00",
     "1.50",
     {"-g"},
     true,
     false,
     4,
     false,
     "\t - Unit doesn't requires firmware update"},
    {"NewerWithReflashOnly",
     "2.00",
     "1.50",
     {"-e"},
     false,
     false,
     4,
     false,
     "\t - Unit doesn't requires firmware update"},
    {"NewVersionWithoutDotReadsAsTwoDigits",
     "9.90",
     "150",
     {},
     true,
     true,
     0,
     false,
     "\t - Unit requires firmware update"},
};

} // namespace

TEST_P(VerdictTest, JudgesOneSep)
{
    const VerdictCase& c = GetParam();
    // The tag "DE" is a prefix of the SEP's product id, so the SEP is supported; the row's flags
    // go last.
    std::vector<std::string> options{"-i", "image.bin", "-t", "DE", "-v", c.newVersion};
    options.insert(options.end(), c.options.begin(), c.options.end());
    TavFlash& flash = parsedEngine(options);
    Tree tree;
    const auto enclosure = tree.enclosure(tree.controller());
    // The product id is padded with blanks to show it is trimmed before being stored; the active
    // path attributes give the port and box recorded for the SEP.
    tree.sep(enclosure, {{ATTR_NAME_PRODUCT_ID, "  DE-24 SEP  "},
                         {ATTR_NAME_FIRMWARE_REVISION, c.firmware},
                         {ATTR_NAME_ACTIVE_PATH_PORT, "2E"},
                         {ATTR_NAME_ACTIVE_PATH_BOX, "3"}});

    EnclosureEntry entry;
    // For a single SEP the return value, the SEP's m_toFlash and the entry's m_anyToFlash are all
    // expected to agree with c.toFlash.
    EXPECT_EQ(flash.CheckEnclosure(enclosure, entry, "1E", flash.m_sepList), c.toFlash);
    ASSERT_EQ(entry.m_seps.size(), 1u);
    const SepEntry& sep = entry.m_seps[0];
    EXPECT_EQ(sep.m_toFlash, c.toFlash);
    EXPECT_EQ(sep.m_older, c.older);
    EXPECT_EQ(sep.m_productId, "DE-24 SEP");
    EXPECT_EQ(sep.m_firmware, c.firmware);
    EXPECT_EQ(sep.m_activePort, "2E");
    EXPECT_EQ(sep.m_activeBox, "3");
    EXPECT_EQ(entry.m_anyToFlash, c.toFlash);
    EXPECT_EQ(flash.m_versionVerdict, c.verdict);
    EXPECT_EQ(flash.m_currentVersionText, c.firmware);
    EXPECT_EQ(flash.m_higherWithoutOverride, c.higherWithoutOverride);
    // The log must count the SEP, name the enclosure, report the SEP's revision and hold the row's
    // verdict line.
    const std::string log = console();
    EXPECT_NE(log.find("Found 1 flashable SEPs\n"), std::string::npos);
    EXPECT_NE(log.find("\t Discovered: DE-24 Disk Enclosure\n"), std::string::npos);
    EXPECT_NE(log.find(std::string("\t - Unit has ROM ") + c.firmware + "\n"), std::string::npos);
    EXPECT_NE(log.find(c.line), std::string::npos);
}

// The name generator makes each row's name the test's suffix, so names must stay unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Verdicts, VerdictTest, ::testing::ValuesIn(VerdictCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace
{

// Fixture whose helper adds a fresh enclosure with the given SEPs to a tree.
class ApplicabilityTest : public EngineFixture
{
protected:
    // An enclosure with SEPs of these product ids and revisions.
    Common::shared_ptr<Core::Device>
    enclosureWith(Tree& tree, std::initializer_list<std::pair<const char*, const char*>> seps)
    {
        // Each call makes its own controller, so enclosures built in one tree do not share one.
        const auto enclosure = tree.enclosure(tree.controller());
        for (const auto& [product, revision] : seps)
        {
            tree.sep(enclosure, {{ATTR_NAME_PRODUCT_ID, product}, {ATTR_NAME_FIRMWARE_REVISION, revision}});
        }
        return enclosure;
    }
};

} // namespace

// The same engine and entry are reused over two calls to show how m_versionVerdict carries from
// one enclosure to the next.
TEST_F(ApplicabilityTest, VerdictAccumulatesOverSeps)
{
    TavFlash& flash = parsedEngine({"-q", "-t", "DE", "-v", "2.00"});
    Tree tree;
    EnclosureEntry entry;
    flash.CheckEnclosure(enclosureWith(tree, {{"DE-24 SEP", "2.00"}, {"DE-24 SEP", "3.00"}}), entry, "1E",
                         flash.m_sepList);
    // The first enclosure holds an equal (2.00) and a newer (3.00) SEP; the verdict ends at 4, the
    // newer one's value.
    EXPECT_EQ(flash.m_versionVerdict, 4);
    flash.CheckEnclosure(enclosureWith(tree, {{"DE-24 SEP", "1.00"}, {"DE-24 SEP", "3.10"}}), entry, "1E",
                         flash.m_sepList);
    // With a SEP at 1.00, older than 2.00, the verdict drops to 0 although the same enclosure also
    // holds a newer SEP at 3.10; the current version text keeps the older SEP's revision.
    EXPECT_EQ(flash.m_versionVerdict, 0);
    EXPECT_EQ(flash.m_currentVersionText, "1.00");
}

TEST_F(ApplicabilityTest, QueryJudgesAndRecordsButFlashesNothing)
{
    TavFlash& flash = parsedEngine({"-q", "-t", "DE", "-v", "2.00"});
    Tree tree;
    EnclosureEntry entry;
    // Preset to true to show that CheckEnclosure overwrites the flag rather than only setting it.
    entry.m_anyToFlash = true;
    EXPECT_FALSE(
        flash.CheckEnclosure(enclosureWith(tree, {{"DE-24 SEP", "1.00"}}), entry, "1E", flash.m_sepList));
    ASSERT_EQ(entry.m_seps.size(), 1u);
    EXPECT_FALSE(entry.m_seps[0].m_toFlash);
    // Query mode still judges and records the SEP as older, but leaves m_toFlash false.
    EXPECT_TRUE(entry.m_seps[0].m_older);
    EXPECT_FALSE(entry.m_anyToFlash);
    EXPECT_EQ(flash.m_versionVerdict, 0);
}

TEST_F(ApplicabilityTest, TagsArePrefixesOfTheProductId)
{
    // "-t" may be given more than once; each value is a separate tag.
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE-12", "-t", "XS", "-v", "2.00"});
    EXPECT_TRUE(flash.isTaggedProduct("DE-12 SEP"));
    EXPECT_TRUE(flash.isTaggedProduct("XS"));
    // "DE-1" is shorter than the tag "DE-12", so it does not start with it.
    EXPECT_FALSE(flash.isTaggedProduct("DE-1"));
    Tree tree;
    EnclosureEntry entry;
    // Of the two SEPs only the one whose id starts with a tag is recorded; the other is logged as
    // unsupported and left out of m_seps.
    EXPECT_TRUE(flash.CheckEnclosure(enclosureWith(tree, {{"DE-24 SEP", "1.00"}, {"DE-12 SEP", "1.00"}}),
                                     entry, "1E", flash.m_sepList));
    ASSERT_EQ(entry.m_seps.size(), 1u);
    EXPECT_EQ(entry.m_seps[0].m_productId, "DE-12 SEP");
    EXPECT_NE(console().find("\t - Unsupported device\n"), std::string::npos);
}

TEST_F(ApplicabilityTest, WithoutTagsNothingIsSupported)
{
    TavFlash& flash = engine();
    // With the engine from engine() no product counts as tagged, so no SEP is recorded.
    EXPECT_FALSE(flash.isTaggedProduct("DE-24 SEP"));
    Tree tree;
    EnclosureEntry entry;
    EXPECT_FALSE(
        flash.CheckEnclosure(enclosureWith(tree, {{"DE-24 SEP", "1.00"}}), entry, "1E", flash.m_sepList));
    EXPECT_TRUE(entry.m_seps.empty());
    // No SEP was judged, so the verdict keeps its initial VerdictUndetermined value.
    EXPECT_EQ(flash.m_versionVerdict, TavFlash::VerdictUndetermined);
}

TEST_F(ApplicabilityTest, SepsWithoutProductIdOrRevisionAreSkipped)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", "2.00"});
    Tree tree;
    const auto enclosure = tree.enclosure(tree.controller());
    // Revision only, then product id only: both are counted as flashable but skipped, each with
    // its own log line.
    tree.sep(enclosure, {{ATTR_NAME_FIRMWARE_REVISION, "1.00"}});
    tree.sep(enclosure, {{ATTR_NAME_PRODUCT_ID, "DE-24 SEP"}});
    // Not offering the flash operation: not even counted.
    tree.add(enclosure, ATTR_VALUE_TYPE_SEP, "SEP:x",
             {{ATTR_NAME_PRODUCT_ID, "DE-24 SEP"}, {ATTR_NAME_FIRMWARE_REVISION, "1.00"}});
    EnclosureEntry entry;
    // The SEP added through tree.add also has an id and a revision, yet the count of 2 in the log
    // shows it was never considered.
    EXPECT_FALSE(flash.CheckEnclosure(enclosure, entry, "1E", flash.m_sepList));
    EXPECT_TRUE(entry.m_seps.empty());
    const std::string log = console();
    EXPECT_NE(log.find("Found 2 flashable SEPs\n"), std::string::npos);
    EXPECT_NE(log.find(" - No product ID\n"), std::string::npos);
    EXPECT_NE(log.find(" - No firmware revision\n"), std::string::npos);
}

TEST_F(ApplicabilityTest, SepWithoutActivePathKeepsItsOwnPortAndBox)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", "2.00"});
    Tree tree;
    const auto enclosure = tree.enclosure(tree.controller());
    // An active path box without an active path port is ignored: port and box come from the SEP's
    // own attributes instead.
    tree.sep(enclosure, {{ATTR_NAME_PRODUCT_ID, "DE-24 SEP"},
                         {ATTR_NAME_FIRMWARE_REVISION, "1.00"},
                         {ATTR_NAME_ACTIVE_PATH_BOX, "2"},
                         {ATTR_NAME_PORT, "1E"},
                         {ATTR_NAME_BOX, "1"}});
    EnclosureEntry entry;
    flash.CheckEnclosure(enclosure, entry, "1E", flash.m_sepList);
    ASSERT_EQ(entry.m_seps.size(), 1u);
    EXPECT_EQ(entry.m_seps[0].m_activePort, "1E");
    EXPECT_EQ(entry.m_seps[0].m_activeBox, "1");
}

namespace
{

// One backplane rule case: the product tag, the revision of the lower of the two SEPs, the -v
// version, extra flags, and whether CheckEnclosure may go ahead.
struct BackplaneCase
{
    const char* name;
    const char* tag;
    const char* minimum;
    const char* newVersion;
    std::vector<std::string> options;
    bool allowed;
    // Expected console line when refused; nullptr when no line is checked.
    const char* line;
};

void PrintTo(const BackplaneCase& c, std::ostream* out)
{
    *out << c.name;
}

class BackplaneRuleTest : public EngineFixture, public ::testing::WithParamInterface<BackplaneCase>
{
};

// "-F" lifts the refusal in both directions; with the tag "DE" (product "DE-SEP") the rule still
// refuses, while with "DE-36X" (product "DE-36X-SEP") it does not.
const BackplaneCase BackplaneCases[] = {
    {"OldBackplaneNewFirmware",
     "DE-36",
     "1.40",
     "2.00",
     {},
     false,
     "This enclosure requires a backplane replacement before updating the firmware\n"},
    {"NewBackplaneOldFirmware",
     "DE-36",
     "1.60",
     "1.40",
     {"-g"},
     false,
     "This enclosure cannot run firmware version 1.40.\n"},
    {"OldBackplaneRuleSkipped", "DE-36", "1.40", "2.00", {"-F"}, true, nullptr},
    {"NewBackplaneRuleSkipped", "DE-36", "1.60", "1.40", {"-g", "-F"}, true, nullptr},
    {"BothSidesOfTheThresholdAbove", "DE-36", "1.50", "2.00", {}, true, nullptr},
    {"ShortTagCoversTheModel",
     "DE",
     "1.40",
     "2.00",
     {},
     false,
     "This enclosure requires a backplane replacement before updating the firmware\n"},
    {"TagOfAnotherModel", "DE-36X", "1.40", "2.00", {}, true, nullptr},
};

} // namespace

TEST_P(BackplaneRuleTest, RefusesMismatchedBackplanes)
{
    const BackplaneCase& c = GetParam();
    std::vector<std::string> options{"-i", "a", "-t", c.tag, "-v", c.newVersion};
    options.insert(options.end(), c.options.begin(), c.options.end());
    TavFlash& flash = parsedEngine(options);
    Tree tree;
    const auto enclosure = tree.enclosure(tree.controller());
    // The second SEP at 3.00 is newer than every new version used in the rows.
    tree.sep(enclosure,
             {{ATTR_NAME_PRODUCT_ID, std::string(c.tag) + "-SEP"}, {ATTR_NAME_FIRMWARE_REVISION, c.minimum}});
    tree.sep(enclosure,
             {{ATTR_NAME_PRODUCT_ID, std::string(c.tag) + "-SEP"}, {ATTR_NAME_FIRMWARE_REVISION, "3.00"}});
    EnclosureEntry entry;
    // m_anyToFlash is expected true in every row, so a refusal by the backplane rule shows only in
    // the return value.
    EXPECT_EQ(flash.CheckEnclosure(enclosure, entry, "1E", flash.m_sepList), c.allowed);
    EXPECT_TRUE(entry.m_anyToFlash);
    if (c.line != nullptr)
    {
        EXPECT_NE(console().find(c.line), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Backplanes, BackplaneRuleTest, ::testing::ValuesIn(BackplaneCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicabilityTest, DualDomainTakesThePortsSepsByDescendingActiveBox)
{
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE-24", "-v", "2.00"});
    // Dual-domain mode is switched on by setting the member directly after parsing.
    flash.m_dualDomain = true;
    Tree tree;
    const auto controller = tree.controller();
    // Two enclosures under one controller; each has one SEP reached through port 1E and one
    // through 2E, with box 1 in the first and box 2 in the second.
    const auto first = tree.enclosure(controller);
    const auto second = tree.enclosure(controller);
    auto sep = [&](const Common::shared_ptr<Core::Device>& enclosure, const char* port, const char* box,
                   const char* revision)
    {
        tree.sep(enclosure, {{ATTR_NAME_PRODUCT_ID, "DE-24 SEP"},
                             {ATTR_NAME_FIRMWARE_REVISION, revision},
                             {ATTR_NAME_ACTIVE_PATH_PORT, port},
                             {ATTR_NAME_ACTIVE_PATH_BOX, box}});
    };
    sep(first, "1E", "1", "1.01");
    sep(first, "2E", "1", "1.02");
    sep(second, "1E", "2", "1.03");
    sep(second, "2E", "2", "1.04");
    EnclosureEntry entry;
    // The controller is passed here, and SEPs from both of its enclosures are considered; only
    // those on the given port 1E are kept.
    EXPECT_TRUE(flash.CheckEnclosure(controller, entry, "1E", flash.m_sepList));
    ASSERT_EQ(entry.m_seps.size(), 2u);
    EXPECT_EQ(entry.m_seps[0].m_firmware, "1.03");
    // Box 2's SEP (1.03) comes before box 1's (1.01), so the order is by descending active box,
    // not by enclosure.
    EXPECT_EQ(entry.m_seps[1].m_firmware, "1.01");
}
