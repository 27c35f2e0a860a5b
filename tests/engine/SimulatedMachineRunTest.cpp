// The engine over the library's own operations on the built-in simulated
// machine: what the discovery pass finds and reports.

#include "EngineFixture.h"

#include "sysmod/SimulatedMachine.h"
#include "xml/CZyrXMLReader.h"

using namespace EngineTest;

namespace
{

// Adds a SysModTest::SimulatedMachine member to the engine fixture, so each test gets its own
// machine that lasts as long as the test does.
class SimulatedMachineRunTest : public EngineFixture
{
protected:
    SysModTest::SimulatedMachine m_machine;
};

// One row per asked-for version: name becomes the test's suffix, version is passed after -v, code
// is the exit value expected from run and verdict is the line expected in the console log.
struct QueryCase
{
    const char* name;
    const char* version;
    int code;
    const char* verdict;
};

void PrintTo(const QueryCase& c, std::ostream* out)
{
    *out << c.name;
}

class SimulatedMachineQueryTest : public SimulatedMachineRunTest,
                                  public ::testing::WithParamInterface<QueryCase>
{
};

// The host bus adapter's DE-12 SEP runs 1.40.
TEST_P(SimulatedMachineQueryTest, JudgesTheAdaptersSep)
{
    const QueryCase& c = GetParam();
    // The unit reports 1.40, so asking about 2.00 gives 0, asking about 1.40 gives 2 and asking
    // about 1.20 gives 4, as the rows below list.
    EXPECT_EQ(run({"-q", "-t", "DE-12", "-v", c.version}), c.code);
    const std::string log = console();
    EXPECT_NE(log.find("Inspecting host bus adapter...\n"), std::string::npos);
    EXPECT_NE(log.find("\t - Unit has ROM 1.40\n"), std::string::npos);
    EXPECT_NE(log.find(c.verdict), std::string::npos);
    // A query run must leave the engine's m_applicable list empty.
    EXPECT_TRUE(engine().m_applicable.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SimulatedMachineQueryTest,
    ::testing::Values(QueryCase{"Newer", "2.00", 0, "Device has lower firmware version.\n"},
                      QueryCase{"Same", "1.40", 2, "Device has same firmware version.\n"},
                      QueryCase{"Older", "1.20", 4, "Device has higher firmware version.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedMachineRunTest, DiscoveryFileListsTheTaggedSep)
{
    const std::string file = (m_folder / "discovery.xml").string();
    EXPECT_EQ(run({"-d", file, "-t", "DE-12", "-v", "2.00"}), 0);
    CZyrXMLReader reader;
    // The output is loaded as XML before the text searches, so malformed output fails here with
    // the reader's own error message.
    ASSERT_EQ(reader.loadFile(file), 0) << reader.getError();
    const std::string text = readFile(file);
    // The product id gains a " SEP" suffix even though the target was given as "DE-12", and the
    // action is upgrade because 2.00 is above the unit's 1.40.
    EXPECT_NE(text.find("<product_id value=\"DE-12 SEP\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<active_version value=\"1.40\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<action value=\"upgrade\"/>"), std::string::npos) << text;
}

} // namespace
