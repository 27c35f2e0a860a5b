/*
 * Tests how a simulated machine built from the built-in topology keeps SEP firmware revisions in a
 * JSON state file, and how the simulation is installed from environment variables. A machine holds
 * revisions only in memory until useStateFile names a path. From then on the file is written at
 * that call and after each setRevision, and a later machine that names the same path reads the
 * saved revisions back. An unreadable file is ignored and left as it was, a save that fails is
 * reported on standard error, and the environment fixture removes the installed simulation and its
 * variables after each test.
 */
#include "SimTestSupport.h"

#include "platform/Clock.h"
#include "platform/DeviceIo.h"
#include "platform/sim/Simulation.h"
#include "support/TemporaryFolder.h"
#include "support/Variables.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace Platform::Sim;

// Counts a path as present only if it can be opened for reading.
bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SimState, RevisionsSurviveInTheStateFileOnlyWhenOneIsUsed)
{
    const std::string path = ::testing::TempDir() + "sim_state_test.json";
    // Clears a file left by an earlier run, so the check below shows that this run's unsaved
    // machine wrote nothing.
    std::remove(path.c_str());

    auto unsaved = Topology::builtIn();
    unsaved->setRevision(*unsaved->target("raid1.enc1.sepA"), "9.99");
    EXPECT_FALSE(exists(path));

    auto first = Topology::builtIn();
    first->useStateFile(path);
    // Naming a path where no file exists yet keeps the built-in revision.
    EXPECT_EQ(first->revision(*first->target("raid1.enc1.sepA")), "2.10");
    first->setRevision(*first->target("raid1.enc1.sepA"), "2.20");
    ASSERT_TRUE(exists(path));

    auto second = Topology::builtIn();
    // Revisions are read when the file is attached, not when the machine is built, so a fresh
    // machine still shows the built-in value here.
    EXPECT_EQ(second->revision(*second->target("raid1.enc1.sepA")), "2.10");
    second->useStateFile(path);
    EXPECT_EQ(second->revision(*second->target("raid1.enc1.sepA")), "2.20");
    // Only the SEP that was changed differs; its neighbour keeps the built-in value.
    EXPECT_EQ(second->revision(*second->target("raid1.enc1.sepB")), "2.10");
    std::remove(path.c_str());
}

TEST(SimState, UnreadableStateFileChangesNothing)
{
    const std::string path = ::testing::TempDir() + "sim_state_garbage.json";
    {
        std::ofstream(path) << "{ not json";
    }
    auto machine = Topology::builtIn();
    machine->useStateFile(path);
    // Nothing is taken from the broken file, so the built-in revision stays.
    EXPECT_EQ(machine->revision(*machine->target("raid1.enc1.sepA")), "2.10");
    // Left as it was: it may be someone's file.
    EXPECT_EQ(readText(path), "{ not json");
    std::remove(path.c_str());
}

// The file shows every SEP's revision from the start, and each change.
TEST(SimState, StateFileShowsEverySepsRevision)
{
    const std::string path = ::testing::TempDir() + "sim_state_seps.json";
    std::remove(path.c_str());
    auto machine = Topology::builtIn();
    machine->useStateFile(path);
    nlohmann::json state = nlohmann::json::parse(readText(path));
    // "revisions" holds only SEPs whose revision was changed, so it starts as an empty object,
    // while "seps" lists all five with their current value.
    EXPECT_EQ(state["revisions"], nlohmann::json::object());
    ASSERT_EQ(state["seps"].size(), 5u) << state.dump();
    EXPECT_EQ(state["seps"]["raid1.enc1.sepA"], "2.10");
    EXPECT_EQ(state["seps"]["hba1.enc1.sepA"], "1.40");

    machine->setRevision(*machine->target("hba1.enc1.sepA"), "1.50");
    state = nlohmann::json::parse(readText(path));
    // After one change, "revisions" holds exactly that one entry.
    EXPECT_EQ(state["revisions"], nlohmann::json({{"hba1.enc1.sepA", "1.50"}}));
    EXPECT_EQ(state["seps"]["hba1.enc1.sepA"], "1.50");
    EXPECT_EQ(state["seps"]["raid1.enc1.sepA"], "2.10");
    std::remove(path.c_str());
}

