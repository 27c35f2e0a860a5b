#include "common/LibraryCalls.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

// A sole call (the host's wrap-up) starts only once the call under way (an
// Install on another thread) has left.
TEST(LibraryCalls, SoleCallStartsOnceTheCallUnderWayHasLeft)
{
    std::mutex mutex;
    std::vector<std::string> order;
    const auto note = [&](const char* what)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        order.emplace_back(what);
    };
    auto call = std::make_unique<sys::LibraryCalls::Call>();
    std::atomic<bool> asked{false};
    std::thread sole(
        [&]
        {
            asked = true;
            const sys::LibraryCalls::SoleCall soleCall;
            note("sole call");
        });
    while (!asked)
    {
        Platform::Clock::sleepMs(1);
    }
    note("call leaves");
    call.reset();
    sole.join();
    EXPECT_EQ(order, (std::vector<std::string>{"call leaves", "sole call"}));
    // The sole call is over: calls go on.
    const sys::LibraryCalls::Call next;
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
    while (!sys::LibraryCalls::soleCallWaiting())
    {
        Platform::Clock::sleepMs(1);
    }
    {
        const sys::LibraryCalls::Call nested;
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
// otherwise; without calls it does not wait.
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

} // namespace
