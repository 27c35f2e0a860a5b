/*
 * Checks the synchronisation helpers: recursive locking, waiter counts and tryLock on
 * RecursiveProcessMutex, and ProcessMutex under contention. It also covers ThreadHandle and
 * ThreadGroup running Threadable bodies, the host's hold that releases thread starts in groups,
 * and Stopwatch against the platform clock's time scale. Tests that hold thread starts end the
 * hold through EndHold's destructor even if an assertion leaves the test early.
 */
#include "common/ProcessMutex.h"
#include "common/RecursiveProcessMutex.h"
#include "common/ScopedMutexLock.h"
#include "common/Stopwatch.h"
#include "common/ThreadGroup.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using namespace Common::Synchronization;

// The other thread is seen waiting (counted by the mutex) before the last
// unlock; the holder's own nested locks are never counted.
TEST(SynchronizationTest, RecursiveMutexBlocksOthersUntilTheLastUnlock)
{
    RecursiveProcessMutex mutex;
    std::atomic<bool> taken{false};
    mutex.lock();
    mutex.lock();
    mutex.lock();
    // The holder's three nested locks count no waiters.
    EXPECT_EQ(mutex.waiting(), 0u);
    std::thread other(
        [&]
        {
            ScopedMutexLock<RecursiveProcessMutex> lock(mutex);
            taken = true;
        });
    mutex.unlock();
    mutex.unlock();
    // Waits until the other thread either has the lock or is counted as waiting; one unlock still
    // remains, so the next check requires it to be waiting.
    EXPECT_TRUE(TestSupport::eventually([&] { return taken.load() || mutex.waiting() > 0; }));
    EXPECT_FALSE(taken);
    mutex.unlock();
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(mutex.waiting(), 0u);
}

TEST(SynchronizationTest, RecursiveMutexTryLockTakesOnlyWhatIsFreeOrHeld)
{
    RecursiveProcessMutex mutex;
    // Probes from a fresh thread and unlocks at once on success, so the test's own hold count is
    // left unchanged.
    auto takenElsewhere = [&]
    {
        bool taken = false;
        std::thread other(
            [&]
            {
                taken = mutex.tryLock();
                if (taken)
                {
                    mutex.unlock();
                }
            });
        other.join();
        return taken;
    };
    ASSERT_TRUE(mutex.tryLock());
    // The holder's tryLock adds a level, so two unlocks are needed before another thread can take
    // it.
    EXPECT_TRUE(mutex.tryLock()) << "the holder takes it again";
    mutex.unlock();
    EXPECT_FALSE(takenElsewhere()) << "still held once";
    mutex.unlock();
    EXPECT_TRUE(takenElsewhere());
}

TEST(SynchronizationTest, ProcessMutexSerialisesSections)
{
    ProcessMutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 1000; ++i)
                {
                    ScopedMutexLock<ProcessMutex> lock(mutex);
                    // counter is a plain int: it reaches 4 × 1000 = 4000 only if no two increments
                    // overlap.
                    ++counter;
                }
            });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(counter, 4000);
}

class CountingBody : public Threadable
{
public:
    void operator()() override { ++m_worked; }
    void onExit() override
    {
        // onExit runs after the work, on the same thread.
        m_exitedAfterWork = m_worked == 1;
    }
    std::atomic<int> m_worked{0};
    std::atomic<bool> m_exitedAfterWork{false};
};

TEST(SynchronizationTest, ThreadHandleRunsBodyThenExitAndEmptiesOnJoin)
{
    CountingBody body;
    // Constructing the handle starts the thread running body.
    ThreadHandle handle(body);
    ASSERT_TRUE(handle.hasThread());
    EXPECT_NE(handle.threadId(), 0u);
    handle.join();
    EXPECT_FALSE(handle.hasThread());
    EXPECT_TRUE(body.m_exitedAfterWork);
    // Joining again after the thread is gone returns at once.
    handle.join(); // empty: returns at once
}

