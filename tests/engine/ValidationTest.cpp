// The check after a flash: each flashed SEP found again by its WWID and its
// revision compared with the new version.

#include "EngineFixture.h"
#include "EngineTree.h"

using namespace EngineTest;

namespace
{

struct SepState
{
    // Empty: the SEP reports no WWID.
    const char* wwid;
    const char* revision;
    // Gone after the reset: the re-enumeration does not find it again.
    bool gone;
};

struct ValidationCase
{
    const char* name;
    const char* newVersion;
    std::vector<SepState> seps;
    // The SEPs flashed, by WWID and unique id (a SEP's unique id is
    // "MR:0,AC:1,SE:2,SEP:" and its number, 3 for the first).
    std::vector<FlashedSep> flashed;
    int result;
    std::vector<std::string> lines;
};

void PrintTo(const ValidationCase& c, std::ostream* out)
{
    *out << c.name;
}

class ValidationTest : public EngineFixture, public ::testing::WithParamInterface<ValidationCase>
{
};

const ValidationCase ValidationCases[] = {
    {"NothingFlashed",
     "1.50",
     {},
     {},
     0,
     {"************* Post flash validation ************\n", "Expected firmware version: 1.50\n",
      std::string(48, '*') + "\n"}},
    {"AllMatch",
     "1.50",
     {{"W1", "1.50", false}, {"W2", "1.50", false}},
     {{"W1", "MR:0,AC:1,SE:2,SEP:3"}, {"W2", "MR:0,AC:1,SE:2,SEP:4"}},
     0,
     {"Find SEP with WWID: W1 \n", "\t - found\n", "\t - firmware version is 1.50\n",
      "\t - firmware version matched\n", "Find SEP with WWID: W2 \n", "\t - firmware version matched\n"}},
    {"SameNumberOtherText",
     "1.50",
     {{"W1", "0150", false}},
     {{"W1", ""}},
     0,
     {"\t - firmware version matched\n"}},
    {"OtherVersion",
     "1.50",
     {{"W1", "1.40", false}},
     {{"W1", ""}},
     9,
     {"\t - firmware version is 1.40\n", "\t - firmware version did not match *****\n"}},
    {"OneMissingOneGood",
     "1.50",
     {{"W1", "1.40", true}, {"W2", "1.50", false}},
     {{"W1", ""}, {"W2", ""}},
     9,
     {"Find SEP with WWID: W1 \n", "\t - not found *****\n", "Find SEP with WWID: W2 \n",
      "\t - firmware version matched\n"}},
    {"FirstOfTwoWithOneWwid",
     "1.50",
     {{"W1", "1.50", false}, {"W1", "1.40", false}},
     {{"W1", ""}},
     0,
     {"\t - firmware version matched\n"}},
    // A SEP without a WWID is found by its unique id, not at the first SEP
    // that has no WWID either.
    {"NoWwidFoundByUniqueId",
     "1.50",
     {{"", "1.40", false}, {"", "1.50", false}},
     {{"", "MR:0,AC:1,SE:2,SEP:4"}},
     0,
     {"Find SEP with unique ID: MR:0,AC:1,SE:2,SEP:4 \n", "\t - firmware version matched\n"}},
    {"NoWwidGoneAfterItsReset",
     "1.50",
     {{"", "1.50", true}},
     {{"", "MR:0,AC:1,SE:2,SEP:3"}},
     9,
     {"Find SEP with unique ID: MR:0,AC:1,SE:2,SEP:3 \n", "\t - not found *****\n"}},
    {"EmptyRevision",
     "1.50",
     {{"W1", "", false}},
     {{"W1", ""}},
     9,
     {"\t - firmware version did not match *****\n"}},
};

} // namespace

TEST_P(ValidationTest, ComparesEachFlashedSep)
{
    const ValidationCase& c = GetParam();
    TavFlash& flash = parsedEngine({"-i", "a", "-t", "DE", "-v", c.newVersion});
    Tree tree;
    const auto controller = tree.controller();
    const auto enclosure = tree.enclosure(controller);
    for (const SepState& state : c.seps)
    {
        const auto sep = tree.sep(enclosure, {{ATTR_NAME_FIRMWARE_REVISION, state.revision}});
        if (*state.wwid != '\0')
        {
            sep->setAttribute(Core::Attribute(ATTR_NAME_WWID, state.wwid));
        }
        static_cast<Part&>(*sep).setRediscoverable(state.gone);
    }
    EXPECT_EQ(flash.postFlashValidation(controller, c.flashed), c.result);
    const std::string log = console();
    std::size_t position = 0;
    for (const std::string& line : c.lines)
    {
        position = log.find(line, position);
        ASSERT_NE(position, std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Flashes, ValidationTest, ::testing::ValuesIn(ValidationCases),
                         [](const auto& info) { return std::string(info.param.name); });
