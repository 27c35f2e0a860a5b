// Linux's timer slack of a thread, which only prctl reads: the clock's
// on-time wake-ups under a fast clock.
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <thread>

#include <sys/prctl.h>

namespace
{

// The operating system's wake-up slack of the calling thread.
unsigned long timerSlack()
{
    return static_cast<unsigned long>(::prctl(PR_GET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL));
}

// A wait under a fast clock asks the operating system to wake the thread on
// time (its lateness counts as many times over in virtual time); a short
// poll, and any sleep under real time, keep the thread's default slack. Each
// case runs on a thread of its own, whose slack starts at the default.
struct SlackCase
{
    const char* name;
    double scale;
    std::uint64_t sleepMs;
    bool tight;
};

void PrintTo(const SlackCase& c, std::ostream* out)
{
    *out << c.name;
}

class ClockWakeUps : public ::testing::TestWithParam<SlackCase>
{
protected:
    void TearDown() override { Platform::Clock::setTimeScale(1.0); }
};

TEST_P(ClockWakeUps, WaitsUnderAFastClockWakeOnTime)
{
    const SlackCase& c = GetParam();
    Platform::Clock::setTimeScale(c.scale);
    unsigned long before = 0;
    unsigned long after = 0;
    unsigned long afterRealTime = 0;
    std::thread sleeper(
        [&]
        {
            before = timerSlack();
            Platform::Clock::sleepMs(c.sleepMs);
            after = timerSlack();
            // Back under real time, a wait keeps the default slack again.
            Platform::Clock::setTimeScale(1.0);
            Platform::Clock::sleepMs(10);
            afterRealTime = timerSlack();
        });
    sleeper.join();
    EXPECT_GT(before, 1u);
    if (c.tight)
    {
        EXPECT_EQ(after, 1u);
    }
    else
    {
        EXPECT_EQ(after, before);
    }
    EXPECT_EQ(afterRealTime, before);
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockWakeUps,
                         ::testing::Values(SlackCase{"WaitUnderFastClock", 10000.0, 50, true},
                                           SlackCase{"PollUnderFastClock", 10000.0, 1, false},
                                           SlackCase{"WaitUnderRealTime", 1.0, 10, false},
                                           SlackCase{"WaitUnderScaleZero", 0.0, 50, false}),
                         [](const ::testing::TestParamInfo<SlackCase>& info) { return info.param.name; });
} // namespace