// A save that fails loses the persistence but not the revision, and says so
// on standard error, each time: at the start and at the flash. (A folder
// with the file's name holds no state to keep, so nothing is saved at the
// start; the flash's save cannot replace it.)
TEST(SimState, SaveThatFailsIsSaidOnStandardError)
{
    const std::filesystem::path folder = TestSupport::makeTemporaryFolder("sim-state");
    struct Case
    {
        const char* name;
        std::filesystem::path path;
        const char* reason;
        // The number of lines expected on standard error, one for each save that failed.
        std::size_t failedSaves;
    };
    const Case cases[] = {
        {"InAMissingFolder", folder / "missing" / "state.json", "cannot create ", 2},
        {"AFolderInItsPlace", folder / "taken.json", "cannot replace it with ", 1},
    };
    // Made before the loop so that the second case finds a folder where its file should go.
    std::filesystem::create_directory(folder / "taken.json");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto machine = Topology::builtIn();
        ::testing::internal::CaptureStderr();
        machine->useStateFile(c.path.string());
        machine->setRevision(*machine->target("raid1.enc1.sepA"), "2.20");
        std::istringstream error(::testing::internal::GetCapturedStderr());
        // The revision in memory is kept even though it could not be saved.
        EXPECT_EQ(machine->revision(*machine->target("raid1.enc1.sepA")), "2.20");
        const std::string said =
            "simulated machine: the state file " + c.path.string() + " cannot be saved: " + c.reason;
        std::size_t lines = 0;
        for (std::string line; std::getline(error, line); ++lines)
        {
            // Each line must start with the message and its reason; further text may follow on the
            // same line.
            EXPECT_EQ(line.rfind(said, 0), 0u) << line;
        }
        EXPECT_EQ(lines, c.failedSaves);
    }
    // No temporary file is left behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "taken.json.tmp"));
    std::filesystem::remove_all(folder);
}

// Resets the process-wide state after each test: the installed simulation and the three variables,
// so a later test starts with no backend and nothing set.
class SimEnvironment : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Simulation::uninstall();
        TestSupport::setVariable(Simulation::TopologyVariable, std::nullopt);
        TestSupport::setVariable(Simulation::TimeScaleVariable, std::nullopt);
        TestSupport::setVariable(Simulation::StateVariable, std::nullopt);
    }
};

TEST_F(SimEnvironment, InstallsTheMachineTheEnvironmentNames)
{
    const std::string path = ::testing::TempDir() + "sim_env_topology.json";
    {
        // The JSON escapes decode to the same node path that the C++ literal opened below holds.
        std::ofstream(path) << R"({"timeScale": 250, "adapters": [{"id": "only", "kind": "csmiHba",
                                   "node": "\\\\?\\sim#only"}]})";
    }
    TestSupport::setVariable(Simulation::TopologyVariable, path);
    auto machine = Simulation::installFromEnvironment();
    // Removed at once, since the machine is built during installation and the file is not read
    // again.
    std::remove(path.c_str());
    EXPECT_EQ(machine->adapters().size(), 1u);
    EXPECT_DOUBLE_EQ(Platform::Clock::timeScale(), 250.0);
    // Opening the adapter's node through DeviceIo succeeds only because the installed backend
    // serves that path.
    auto opened = Platform::DeviceIo::open("\\\\?\\sim#only", Platform::DeviceAccess::ReadWrite);
    EXPECT_TRUE(opened.isOpen());
    Platform::DeviceIo::close(opened.handle);

    TestSupport::setVariable(Simulation::TimeScaleVariable, std::string("20"));
    TestSupport::setVariable(Simulation::TopologyVariable, std::nullopt);
    machine = Simulation::installFromEnvironment();
    // With no topology variable, the built-in machine with its two adapters is installed, and the
    // time-scale variable sets the scale.
    EXPECT_EQ(machine->adapters().size(), 2u); // the built-in machine
    EXPECT_DOUBLE_EQ(Platform::Clock::timeScale(), 20.0);

    TestSupport::setVariable(Simulation::TimeScaleVariable, std::string("fast"));
    // A time scale that is not a number makes installation throw.
    EXPECT_THROW(Simulation::installFromEnvironment(), TopologyError);
    // The form for a library's load leaves the reason behind the seam.
    EXPECT_FALSE(Simulation::tryInstallFromEnvironment());
    // The failed try leaves no backend installed and keeps the reason for later callers.
    EXPECT_EQ(Platform::DeviceIo::backend(), nullptr);
    const std::optional<std::string> reason = Platform::DeviceIo::unavailableReason();
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->find("EF_SIM_TIME_SCALE must be a number not below 0, not \"fast\""), std::string::npos)
        << *reason;
    TestSupport::setVariable(Simulation::TimeScaleVariable, std::nullopt);
    // A successful try clears the stored reason.
    EXPECT_TRUE(Simulation::tryInstallFromEnvironment());
    EXPECT_FALSE(Platform::DeviceIo::unavailableReason());
}

} // namespace