TEST(SynchronizationTest, ThreadGroupBatch)
{
    std::vector<CountingBody> bodies(3);
    std::vector<ThreadHandle*> handles;
    {
        ThreadGroup group;
        for (auto& body : bodies)
        {
            handles.push_back(new ThreadHandle(body));
            group.add(handles.back());
        }
        // The same thread again replaces its entry.
        group.add(handles.front());
        EXPECT_EQ(group.size(), 3u);
        group.joinAll();
        for (auto* handle : handles)
        {
            EXPECT_FALSE(handle->hasThread());
        }
        // joinAll leaves the entries in place, and the group deletes these heap handles when it
        // ends.
        EXPECT_EQ(group.size(), 3u);
        // The group deletes the handles it still holds.
    }
    for (auto& body : bodies)
    {
        EXPECT_EQ(body.m_worked, 1);
    }
}

TEST(SynchronizationTest, ClearedGroupLeavesHandlesToTheirOwner)
{
    CountingBody body;
    ThreadHandle handle(body);
    {
        ThreadGroup group;
        group.add(&handle);
        group.joinAll();
        // After clear the group holds nothing to delete at its end, which matters because this
        // handle lives on the stack.
        group.clear();
        EXPECT_EQ(group.size(), 0u);
    }
    EXPECT_EQ(body.m_worked, 1);
}

// Lets go of any thread start the host still holds when the test ends.
struct EndHold
{
    // Zero counts and an empty bound let go of any remaining hold.
    ~EndHold() { Platform::Process::holdThreadStarts(0, 0, {}); }
};

TEST(SynchronizationTest, ThreadsTheHostHoldsRunTogetherOnceTheirGroupIsWhole)
{
    const EndHold endHold;
    // The bound only keeps a broken hold from hanging the test.
    Platform::Process::holdThreadStarts(3, 2, std::chrono::minutes(5));
    std::vector<CountingBody> bodies(3);
    ThreadHandle first(bodies[0]);
    EXPECT_NE(first.threadId(), 0u) << "a held thread has its id";
    // The first thread exists and has its id, but its body has not run while it waits for a
    // partner.
    EXPECT_EQ(bodies[0].m_worked, 0) << "held until a second thread waits";
    ThreadHandle second(bodies[1]);
    first.join();
    second.join();
    // threadStartGroups lists the sizes of the groups released so far.
    EXPECT_EQ(Platform::Process::threadStartGroups(), (std::vector<unsigned>{2}));
    // The last start of the count goes alone; the one after it is not held.
    ThreadHandle third(bodies[2]);
    third.join();
    EXPECT_EQ(Platform::Process::threadStartGroups(), (std::vector<unsigned>{2, 1}));
    CountingBody after;
    ThreadHandle fourth(after);
    fourth.join();
    EXPECT_EQ(Platform::Process::threadStartGroups(), (std::vector<unsigned>{2, 1}));
    for (const CountingBody& body : bodies)
    {
        EXPECT_EQ(body.m_worked, 1);
    }
}

TEST(SynchronizationTest, AHeldGroupStillShortWhenTheBoundPassesGoesAndEndsTheHold)
{
    const EndHold endHold;
    // The next 4 starts are held in groups of 2 with a 20 ms bound, so the lone first thread is
    // released once the bound passes, and the hold then ends.
    Platform::Process::holdThreadStarts(4, 2, std::chrono::milliseconds(20));
    CountingBody alone;
    ThreadHandle first(alone);
    first.join();
    EXPECT_EQ(alone.m_worked, 1);
    CountingBody after;
    ThreadHandle second(after);
    second.join();
    EXPECT_EQ(after.m_worked, 1);
    EXPECT_EQ(Platform::Process::threadStartGroups(), (std::vector<unsigned>{1})) << "nothing held after it";
}

// With scale 0 only sleeps move the clock, so the readings do not depend on
// how fast the machine runs the test.
TEST(SynchronizationTest, StopwatchFollowsTheMonotonicClock)
{
    // Scale 0 keeps running code from moving the clock.
    Platform::Clock::setTimeScale(0.0);
    Common::Stopwatch fresh;
    EXPECT_LT(fresh.elapsed(), 0.5f);

    Common::Stopwatch watch;
    Platform::Clock::sleepMs(1500);
    float elapsed = watch.elapsed();
    Platform::Clock::setTimeScale(1.0);
    EXPECT_GE(elapsed, 1.5f);
    // The 2.0 upper bound leaves room above the 1.5 s slept without depending on machine speed.
    EXPECT_LT(elapsed, 2.0f);
}

} // namespace
