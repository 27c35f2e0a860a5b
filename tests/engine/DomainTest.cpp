// Single or dual domain, from the ports and boxes of a controller's SEPs.

#include "EngineFixture.h"
#include "EngineTree.h"

using namespace EngineTest;

namespace
{

// A parameterized test puts each case's SEPs straight under one controller, each with a product
// id, port, box and, for most, an active path port. It checks what checkDomainConfiguration
// answers: 2 with m_dualDomain set for dual domain, 1 otherwise. It also checks the set of active
// ports gathered and the console's verdict and SEP-count lines. A second test checks how
// logAttribute shortens vocabulary names and values and spells NULs.
struct SepPlace
{
    const char* product;
    const char* activePort;
    const char* port;
    const char* box;
};

struct DomainCase
{
    const char* name;
    std::vector<SepPlace> seps;
    int result;
    std::set<std::string> activePorts;
};

// gtest prints a failing case by its name through this rather than as raw bytes.
void PrintTo(const DomainCase& c, std::ostream* out)
{
    *out << c.name;
}

class DomainTest : public EngineFixture, public ::testing::WithParamInterface<DomainCase>
{
};

// With -t DE, SEPs of another product count for nothing. Two boxes with two active ports each
// still give 2. Box 3 gives 1 even on two ports, while box 2 on ports 3E and 4E gives 2. Ports 5E
// and 6E give 1, as do two SEPs on port 1E and one on 2E.
const DomainCase DomainCases[] = {
    {"TwoPortsOneLocation", {{"DE-24", "1E", "1E", "1"}, {"DE-24", "2E", "1E", "1"}}, 2, {"1E", "2E"}},
    {"OneActivePort", {{"DE-24", "1E", "1E", "1"}, {"DE-24", "1E", "1E", "1"}}, 1, {"1E"}},
    {"FourSepsTwoBoxes",
     {{"DE-24", "1E", "1E", "1"},
      {"DE-24", "2E", "1E", "1"},
      {"DE-24", "1E", "1E", "2"},
      {"DE-24", "2E", "1E", "2"}},
     2,
     {"1E", "2E"}},
    {"UnequalPortCounts",
     {{"DE-24", "1E", "1E", "1"}, {"DE-24", "2E", "1E", "1"}, {"DE-24", "1E", "2E", "1"}},
     1,
     {"1E", "2E"}},
    {"UntaggedSepsCountForNothing", {{"XS-1", "1E", "1E", "1"}, {"XS-1", "2E", "1E", "1"}}, 1, {"1E", "2E"}},
    {"NoActivePath", {{"DE-24", nullptr, "1E", "1"}, {"DE-24", nullptr, "1E", "1"}}, 1, {""}},
    {"BoxThreeIsNoLocation", {{"DE-24", "3E", "1E", "3"}, {"DE-24", "4E", "1E", "3"}}, 1, {"3E", "4E"}},
    {"PortsThreeAndFour", {{"DE-24", "3E", "4E", "2"}, {"DE-24", "4E", "4E", "2"}}, 2, {"3E", "4E"}},
    {"OtherPortNames", {{"DE-24", "5E", "5E", "1"}, {"DE-24", "6E", "5E", "1"}}, 1, {"5E", "6E"}},
};

} // namespace

TEST_P(DomainTest, TellsTheCabling)
{
    const DomainCase& c = GetParam();
    TavFlash& flash = parsedEngine({"-q", "-t", "DE"});
    Tree tree;
    const auto controller = tree.controller();
    for (const SepPlace& place : c.seps)
    {
        const auto sep = tree.sep(controller, {{ATTR_NAME_PRODUCT_ID, place.product},
                                               {ATTR_NAME_PORT, place.port},
                                               {ATTR_NAME_BOX, place.box}});
        // A null active port leaves the attribute unset. The NoActivePath case expects each such
        // SEP to add an empty port to the set.
        if (place.activePort != nullptr)
        {
            sep->setAttribute(Core::Attribute(ATTR_NAME_ACTIVE_PATH_PORT, place.activePort));
        }
    }
    Core::DeviceList seps;
    // The SEPs are passed in the controller's child order.
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it)
    {
        seps.push_back(*it);
    }
    EXPECT_EQ(flash.checkDomainConfiguration(seps), c.result);
    EXPECT_EQ(flash.m_dualDomain, c.result == 2);
    EXPECT_EQ(flash.m_activePorts, c.activePorts);
    const std::string log = console();
    EXPECT_NE(log.find(c.result == 2 ? "Found Dual Domain Configuration *****\n"
                                     : "Found Single Domain Configuration *****\n"),
              std::string::npos);
    // The header carries the SEP count, as in "========== SEP 4 ==========" for the four-SEP case.
    EXPECT_NE(log.find("========== SEP " + std::to_string(c.seps.size()) + " ==========\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cablings, DomainTest, ::testing::ValuesIn(DomainCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DomainTest, AttributeLinesDropTheVocabularyPrefixes)
{
    TavFlash& flash = engine();
    // Names lose ATTR_NAME_, and values lose ATTR_VALUE_ and the name's own part; underscores
    // become spaces. So ZONING_ENABLED_TRUE becomes "ZONING ENABLED = TRUE".
    flash.logAttribute("ATTR_NAME_ZONING_ENABLED", "ATTR_VALUE_ZONING_ENABLED_TRUE");
    flash.logAttribute("ATTR_NAME_PRODUCT_ID", "DE-24 SEP");
    flash.logAttribute("OTHER_NAME", "ATTR_VALUE_X");
    // A NUL would end the line's value early: it is written as "\0".
    flash.logAttribute("ATTR_NAME_HOST_SERIAL_NUMBER", std::string("HSN\0-1\0", 7));
    const std::string log = console();
    EXPECT_NE(log.find("   ZONING ENABLED = TRUE\n"), std::string::npos);
    EXPECT_NE(log.find("   PRODUCT ID = DE-24 SEP\n"), std::string::npos);
    EXPECT_NE(log.find("   OTHER NAME = X\n"), std::string::npos);
    // Seven bytes with two NULs come out as HSN\0-1\0, each NUL written as a backslash and a zero.
    EXPECT_NE(log.find("   HOST SERIAL NUMBER = HSN\\0-1\\0\n"), std::string::npos);
}
