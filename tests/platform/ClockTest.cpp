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

} // namespace
