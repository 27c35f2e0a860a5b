/*
 * Checks that Common::time prints a std::tm as year, month, day, hour, minute and second joined by
 * colons, and that a default-built one holds the platform clock's local time.
 */
#include "common/Time.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{

TEST(Time, TextIsYearMonthDayHourMinuteSecondJoinedByColons)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from zero, so 118 and 6 print as 2018 and 07.
    local.tm_year = 118;
    local.tm_mon = 6;
    local.tm_mday = 30;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    EXPECT_EQ(Common::time(local).toString(), "2018:07:30:14:05:09");
}

TEST(Time, NowIsTheSystemClocksLocalTime)
{
    const Common::time now;
    const Platform::Clock::LocalTime clock = Platform::Clock::localTime();
    EXPECT_EQ(now.local().tm_year + 1900, clock.year);
    EXPECT_EQ(now.local().tm_mon + 1, clock.month);
    // Four year digits, five two-digit fields and five colons give 19 characters.
    EXPECT_EQ(now.toString().size(), 19u);
}

} // namespace
