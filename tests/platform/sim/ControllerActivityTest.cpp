// Background activity, hot-plug events, the active ROM image and soft resets
// of a simulated RAID controller, driven by the controller commands.
#include "SimTestSupport.h"

#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerActivity.h"
#include "platform/sim/Driver.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ciss = Io::CissPassThrough;

// One controller command without data: opcode and index word.
struct Command
{
    // The index word sent in the command block; flags such as the hot-plug flag are carried here.
    std::uint8_t opcode;
    std::uint32_t index;
};

// Every command is sent as a write with no data, and only the SCSI status is read back; a node is
// opened per send.
class SimControllerActivity : public ::testing::Test
{
protected:
    // Sends the command to the controller; answers its SCSI status.
    std::uint8_t send(const Command& command)
    {
        OpenNode node(*m_machine, m_machine->adapter("raid1")->nodePath);
        Bytes request = cissPassThrough(Address8{}, bmicCdb(true, command.opcode, command.index, 0),
                                        Ciss::DirectionNone, 0);
        EXPECT_TRUE(node.miniport(request).success);
        return Io::readU8(request, Ciss::ScsiStatus);
    }

    bool paused() const { return m_machine->backgroundActivityPaused(*m_machine->adapter("raid1")); }
    const ControllerActivity& activity() const { return m_machine->controllerActivity(); }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
};

constexpr Command Pause{Bmic::PauseBackgroundActivity, 0};
// The same pause, with the hot-plug events flag set in the index word.
constexpr Command PauseWithHotPlug{Bmic::PauseBackgroundActivity, Bmic::HotPlugEventsFlag};
constexpr Command Resume{Bmic::ResumeBackgroundActivity, 0};
constexpr Command ResumeWithHotPlug{Bmic::ResumeBackgroundActivity, Bmic::HotPlugEventsFlag};
constexpr Command SoftReset{Bmic::SoftReset, 0};

// The state expected after the commands have been sent in order.
struct ActivityCase
{
    const char* name;
    std::vector<Command> commands;
    bool paused;
    bool hotPlugEventsHeld;
};

void PrintTo(const ActivityCase& c, std::ostream* out)
{
    *out << c.name;
}

class SimActivitySequence : public SimControllerActivity, public ::testing::WithParamInterface<ActivityCase>
{
};

TEST_P(SimActivitySequence, LeavesBackgroundActivityAndHotPlugEventsAsTheFlagsSay)
{
    // Every command in a case must be accepted; a refusal stops the case before the state is
    // checked.
    for (const Command& command : GetParam().commands)
    {
        ASSERT_EQ(send(command), 0);
    }
    EXPECT_EQ(paused(), GetParam().paused);
    EXPECT_EQ(activity().hotPlugEventsHeld("raid1"), GetParam().hotPlugEventsHeld);
}

// Resume releases held hot-plug events only when it carries the flag itself, and a soft reset
// clears both the pause and the held events.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimActivitySequence,
    ::testing::Values(
        ActivityCase{"PauseAlone", {Pause}, true, false},
        ActivityCase{"PauseWithHotPlug", {PauseWithHotPlug}, true, true},
        ActivityCase{"ResumeWithHotPlugReleasesThem", {PauseWithHotPlug, ResumeWithHotPlug}, false, false},
        ActivityCase{"ResumeAloneKeepsThemHeld", {PauseWithHotPlug, Resume}, false, true},
        ActivityCase{"SoftResetRunsEverythingAgain", {PauseWithHotPlug, SoftReset}, false, false}),
    [](const ::testing::TestParamInfo<ActivityCase>& info) { return std::string(info.param.name); });

// Each fault refuses its opcode once. A refused pause changes neither state, and a refused toggle
// is not counted. A refused soft reset leaves an earlier successful pause in place and is not
// counted. Once that fault is spent, the next reset is accepted and counted.
TEST_F(SimControllerActivity, ARefusedCommandChangesNothing)
{
    m_machine->faults().add(
        Bmic::checkCondition("raid1", Bmic::PauseBackgroundActivity, 0x05, 0x24, 0x00, 1));
    m_machine->faults().add(Bmic::checkCondition("raid1", Bmic::ToggleActiveRom, 0x05, 0x24, 0x00, 1));
    m_machine->faults().add(Bmic::checkCondition("raid1", Bmic::SoftReset, 0x05, 0x24, 0x00, 1));
    ASSERT_EQ(send(PauseWithHotPlug), 0x02);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(activity().hotPlugEventsHeld("raid1"));
    ASSERT_EQ(send({Bmic::ToggleActiveRom, 0}), 0x02);
    EXPECT_EQ(activity().romToggles("raid1"), 0u);

    ASSERT_EQ(send(PauseWithHotPlug), 0);
    ASSERT_EQ(send(SoftReset), 0x02);
    EXPECT_TRUE(paused());
    EXPECT_EQ(activity().softResets("raid1"), 0u);
    ASSERT_EQ(send(SoftReset), 0);
    EXPECT_EQ(activity().softResets("raid1"), 1u);
}

// The active image alternates between 0 and 1 with each accepted toggle, a soft reset keeps it,
// and romToggles counts every accepted toggle.
TEST_F(SimControllerActivity, TheRomToggleSwitchesImagesAndASoftResetKeepsTheActiveOne)
{
    EXPECT_EQ(activity().activeRomImage("raid1"), 0u);
    ASSERT_EQ(send({Bmic::ToggleActiveRom, 0}), 0);
    EXPECT_EQ(activity().activeRomImage("raid1"), 1u);
    ASSERT_EQ(send(SoftReset), 0);
    EXPECT_EQ(activity().activeRomImage("raid1"), 1u);
    ASSERT_EQ(send({Bmic::ToggleActiveRom, 0}), 0);
    EXPECT_EQ(activity().activeRomImage("raid1"), 0u);
    EXPECT_EQ(activity().romToggles("raid1"), 2u);
}

TEST(SimControllerWithoutRecoveryRom, DoesNotKnowTheRomToggle)
{
    // With recoveryRom set to false the toggle is refused as an unknown opcode and nothing is
    // counted.
    const std::shared_ptr<Machine> machine = Topology::fromJson(
        R"({"adapters": [{"id": "raid1", "kind": "raidController", "recoveryRom": false}]})");
    OpenNode node(*machine, machine->adapter("raid1")->nodePath);
    Bytes request =
        cissPassThrough(Address8{}, bmicCdb(true, Bmic::ToggleActiveRom, 0, 0), Ciss::DirectionNone, 0);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(Io::readU8(request, Ciss::ScsiStatus), 0x02);
    EXPECT_EQ(request[Ciss::Sense + 2], 0x05);  // ILLEGAL REQUEST
    EXPECT_EQ(request[Ciss::Sense + 12], 0x20); // INVALID COMMAND OPERATION CODE
    EXPECT_EQ(machine->controllerActivity().romToggles("raid1"), 0u);
    // A recoveryRom value that is not a boolean makes the topology fail to load.
    EXPECT_THROW(
        Topology::fromJson(R"({"adapters": [{"id": "r", "kind": "raidController", "recoveryRom": 1}]})"),
        std::exception);
}

} // namespace
