/*
 * Exercises BMIC command execution in two ways. Against the simulated controller, check conditions
 * are injected with a time scale of zero, and the tests count sends, "BMIC COMMAND RETRY" log
 * lines and elapsed virtual time against RetryPauseMs to pin down the retry cap and the pause
 * rules. Against a scripted transport, the tests check which status, sense and error fields
 * execute records from the last send. That transport also records the sense buffer, timeout and
 * cache flags each send was offered, to show that every execute starts from a zeroed sense buffer
 * and the command's own settings.
 */
#include "ReadCommand.h"

#include "commands/BmicCommand.h"
#include "core/MemoryStream.h"
#include "core/vocabulary/StatusValues.h"
#include "platform/Clock.h"
#include "platform/SystemError.h"
#include "platform/sim/BmicHandlers.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Interface::SysMod::BMICDevice;
using Interface::SysMod::ConcreteBMICDevice;
using Interface::SysMod::Command::BMICRequest;
using Platform::Sim::BmicCall;
using Platform::Sim::CdbResult;
using Platform::Sim::DeviceKind;
using Platform::Sim::RequestKind;
namespace Bmic = Platform::Sim::Bmic;
using Bytes = std::vector<std::uint8_t>;

// The fixture's handler and every injected fault are keyed on this opcode, so they only affect the
// test's own command.
constexpr std::uint8_t Opcode = 0x42;

// A controller command that reads a small reply.
class ReadCommand : public CommandsTest::ReadCommand
{
public:
    ReadCommand() : CommandsTest::ReadCommand(Opcode) {}
};

// Counts exact, whole-line matches only; a line with extra text does not count.
std::size_t count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Retries against the simulated controller, in virtual time: a pause costs
// no wall time but advances the clock by its length.
class BmicRetry : public ::testing::Test
{
protected:
    // The default handler is registered first. Tests that register another handler for the same
    // opcode expect the later one to answer.
    BmicRetry()
    {
        Platform::Clock::setTimeScale(0.0);
        // The controller answers the test's command with a zero-filled reply.
        m_sim.machine().handlers().addBmic(DeviceKind::RaidController, Opcode,
                                           [](const BmicCall&) { return CdbResult::good(Bytes(64, 0)); });
    }
    // Restores real time so later tests that pause are not left running in virtual time.
    ~BmicRetry() override { Platform::Clock::setTimeScale(1.0); }

    struct Run
    {
        bool ok = false;
        std::size_t sends = 0;
        std::size_t retryLines = 0;
        std::uint64_t elapsedMs = 0;
    };

    // A new controller is built for every run, so nothing cached in a device carries over. The
    // request log is cleared first, so sends counts only this run; log lines are captured only
    // while this call is active.
    Run execute(ReadCommand& command)
    {
        ConcreteBMICDevice controller(m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER"),
                                      32, 128);
        m_sim.machine().log().clear();
        CoreTest::LogLines log(0x1);
        Run run;
        const std::uint64_t start = Platform::Clock::monotonicMs();
        run.ok = command.execute(controller);
        run.elapsedMs = Platform::Clock::monotonicMs() - start;
        run.sends = m_sim.machine().log().entries(RequestKind::Bmic, "raid1").size();
        run.retryLines = count(log.lines(), "BMIC COMMAND RETRY");
        return run;
    }

    // Faults accumulate on the machine until cleared, so a test that arms more than one sees all
    // of them.
    void arm(const Platform::Sim::Fault& fault) { m_sim.machine().faults().add(fault); }

    SysModTest::SimulatedMachine m_sim;
};

