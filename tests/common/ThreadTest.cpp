#include "ConsoleCapture.h"

#include "common/DataTemplate.h"
#include "common/ExitException.h"
#include "common/Thread.h"
#include "platform/Clock.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace
{

// A thread whose run waits until released, then does what it was given.
class GatedThread : public sys::Thread
{
public:
    explicit GatedThread(std::function<void()> body = {}, LibraryHold hold = NoHold)
        : sys::Thread(hold), m_body(std::move(body))
    {
    }
    ~GatedThread() override
    {
        release();
        wait(60000);
    }

    void release() { m_released = true; }
    int runs() const { return m_runs; }

protected:
    void run() override
    {
        ++m_runs;
        while (!m_released)
        {
            Platform::Clock::sleepMs(1);
        }
        if (m_body)
        {
            m_body();
        }
    }

private:
    std::function<void()> m_body;
    std::atomic<bool> m_released{false};
    std::atomic<int> m_runs{0};
};

// A thread that holds the library it runs in (here the program, which needs
// no reference) is joined only when the object ends or starts again: the
// same states come from the end of its run.
const sys::Thread::LibraryHold Holds[] = {sys::Thread::NoHold, sys::Thread::HoldsLibrary};

TEST(ThreadTest, StartWaitStates)
{
    for (const sys::Thread::LibraryHold hold : Holds)
    {
        SCOPED_TRACE(hold);
        GatedThread thread({}, hold);
        EXPECT_EQ(thread.state(), sys::Thread::Idle);
        EXPECT_TRUE(thread.wait(0)) << "no thread yet";

        thread.start();
        EXPECT_TRUE(thread.isRunning());
        EXPECT_FALSE(thread.wait(0));
        thread.start(); // running: does nothing

        thread.release();
        ASSERT_TRUE(TestSupport::eventually([&thread] { return !thread.isRunning(); }));
        EXPECT_EQ(thread.state(), sys::Thread::Finished);
        thread.start(); // finished, not yet waited for: does nothing
        EXPECT_TRUE(thread.wait(60000));
        EXPECT_EQ(thread.state(), sys::Thread::Idle);
        EXPECT_TRUE(thread.wait(0));
        EXPECT_EQ(thread.runs(), 1);

        thread.start();
        EXPECT_TRUE(thread.wait(60000));
        EXPECT_EQ(thread.runs(), 2);
    }
}

TEST(ThreadTest, FailureOfTheRunReachesTheWaiter)
{
    struct Case
    {
        std::function<void()> body;
        const char* expected; // null: no failure
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("flash failed at 100% (%s)"); }, "3: flash failed at 100% (%s)"},
        {[] { throw 42; }, "3: Uncaught exception thrown by thread"},
        {[] { throw ExitException(); }, nullptr},
    };
    CommonTest::ConsoleCapture console;
    for (const sys::Thread::LibraryHold hold : Holds)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(hold);
            GatedThread thread(c.body, hold);
            thread.release();
            thread.start();
            if (c.expected == nullptr)
            {
                EXPECT_TRUE(thread.wait(60000));
                continue;
            }
            try
            {
                thread.wait(60000);
                ADD_FAILURE() << "no failure raised for " << c.expected;
            }
            catch (const error::DataTemplate<3>& e)
            {
                EXPECT_STREQ(e.what(), c.expected);
            }
            EXPECT_EQ(thread.state(), sys::Thread::Idle);
            // The failure is handed on once; a new run starts clean.
            EXPECT_TRUE(thread.wait(0));
        }
    }
    EXPECT_NE(console.text().find("3: flash failed at 100% (%s)\n"), std::string::npos);
}

TEST(ThreadTest, WaitTimesOutOnTheClock)
{
    Platform::Clock::setTimeScale(0.0);
    GatedThread thread;
    thread.start();
    auto before = Platform::Clock::monotonicMs();
    EXPECT_FALSE(thread.wait(250));
    EXPECT_GE(Platform::Clock::monotonicMs() - before, 250u);
    Platform::Clock::setTimeScale(1.0);
    thread.release();
    EXPECT_TRUE(thread.wait(60000));
}

TEST(ThreadTest, DestroyingARunningThreadWaitsForItsRun)
{
    // The run takes what it needs before it says it started, so it touches
    // nothing of the object while the object goes away.
    struct Slow : sys::Thread
    {
        std::atomic<bool>* started = nullptr;
        std::atomic<bool>* finished = nullptr;
        void run() override
        {
            std::atomic<bool>* done = finished;
            *started = true;
            Platform::Clock::sleepMs(50);
            *done = true;
        }
    };
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    {
        Slow thread;
        thread.started = &started;
        thread.finished = &finished;
        thread.start();
        ASSERT_TRUE(TestSupport::eventually([&started] { return started.load(); }));
    }
    EXPECT_TRUE(finished);
}

} // namespace
