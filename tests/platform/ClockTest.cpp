#include "platform/Clock.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <limits>

namespace
{

class ClockScale : public ::testing::Test
{
protected:
    void TearDown() override { Platform::Clock::setTimeScale(1.0); }
};

// Far beyond what any of these sleeps takes in wall time, however slow or
// loaded the machine: only a sleep that is not shortened reaches it.
constexpr std::chrono::minutes WallLimit{1};
// Ten times the limit: a sleep this long that ends within the limit was
// shortened.
constexpr std::chrono::minutes LongSleep{10};

// A sleep seen from the wall clock and from the virtual clock, each read
// before and after it (the virtual readings inside the wall readings).
struct SleepSeen
{
    std::chrono::nanoseconds wall;
    std::chrono::nanoseconds virtualTime;
};

SleepSeen sleepSeen(std::chrono::nanoseconds duration)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const auto virtualStart = Platform::Clock::monotonic();
    Platform::Clock::sleep(duration);
    const auto virtualEnd = Platform::Clock::monotonic();
    const auto wallEnd = std::chrono::steady_clock::now();
    return {wallEnd - wallStart, virtualEnd - virtualStart};
}

// With scale 0 a sleep returns at once and still moves virtual time by what
// it sleeps.
TEST_F(ClockScale, ScaleZeroSleepsAdvanceVirtualTimeWithoutWaiting)
{
    Platform::Clock::setTimeScale(0.0);
    const SleepSeen first = sleepSeen(LongSleep - std::chrono::minutes(2));
    const SleepSeen second = sleepSeen(std::chrono::minutes(2));
    EXPECT_LT(first.wall + second.wall, WallLimit);
    EXPECT_GE(first.virtualTime + second.virtualTime, LongSleep);
}

// Under a fast scale virtual time is wall time times the scale: what a
// sleep spends of it is at least the sleep and at most the wall time seen
// around it times the scale (give or take the nanosecond each reading
// rounds away), so the sleep lasted at least its share of wall time, and it
// ends within the limit (0.6 s of wall time at scale 1000).
TEST_F(ClockScale, FastScaleShortensSleepsConsistently)
{
    for (const double scale : {1000.0, Platform::Clock::MaxTimeScale})
    {
        SCOPED_TRACE(scale);
        Platform::Clock::setTimeScale(scale);
        const SleepSeen seen = sleepSeen(LongSleep);
        EXPECT_GE(seen.virtualTime, LongSleep);
        EXPECT_LE(static_cast<double>(seen.virtualTime.count()),
                  static_cast<double>(seen.wall.count()) * scale + 2.0);
        EXPECT_LT(seen.wall, WallLimit);
    }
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
// double holds: the scale used is 0 or the fastest, the clock never runs
// backwards, and a sleep still advances it and ends within the limit.
TEST_F(ClockScale, ExtremeScalesKeepTimeMonotonicAndSleepsShort)
{
    const double scales[] = {
        1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -3.0, 1e9,
    };
    for (double scale : scales)
    {
        SCOPED_TRACE(scale);
        Platform::Clock::setTimeScale(scale);
        const double used = Platform::Clock::timeScale();
        EXPECT_TRUE(used == 0.0 || used == Platform::Clock::MaxTimeScale) << used;
        const SleepSeen seen = sleepSeen(LongSleep);
        EXPECT_LT(seen.wall, WallLimit);
        EXPECT_GE(seen.virtualTime, LongSleep);
        EXPECT_GE(Platform::Clock::localTime().year, 1970);
        EXPECT_GE(Platform::Clock::epochSeconds(), 0);
    }
}

TEST(SystemErrorText, KnownCodesHaveFixedTextsUnknownAreEmpty)
{
    EXPECT_EQ(Platform::SystemError::messageText(5), "Access is denied.\r\n");
    EXPECT_EQ(Platform::SystemError::messageText(170), "The requested resource is in use.\r\n");
    EXPECT_EQ(Platform::SystemError::messageText(0xDEAD), "");
}

} // namespace