// A count of -1 makes every send fail. 61 sends are one first send plus 60 retries. Only the 60
// resends are preceded by a pause, so the elapsed time is at least 60 pauses and less than 61. The
// recorded status, sense key and ASC are those of the final failing send.
TEST_F(BmicRetry, UnitAttentionOnEverySendEndsAtTheCapWithoutAPauseAfterTheLast)
{
    arm(Bmic::unitAttention("raid1", Opcode, -1));
    ReadCommand command;
    const Run run = execute(command);

    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.sends, 61u);
    // A pause, and its log line, only before a resend.
    EXPECT_EQ(run.retryLines, 60u);
    EXPECT_GE(run.elapsedMs, 60u * BmicCommand::RetryPauseMs);
    EXPECT_LT(run.elapsedMs, 61u * BmicCommand::RetryPauseMs);
    EXPECT_TRUE(command.completed());
    EXPECT_EQ(command.scsiStatus(), 2);
    EXPECT_EQ(command.senseKey(), 6);
    EXPECT_EQ(command.asc(), 0x29);
}

TEST_F(BmicRetry, APassingConditionThatClearsEndsWithTheOutcomeOfTheLastSend)
{
    // A count of 2 fails the first two sends. The third reaches the later handler, whose
    // 0x5A-filled reply must replace anything from the failed sends.
    arm(Bmic::unitAttention("raid1", Opcode, 2));
    m_sim.machine().handlers().addBmic(DeviceKind::RaidController, Opcode,
                                       [](const BmicCall&) { return CdbResult::good(Bytes(64, 0x5A)); });
    ReadCommand command;
    const Run run = execute(command);

    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.sends, 3u);
    EXPECT_EQ(run.retryLines, 2u);
    EXPECT_GE(run.elapsedMs, 2u * BmicCommand::RetryPauseMs);
    EXPECT_LT(run.elapsedMs, 3u * BmicCommand::RetryPauseMs);
    EXPECT_EQ(command.scsiStatus(), 0);
    EXPECT_EQ(command.senseKey(), 0);
    EXPECT_EQ(command.m_reply, Bytes(64, 0x5A));
}

// The expected cases retry sense key 6 with ASC 0x3F, and ASC 0x04 under sense key 2 or 5. Key 2
// with 0x3A, key 3 with 0x04 and key 5 with 0x24 are not retried, and their check condition is the
// recorded outcome.
TEST_F(BmicRetry, OnlyUnitAttentionAndUnitsBecomingReadyAreRetried)
{
    struct Case
    {
        std::uint8_t senseKey;
        std::uint8_t asc;
        std::size_t sends;
    };
    // Each condition answers twice, then the controller answers cleanly.
    for (const Case c : {Case{0x06, 0x3F, 3}, Case{0x02, 0x04, 3}, Case{0x05, 0x04, 3}, Case{0x02, 0x3A, 1},
                         Case{0x03, 0x04, 1}, Case{0x05, 0x24, 1}})
    {
        SCOPED_TRACE(testing::Message() << "sense key " << int(c.senseKey) << " ASC " << int(c.asc));
        // A case that is not retried uses only one of its two armed answers, so the faults are
        // cleared to stop that leftover failing the next case's first send.
        m_sim.machine().faults().clear();
        arm(Bmic::checkCondition("raid1", Opcode, c.senseKey, c.asc, 0x00, 2));
        ReadCommand command;
        const Run run = execute(command);
        EXPECT_EQ(run.sends, c.sends);
        EXPECT_EQ(run.ok, c.sends > 1);
        if (c.sends == 1)
        {
            EXPECT_EQ(command.senseKey(), c.senseKey);
            EXPECT_EQ(command.asc(), c.asc);
        }
    }
}

// With a limit of zero, the first failure is final: no pause is taken and no retry line is logged.
TEST_F(BmicRetry, ALimitOfZeroSendsOnceAndLogsNothing)
{
    arm(Bmic::unitAttention("raid1", Opcode, -1));
    ReadCommand command;
    command.setRetryLimit(0);
    const Run run = execute(command);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.sends, 1u);
    EXPECT_EQ(run.retryLines, 0u);
    EXPECT_LT(run.elapsedMs, BmicCommand::RetryPauseMs);
}

