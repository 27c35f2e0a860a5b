/*
 * Tests deviceIoControlWithRetry against the fake driver using virtual time. Busy replies are
 * retried with growing waits, any other error fails at once, success clears the error, and an
 * optional data span goes to the driver beside the request. The fixture sets the time scale to
 * zero, so each sleep advances the clock instantly. The waits are then measured from the times the
 * fake records with each control.
 */
#include "platform/Clock.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/DeviceIoControl.h"
#include "sysmod/FakeStorageDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using Platform::SystemError::AccessDenied;
using Platform::SystemError::Busy;

class IoControlRetry : public ::testing::Test
{
protected:
    // Virtual time only: every sleep returns at once and advances the clock.
    void SetUp() override { Platform::Clock::setTimeScale(0.0); }
    // Real time is restored so that later tests wait normally.
    void TearDown() override { Platform::Clock::setTimeScale(1.0); }

    // Gaps between consecutive controls, in whole seconds of virtual time.
    std::vector<std::uint64_t> gapsInSeconds() const
    {
        std::vector<std::uint64_t> gaps;
        const auto& calls = m_scope.driver().m_calls;
        for (std::size_t i = 1; i < calls.size(); ++i)
        {
            // Adding 500 ms rounds to the nearest second: a 1999 ms gap gives 2, and a 1400 ms gap
            // gives 1.
            gaps.push_back((calls[i].timeMs - calls[i - 1].timeMs + 500) / 1000);
        }
        return gaps;
    }

    bool send(std::uint32_t& error)
    {
        // The fake ignores the handle and control code, so any values work here.
        std::array<std::uint8_t, 4> buffer{};
        std::uint32_t bytes = 0;
        return deviceIoControlWithRetry(1, 0x1234, buffer, bytes, error, DefaultIoControlTries);
    }

    SysModTest::FakeDriverScope m_scope;
};

TEST_F(IoControlRetry, BusyDeviceThatNeverFreesUpCostsTenControls)
{
    // Twenty Busy replies outnumber the allowed tries, so the script never runs dry before the
    // retries stop.
    m_scope.driver().replyError(Busy, 20);
    std::uint32_t error = 0;
    EXPECT_FALSE(send(error));
    EXPECT_EQ(error, Busy);
    EXPECT_EQ(m_scope.driver().m_calls.size(), 10u);
    // Ten controls leave nine gaps. They double from 1 s to 8 s and then stay at 10 s.
    EXPECT_EQ(gapsInSeconds(), (std::vector<std::uint64_t>{1, 2, 4, 8, 10, 10, 10, 10, 10}));
}

TEST_F(IoControlRetry, BusyThenFreeSucceedsWithTheErrorCleared)
{
    // Three Busy replies followed by a success: the fourth control succeeds after waits of 1, 2
    // and 4 s.
    m_scope.driver().replyError(Busy, 3);
    m_scope.driver().replyOk();
    // The error starts at 99 to show that success writes 0.
    std::uint32_t error = 99;
    EXPECT_TRUE(send(error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(gapsInSeconds(), (std::vector<std::uint64_t>{1, 2, 4}));
}

TEST_F(IoControlRetry, AnyOtherErrorFailsAtOnce)
{
    for (std::uint32_t code :
         {AccessDenied, Platform::SystemError::InvalidParameter, Platform::SystemError::IoDevice})
    {
        // Each code gets a fresh nested fake with its own call log. It gives the fixture's fake
        // back when the iteration ends.
        SysModTest::FakeDriverScope scope;
        scope.driver().replyError(code);
        // With virtual time, any backoff sleep would move the clock by its full length. Under 100
        // ms elapsed therefore proves that no wait happened.
        auto before = Platform::Clock::monotonicMs();
        std::array<std::uint8_t, 4> buffer{};
        std::uint32_t bytes = 0;
        std::uint32_t error = 0;
        EXPECT_FALSE(deviceIoControlWithRetry(1, 0x1234, buffer, bytes, error, DefaultIoControlTries));
        EXPECT_EQ(error, code);
        EXPECT_EQ(scope.driver().m_calls.size(), 1u);
        EXPECT_LT(Platform::Clock::monotonicMs() - before, 100u) << "no sleep after error " << code;
    }
}

TEST_F(IoControlRetry, DataBufferTravelsBesideTheRequest)
{
    std::array<std::uint8_t, 88> record{};
    std::array<std::uint8_t, 512> data{};
    std::uint32_t bytes = 0;
    std::uint32_t error = 0;
    // The reply writes into the data span. Seeing 0x42 in the caller's array shows that the span
    // reached the driver rather than a copy.
    m_scope.driver().replyOk([](std::span<std::uint8_t>, std::span<std::uint8_t> d) { d[0] = 0x42; });
    EXPECT_TRUE(deviceIoControlWithRetry(1, Platform::StorageIo::IoctlCode::ScsiPassThroughDirect, record,
                                         bytes, error, DefaultIoControlTries, data));
    EXPECT_EQ(m_scope.driver().m_calls[0].data.size(), 512u);
    EXPECT_EQ(data[0], 0x42);
}

} // namespace
