#include "platform/Clock.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <limits>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace
{

class ClockScale : public ::testing::Test
{
protected:
    void TearDown() override { Platform::Clock::setTimeScale(1.0); }
};

TEST_F(ClockScale, ScaleZeroSleepsAdvanceVirtualTimeWithoutWaiting)
{
    Platform::Clock::setTimeScale(0.0);
    auto wallStart = std::chrono::steady_clock::now();
    auto virtualStart = Platform::Clock::monotonicMs();
    Platform::Clock::sleepMs(180000);
    Platform::Clock::sleepMs(20000);
    auto wallSpent = std::chrono::steady_clock::now() - wallStart;
    EXPECT_LT(wallSpent, std::chrono::seconds(1));
    EXPECT_GE(Platform::Clock::monotonicMs() - virtualStart, 200000u);
}

TEST_F(ClockScale, FastScaleShortensSleepsConsistently)
{
    Platform::Clock::setTimeScale(1000.0);
    auto wallStart = std::chrono::steady_clock::now();
    auto virtualStart = Platform::Clock::monotonicMs();
    Platform::Clock::sleepMs(2000);
    auto wallSpent = std::chrono::steady_clock::now() - wallStart;
    auto virtualSpent = Platform::Clock::monotonicMs() - virtualStart;
    EXPECT_LT(wallSpent, std::chrono::milliseconds(500));
    EXPECT_GE(virtualSpent, 2000u);
}

TEST_F(ClockScale, ChangingScaleKeepsTimeMonotonic)
{
    auto before = Platform::Clock::monotonic();
    Platform::Clock::setTimeScale(0.0);
    auto during = Platform::Clock::monotonic();
    Platform::Clock::setTimeScale(50.0);
    auto after = Platform::Clock::monotonic();
    EXPECT_LE(before, during);
    EXPECT_LE(during, after);
}

// A scale read from a topology file or the environment may be anything a
// double holds: the clock never runs backwards and a sleep still advances it.
TEST_F(ClockScale, ExtremeScalesKeepTimeMonotonicAndSleepsShort)
{
    const double scales[] = {
        1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -3.0, 1e9,
    };
    for (double scale : scales)
    {
        Platform::Clock::setTimeScale(scale);
        const double used = Platform::Clock::timeScale();
        EXPECT_TRUE(used >= 0.0 && used <= Platform::Clock::MaxTimeScale) << scale;
        auto wallStart = std::chrono::steady_clock::now();
        auto before = Platform::Clock::monotonic();
        Platform::Clock::sleepMs(1000);
        auto after = Platform::Clock::monotonic();
        EXPECT_LT(std::chrono::steady_clock::now() - wallStart, std::chrono::seconds(1)) << scale;
        EXPECT_GE(after - before, std::chrono::milliseconds(1000)) << scale;
        EXPECT_GE(Platform::Clock::localTime().year, 1970) << scale;
        EXPECT_GE(Platform::Clock::epochSeconds(), 0) << scale;
    }
}

TEST(SystemErrorText, KnownCodesHaveFixedTextsUnknownAreEmpty)
{
    EXPECT_EQ(Platform::SystemError::messageText(5), "Access is denied.\r\n");
    EXPECT_EQ(Platform::SystemError::messageText(170), "The requested resource is in use.\r\n");
    EXPECT_EQ(Platform::SystemError::messageText(0xDEAD), "");
}

#ifdef __linux__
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
#endif

} // namespace
