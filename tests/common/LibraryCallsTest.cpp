#include "common/LibraryCalls.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The host's calls run one at a time: a call of another thread, plain (a
// property asked while Install runs) or sole (the wrap-up), waits while a
// call is under way and goes once it has left.
TEST(LibraryCalls, ACallOfAnotherThreadWaitsUntilTheCallUnderWayHasLeft)
{
    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"plain call", [] { const sys::LibraryCalls::Call call; }},
        {"sole call", [] { const sys::LibraryCalls::SoleCall call; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto underWay = std::make_unique<sys::LibraryCalls::Call>();
        std::atomic<bool> ran{false};
        std::thread other(
            [&]
            {
                c.call();
                ran = true;
            });
        EXPECT_TRUE(TestSupport::eventually([&] { return ran || sys::LibraryCalls::callsWaiting() == 1; }));
        EXPECT_FALSE(ran) << "the call went ahead while another was under way";
        underWay.reset();
        other.join();
        EXPECT_TRUE(ran);
        EXPECT_EQ(sys::LibraryCalls::callsWaiting(), 0u);
    }
    // Nothing is under way: calls go on.
    const sys::LibraryCalls::Call next;
    EXPECT_FALSE(next.nested());
}

// Many threads calling at once: no two of their calls are ever under way
// together, and every call runs.
TEST(LibraryCalls, CallsOfManyThreadsRunOneAtATime)
{
    constexpr int Threads = 8;
    constexpr int CallsEach = 2000;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < Threads; ++thread)
    {
        threads.emplace_back(
            [&, thread]
            {
                for (int call = 0; call < CallsEach; ++call)
                {
                    // Every fifth a wrap-up.
                    std::optional<sys::LibraryCalls::Call> plain;
                    std::optional<sys::LibraryCalls::SoleCall> sole;
                    if ((thread + call) % 5 == 0)
                    {
                        sole.emplace();
                    }
                    else
                    {
                        plain.emplace();
                    }
                    if (++inside != 1)
                    {
                        ++overlaps;
                    }
                    std::this_thread::yield();
                    --inside;
                    ++done;
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(done, Threads * CallsEach);
}

// A host that calls again from inside a call on the same thread (a window
// message handed on by Install's wait) never waits for itself: a call there
// goes ahead while a sole call of another thread waits its turn, and a sole
// call there says it is nested instead of waiting. The call under way still
// holds the waiting sole call back until it leaves.
TEST(LibraryCalls, ACallInsideACallOnTheSameThreadNeverWaitsForItself)
{
    auto outer = std::make_unique<sys::LibraryCalls::Call>();
    std::atomic<bool> soleRan{false};
    std::thread sole(
        [&soleRan]
        {
            const sys::LibraryCalls::SoleCall soleCall;
            EXPECT_FALSE(soleCall.nested());
            soleRan = true;
        });
    // A sole call that went ahead instead of waiting fails below.
    EXPECT_TRUE(
        TestSupport::eventually([&soleRan] { return soleRan || sys::LibraryCalls::soleCallWaiting(); }));
    {
        const sys::LibraryCalls::Call nested;
        EXPECT_TRUE(nested.nested());
        const sys::LibraryCalls::SoleCall nestedSole;
        EXPECT_TRUE(nestedSole.nested());
    }
    EXPECT_FALSE(soleRan);
    EXPECT_TRUE(sys::LibraryCalls::soleCallWaiting());
    outer.reset();
    sole.join();
    EXPECT_TRUE(soleRan);
    EXPECT_FALSE(sys::LibraryCalls::soleCallWaiting());
}

// A thread that waits until no call is under way, to give its library
// reference back, stops waiting when a call claims the reference, and not
// otherwise; without calls its wait ends unclaimed.
TEST(LibraryCalls, ClaimEndsTheWaitForNoCall)
{
    bool claimed = false;
    EXPECT_FALSE(sys::LibraryCalls::waitUntilNoneOrClaimed(claimed));
    const sys::LibraryCalls::Call call;
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = sys::LibraryCalls::waitUntilNoneOrClaimed(claimed) ? 1 : 0; });
    sys::LibraryCalls::claim(claimed);
    waiter.join();
    EXPECT_EQ(result, 1);
}

// An exported function counts itself out a few instructions after its call
// has left. A thread that waits to give its library reference back waits for
// that too, while no call is under way; it ends when the function has
// counted itself out (unclaimed) or when a call claims the reference first.
TEST(LibraryCalls, TheWaitForNoCallHoldsWhileAnExportedFunctionIsAtWork)
{
    struct Case
    {
        const char* name;
        bool claim;
        int result;
    };
    const Case cases[] = {
        {"the function counts itself out", false, 0},
        {"a call claims the reference", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool claimed = false;
        auto frame = std::make_unique<sys::LibraryCalls::ExportFrame>();
        std::atomic<int> result{-1};
        std::thread waiter([&] { result = sys::LibraryCalls::waitUntilNoneOrClaimed(claimed) ? 1 : 0; });
        EXPECT_TRUE(TestSupport::eventually(
            [&result] { return result != -1 || sys::LibraryCalls::threadsWaitingForFrames() == 1; }));
        EXPECT_EQ(result, -1) << "the wait ended while an exported function was at work";
        if (c.claim)
        {
            sys::LibraryCalls::claim(claimed);
        }
        else
        {
            frame.reset();
        }
        waiter.join();
        frame.reset();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(sys::LibraryCalls::threadsWaitingForFrames(), 0u);
    }
}

// Once nothing is under way, the thread that gives the library's last
// reference back waits out a grace before it may. A call that comes during
// the grace starts the wait over once it has left, even one that has left
// again before the waiter looks, so that the grace is waited out whole after
// the last call's end; a claim ends the wait at once. The grace is lifted to
// an hour until the waiter is in it and then shortened: a grace started over
// is short, the first one lasts its hour.
TEST(LibraryCalls, ACallDuringTheGraceStartsTheWaitOver)
{
    struct Case
    {
        const char* name;
        std::function<void(bool& claimed)> during;
        int result;
    };
    const Case cases[] = {
        {"a plain call comes and goes", [](bool&) { const sys::LibraryCalls::Call call; }, 0},
        {"a sole call comes and goes", [](bool&) { const sys::LibraryCalls::SoleCall call; }, 0},
        {"a call claims the reference", [](bool& claimed) { sys::LibraryCalls::claim(claimed); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sys::LibraryCalls::setReturnGrace(std::chrono::hours(1));
        bool claimed = false;
        std::atomic<int> result{-1};
        std::thread waiter([&] { result = sys::LibraryCalls::waitUntilNoneOrClaimed(claimed) ? 1 : 0; });
        EXPECT_TRUE(TestSupport::eventually(
            [&result] { return result != -1 || sys::LibraryCalls::threadsInReturnGrace() == 1; }));
        EXPECT_EQ(result, -1) << "the wait ended before its grace did";
        sys::LibraryCalls::setReturnGrace(std::chrono::milliseconds(1));
        c.during(claimed);
        EXPECT_TRUE(TestSupport::eventually([&result] { return result != -1; }))
            << "the waiter kept the deadline of the grace it was in";
        // A waiter still in its first grace ends here, claimed.
        sys::LibraryCalls::claim(claimed);
        waiter.join();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(sys::LibraryCalls::threadsInReturnGrace(), 0u);
    }
    sys::LibraryCalls::setReturnGrace(sys::LibraryCalls::ReturnGrace);
}

} // namespace