// Only the controller's command status differs between runs. Statuses 2 and 3 still count as
// success and 4 as failure, and the status is recorded as given either way, while the SCSI status
// stays 0.
TEST_F(BmicRetry, TheControllersCommandStatusDecides)
{
    for (const std::uint16_t status : {2, 3, 4})
    {
        m_sim.machine().handlers().addBmic(DeviceKind::RaidController, Opcode,
                                           [status](const BmicCall&)
                                           {
                                               CdbResult result = CdbResult::good(Bytes(64, 0));
                                               result.commandStatus = status;
                                               return result;
                                           });
        ReadCommand command;
        EXPECT_EQ(execute(command).ok, status != 4) << status;
        EXPECT_EQ(command.commandStatus(), status);
        EXPECT_EQ(command.scsiStatus(), 0);
    }
}

// A scripted transport for the completions the simulated controller does not
// produce.
class ScriptedBmicDevice : public BMICDevice
{
public:
    // One scripted completion. The sense length defaults to the number of sense bytes given, and
    // untouched returns the result without writing any field of the request.
    struct Answer
    {
        bool result = true;
        std::uint32_t lowLevelError = 0;
        std::uint16_t commandStatus = 0;
        std::uint8_t scsiStatus = 0;
        Bytes sense;
        std::optional<std::uint32_t> senseLength; // default: the sense bytes given
        bool untouched = false;                   // answers without writing anything
    };

    // Answers are consumed front first; once the queue is empty, every send gets a default Answer:
    // success with every status zero and no sense.
    std::deque<Answer> answers;
    std::vector<bool> offeredCleanSense;
    std::vector<std::uint32_t> timeouts;
    std::vector<std::pair<bool, bool>> cacheFlags;

    std::uint16_t maxLogicalDevices() override { return 32; }
    std::uint16_t maxPhysicalDevices() override { return 128; }
    bool send(BMICRequest& request, bool noCacheLookup, bool noCacheStore) override
    {
        // Records whether the sense buffer offered was exactly SenseBufferSize bytes, had its
        // length set to that size, and was all zero.
        offeredCleanSense.push_back(request.m_sense.size() == BmicCommand::SenseBufferSize &&
                                    request.m_senseLength == BmicCommand::SenseBufferSize &&
                                    std::all_of(request.m_sense.begin(), request.m_sense.end(),
                                                [](std::uint8_t b) { return b == 0; }));
        timeouts.push_back(request.m_timeout);
        cacheFlags.emplace_back(noCacheLookup, noCacheStore);
        const Answer answer = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty())
        {
            answers.pop_front();
        }
        if (answer.untouched)
        {
            return answer.result;
        }
        request.m_lowLevelError = answer.lowLevelError;
        request.m_commandStatus = answer.commandStatus;
        request.m_scsiStatus = answer.scsiStatus;
        // Scripted sense longer than the offered buffer is cut to the buffer's size.
        std::copy_n(answer.sense.begin(), std::min(answer.sense.size(), request.m_sense.size()),
                    request.m_sense.begin());
        // The reported length may differ from the bytes copied. The one-sense-byte case copies 18
        // bytes but reports 1, and a sense key is then expected to read as 0.
        request.m_senseLength = answer.senseLength.value_or(static_cast<std::uint32_t>(answer.sense.size()));
        return answer.result;
    }
    // Reply lengths are neither remembered nor reported by this transport.
    std::uint32_t replyLength(const BMICRequest&) override { return 0; }
    void setReplyLength(const BMICRequest&, std::uint32_t) override {}
};

