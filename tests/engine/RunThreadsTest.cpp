// The host thread's wait for the flash thread: slices of at most 250 ms with
// the thread's window messages dispatched between them.

#include "engine/RunThreads.h"

#include "common/ConsoleCapture.h"
#include "common/Thread.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace
{

// The window messages of the test's thread: kinds pending and a queue.
class ScriptedQueue : public Platform::MessageQueueBackend
{
public:
    std::uint32_t queueStatus(std::uint32_t kinds) override
    {
        int calls = 0;
        std::uint32_t status = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            calls = ++statusCalls;
            status = pending & kinds;
        }
        if (onStatus)
        {
            onStatus(calls);
        }
        return status;
    }
    std::optional<Platform::WindowMessage> peekAndRemove() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (messages.empty())
        {
            return std::nullopt;
        }
        Platform::WindowMessage message = messages.front();
        messages.pop_front();
        return message;
    }
    void translate(const Platform::WindowMessage&) override { ++translated; }
    void dispatch(const Platform::WindowMessage& message) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        dispatched.push_back(message.message);
    }

    std::mutex m_mutex;
    // Runs on the host's thread at every round of dispatching, with its
    // number (1 for the first).
    std::function<void(int)> onStatus;
    std::uint32_t pending = 0;
    std::deque<Platform::WindowMessage> messages;
    int statusCalls = 0;
    int translated = 0;
    std::vector<std::uint32_t> dispatched;
};

// A run of a given virtual length that may fail at its end.
class TimedRun : public sys::Thread
{
public:
    explicit TimedRun(std::uint64_t milliseconds, bool fails = false)
        : m_milliseconds(milliseconds), m_fails(fails)
    {
    }
    ~TimedRun() override
    {
        EXPECT_TRUE(TestSupport::eventually([this] { return !isRunning(); })) << "the run never ended";
    }

protected:
    void run() override
    {
        Platform::Clock::sleepMs(m_milliseconds);
        if (m_fails)
        {
            throw std::runtime_error("the run failed");
        }
    }

private:
    std::uint64_t m_milliseconds;
    bool m_fails;
};

// A run that goes on until it is released, whatever the clock says: the
// test decides in which slice it ends.
class GatedRun : public sys::Thread
{
public:
    ~GatedRun() override
    {
        release();
        EXPECT_TRUE(TestSupport::eventually([this] { return !isRunning(); })) << "the run never ended";
    }
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_condition.notify_all();
    }
    // Releases the run and returns once it has ended.
    void end()
    {
        release();
        EXPECT_TRUE(TestSupport::eventually([this] { return !isRunning(); })) << "the run never ended";
    }

protected:
    void run() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_released; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_released = false;
};

class RunThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scale = Platform::Clock::timeScale();
        // A tenth of wall time per virtual millisecond: slices and runs stay
        // far apart in wall time.
        Platform::Clock::setTimeScale(10);
        Platform::MessageQueue::installBackend(m_queue);
    }
    void TearDown() override
    {
        Platform::MessageQueue::installBackend(nullptr);
        Platform::Clock::setTimeScale(m_scale);
    }

    std::shared_ptr<ScriptedQueue> m_queue = std::make_shared<ScriptedQueue>();
    CommonTest::ConsoleCapture m_console;

private:
    double m_scale = 1;
};

constexpr std::uint32_t Paint = Platform::MessageQueue::QueuePaint;

struct SliceCase
{
    const char* name;
    // The round of dispatching at which the run ends (0: it ended before
    // the host's first wait; -1: it outlives the waits).
    int endsAtRound;
    std::uint32_t budgetMs;
    // Rounds of dispatching the host thread went through.
    int pumps;
    // The host's wait in virtual time.
    std::uint64_t waitedMs;
};

void PrintTo(const SliceCase& c, std::ostream* out)
{
    *out << c.name;
}

// The clock advances only by sleeps (scale 0), and the run ends at a round
// of dispatching the host's thread itself goes through: the slices, the
// rounds and the time waited do not depend on how fast the machine is.
class RunThreadsSliceTest : public RunThreadsTest, public ::testing::WithParamInterface<SliceCase>
{
protected:
    void SetUp() override
    {
        RunThreadsTest::SetUp();
        Platform::Clock::setTimeScale(0);
    }
};

TEST_P(RunThreadsSliceTest, DispatchesAfterEverySliceTheRunDidNotEnd)
{
    const SliceCase& c = GetParam();
    m_queue->pending = Paint;
    GatedRun run;
    if (c.endsAtRound == 0)
    {
        // A run that ended before the host waits for it.
        run.start();
        run.end();
    }
    m_queue->onStatus = [&](int round)
    {
        if (round == c.endsAtRound)
        {
            run.end();
        }
    };
    const std::uint64_t start = Platform::Clock::monotonicMs();
    EXPECT_EQ(Device::runThreads({&run}, "SEP Flash", c.budgetMs), 0);
    const std::uint64_t waited = Platform::Clock::monotonicMs() - start;
    m_queue->onStatus = nullptr;
    EXPECT_EQ(m_queue->statusCalls, c.pumps);
    // The host thread never waits past the budget and the second wait.
    EXPECT_EQ(waited, c.waitedMs);
    EXPECT_EQ(run.isRunning(), c.endsAtRound < 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunThreadsSliceTest,
                         ::testing::Values(SliceCase{"EndedBeforeTheFirstWait", 0, 3600000, 0, 0},
                                           SliceCase{"EndsInSecondSlice", 1, 3600000, 1, 250},
                                           SliceCase{"EndsInThirdSlice", 2, 3600000, 2, 500},
                                           SliceCase{"OutlivesBudget", -1, 1000, 4,
                                                     1000 + Device::SecondWaitMs}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunThreadsTest, DispatchesOnlyWhenPaintOrTimerMessagesWait)
{
    m_queue->messages = {{1, 0x0100, 0, 0}, {1, Platform::MessageQueue::QuitMessage, 0, 0}};
    m_queue->pending = 0x0001; // input only
    EXPECT_TRUE(pumpMessages());
    EXPECT_TRUE(m_queue->dispatched.empty());

    m_queue->pending = Platform::MessageQueue::QueueTimer;
    EXPECT_FALSE(pumpMessages());
    EXPECT_EQ(m_queue->dispatched, (std::vector<std::uint32_t>{0x0100, Platform::MessageQueue::QuitMessage}));
    EXPECT_EQ(m_queue->translated, 2);
    EXPECT_TRUE(pumpMessages());
}

// The failed run's budget is lifted: its failure reaches the first wait
// however long its thread waits for the processor.
TEST_F(RunThreadsTest, ReportsEmptyListsAndFailedRuns)
{
    Device::runThreads({}, "SEP Flash", 1000);
    TimedRun failing(10, true);
    Device::runThreads({&failing}, "SEP Flash", std::numeric_limits<std::uint32_t>::max());
    const std::string text = m_console.text();
    EXPECT_NE(text.find("runThreads: run: SEP Flash: empty thread list\n"), std::string::npos);
    EXPECT_NE(text.find("runThreads: first wait: SEP Flash: "), std::string::npos);
    EXPECT_NE(text.find("the run failed"), std::string::npos);
}

} // namespace