// Builds fixed-format sense: response code 0x70, the key in byte 2, additional length 10 in byte 7
// (so 8 + 10 = 18 bytes), ASC in byte 12 and ASCQ in byte 13.
Bytes fixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq)
{
    Bytes sense(18, 0);
    sense[0] = 0x70;
    sense[2] = key;
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

TEST(BmicCompletion, TheRecordFollowsTheLastSend)
{
    using Answer = ScriptedBmicDevice::Answer;
    struct Case
    {
        const char* what;
        Answer answer;
        bool ok;
        bool completed;
        std::uint32_t lowLevel;
        std::uint8_t senseKey;
        const char* text;
    };
    const Bytes sense = fixedSense(0x05, 0x20, 0x01);
    const Case cases[] = {
        {"clean", Answer{}, true, true, 0, 0, ATTR_VALUE_STATUS_SUCCESS},
        {"transport error", Answer{false, 2, 0, 0, {}, {}}, false, false, 2, 0,
         ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
        // Nothing reached the controller and nothing says why: a failure,
        // never a success with an unfilled reply.
        {"silent failure", Answer{false, 0, 0, 0, {}, {}}, false, false, Platform::SystemError::IoDevice, 0,
         ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
        {"check condition", Answer{false, 0, 1, 2, sense, {}}, false, true, 0, 5, ATTR_VALUE_STATUS_FAILURE},
        {"check condition, one sense byte", Answer{false, 0, 1, 2, sense, 1}, false, true, 0, 0,
         ATTR_VALUE_STATUS_FAILURE},
        {"command status 2 with a sense", Answer{false, 0, 2, 2, sense, {}}, true, true, 0, 5,
         ATTR_VALUE_STATUS_SUCCESS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedBmicDevice device;
        device.answers.push_back(c.answer);
        ReadCommand command;
        EXPECT_EQ(command.execute(device), c.ok);
        EXPECT_EQ(command.completed(), c.completed);
        EXPECT_EQ(command.lowLevelStatus(), c.lowLevel);
        EXPECT_EQ(command.senseKey(), c.senseKey);
        EXPECT_STREQ(command.statusText(), c.text);
        // The sense buffer is expected to be released after execute, so sense fields must be read
        // from what the command recorded rather than from the request.
        EXPECT_TRUE(command.request().m_sense.empty()); // the buffer lived for the call only
    }
}

// Four executes on one command. The first fails with ASC 0x24. The second gets a default clean
// answer, and ASC and command status must drop back to 0. The third fails again, and the fourth is
// refused without any field written; it must not show the third run's status values.
TEST(BmicCompletion, EveryExecuteStartsAfreshWithTheCommandsSettings)
{
    ScriptedBmicDevice device;
    device.answers.push_back({true, 0, 1, 2, fixedSense(0x05, 0x24, 0), {}});
    ReadCommand command;
    command.setTimeout(90);
    command.setNoCacheLookup(true);
    EXPECT_FALSE(command.execute(device));
    EXPECT_EQ(command.asc(), 0x24);

    command.setNoCacheStore(true);
    EXPECT_TRUE(command.execute(device));
    EXPECT_EQ(command.asc(), 0);
    EXPECT_EQ(command.commandStatus(), 0);

    // A transport that refuses without writing anything: nothing of the
    // earlier runs shows.
    device.answers.push_back({true, 0, 1, 2, fixedSense(0x05, 0x24, 0), {}});
    EXPECT_FALSE(command.execute(device));
    ScriptedBmicDevice::Answer silent;
    silent.result = false;
    silent.untouched = true;
    device.answers.push_back(silent);
    EXPECT_FALSE(command.execute(device));
    EXPECT_EQ(command.scsiStatus(), 0);
    EXPECT_EQ(command.commandStatus(), 0);
    EXPECT_STREQ(command.statusText(), ATTR_VALUE_STATUS_COMMUNICATION_ERROR);
    // Every send, including those after failures, was offered a zeroed, full-size sense buffer and
    // the timeout of 90. The cache flags follow the command's setters at the time of each execute.
    EXPECT_EQ(device.offeredCleanSense, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(device.timeouts, (std::vector<std::uint32_t>{90, 90, 90, 90}));
    EXPECT_EQ(device.cacheFlags.front(), (std::pair<bool, bool>{true, false}));
    EXPECT_EQ(device.cacheFlags.back(), (std::pair<bool, bool>{true, true}));
}

} // namespace
