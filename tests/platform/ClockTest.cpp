#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/SystemError.h"
#include "support/Variables.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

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

// How far the C library's local time is ahead of UTC at the moment, in
// seconds.
std::int64_t localOffsetSeconds(std::time_t moment)
{
    const std::tm local = *std::localtime(&moment);
    const std::tm utc = *std::gmtime(&moment);
    // At most a day apart, across a year's end too.
    int days = local.tm_yday - utc.tm_yday;
    if (local.tm_year != utc.tm_year)
    {
        days = local.tm_year > utc.tm_year ? 1 : -1;
    }
    return days * 86400 + (local.tm_hour - utc.tm_hour) * 3600 + (local.tm_min - utc.tm_min) * 60 +
           (local.tm_sec - utc.tm_sec);
}

// A zone three and a half hours behind UTC all year round: an offset with a
// half hour in it.
constexpr const char* HalfHourZone = "XYZ+3:30";
constexpr std::int64_t HalfHourZoneOffset = -(3 * 3600 + 30 * 60);

// A zone, as the TZ variable names it, and how far it is ahead of UTC all
// year round, in seconds.
struct Zone
{
    const char* tz;
    std::int64_t offset;
};

// Each zone's offset differs from the one before it: an offset left from
// the reading before does not pass for the next zone's.
const Zone Zones[] = {
    {"UTC0", 0},
    {HalfHourZone, HalfHourZoneOffset},
    {"ABC-5:45", 5 * 3600 + 45 * 60},
};

// A local midnight that begins a day after a calendar's turn, as seconds
// since the epoch of the same midnight in UTC.
struct CalendarTurn
{
    const char* name;
    std::int64_t utcMidnight;
};

const CalendarTurn CalendarTurns[] = {
    {"2039-05-01, after a month of 30 days", 2187820800},
    {"2040-01-01, after a year of 365 days", 2208988800},
    {"2040-02-29, a leap day", 2214086400},
    {"2040-03-01, after a leap day", 2214172800},
    {"2041-01-01, after a year of 366 days", 2240611200},
    {"2100-03-01, after a February of 28 days in a century's year", 4107542400},
};

// The fields of a calendar time, in this order: year, month, day, hour,
// minute, second, weekday (0 = Sunday), day of the year (0 = January 1).
using CalendarFields = std::array<int, 8>;

CalendarFields fieldsOf(const Platform::Clock::LocalTime& time)
{
    return {time.year, time.month, time.day, time.hour, time.minute, time.second, time.weekday, time.yearDay};
}

CalendarFields fieldsOf(const std::tm& time)
{
    return {time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour,
            time.tm_min,         time.tm_sec,     time.tm_wday, time.tm_yday};
}

// The C library's UTC calendar of the moment moved by the offset.
CalendarFields utcCalendarOf(std::int64_t epochSeconds, std::int64_t offset)
{
    const std::time_t shifted = static_cast<std::time_t>(epochSeconds + offset);
    return fieldsOf(*std::gmtime(&shifted));
}

// The last second before each calendar turn's local midnight in a zone
// `offset` ahead of UTC, and the midnight itself, each with its name.
std::vector<std::pair<std::string, std::int64_t>> momentsAroundTheTurns(std::int64_t offset)
{
    std::vector<std::pair<std::string, std::int64_t>> moments;
    for (const CalendarTurn& turn : CalendarTurns)
    {
        const std::int64_t localMidnight = turn.utcMidnight - offset;
        for (const std::int64_t moment : {localMidnight - 1, localMidnight})
        {
            moments.emplace_back(std::string(turn.name) + ", at " + std::to_string(moment), moment);
        }
    }
    return moments;
}

// On either side of each calendar turn's local midnight in each zone, the
// calendar's arithmetic gives the C library's UTC calendar of the moment
// moved by the zone's offset.
TEST(ClockCalendar, AtTurnsOfTheCalendarMatchesUtcMovedByTheOffset)
{
    for (const Zone& zone : Zones)
    {
        for (const auto& [name, moment] : momentsAroundTheTurns(zone.offset))
        {
            SCOPED_TRACE(std::string(zone.tz) + ", " + name);
            EXPECT_EQ(fieldsOf(Platform::Clock::calendarAt(moment, zone.offset)),
                      utcCalendarOf(moment, zone.offset));
        }
    }
}

// Moments whose local time is before 1970, with their calendar written out
// (the C library of some systems gives none before 1970).
struct EarlyMoment
{
    const char* name;
    std::int64_t epochSeconds;
    std::int64_t offset;
    CalendarFields calendar;
};

const EarlyMoment EarlyMoments[] = {
    {"the epoch, 3:30 behind UTC", 0, HalfHourZoneOffset, {1969, 12, 31, 20, 30, 0, 3, 364}},
    {"the last second before 1970 in UTC", -1, 0, {1969, 12, 31, 23, 59, 59, 3, 364}},
    {"the last second of 1900-02-28, 3:30 behind UTC",
     -2203878601,
     HalfHourZoneOffset,
     {1900, 2, 28, 23, 59, 59, 3, 58}},
    {"1900-03-01, after a February of 28 days in a century's year, 3:30 behind UTC",
     -2203878600,
     HalfHourZoneOffset,
     {1900, 3, 1, 0, 0, 0, 4, 59}},
};

TEST(ClockCalendar, BeforeTheEpochFollowsTheCalendar)
{
    for (const EarlyMoment& early : EarlyMoments)
    {
        SCOPED_TRACE(early.name);
        EXPECT_EQ(fieldsOf(Platform::Clock::calendarAt(early.epochSeconds, early.offset)), early.calendar);
    }
}

// An ordinary reading of local time records its zone's offset, with which
// the calendar's arithmetic gives the C library's local time on either side
// of each calendar turn.
TEST(ClockCalendar, OrdinaryReadingRecordsTheOffsetOfItsZone)
{
    for (const Zone& zone : Zones)
    {
        SCOPED_TRACE(zone.tz);
        {
            const TestSupport::ScopedVariable tz("TZ", std::string(zone.tz));
            tzset();
            static_cast<void>(Platform::Clock::localTime());
            const std::int64_t offset = Platform::Clock::localOffsetSeconds();
            EXPECT_EQ(offset, zone.offset);
            for (const auto& [name, moment] : momentsAroundTheTurns(zone.offset))
            {
                SCOPED_TRACE(name);
                const std::time_t local = static_cast<std::time_t>(moment);
                EXPECT_EQ(fieldsOf(Platform::Clock::calendarAt(moment, offset)),
                          fieldsOf(*std::localtime(&local)));
            }
        }
        tzset();
    }
}

// The problems of the clock's local time at the moment it reads, against the
// C library's UTC calendar of that moment moved by the offset.
std::string localTimeProblems(const char* name, std::int64_t offset)
{
    const std::int64_t seconds = Platform::Clock::epochSeconds();
    const CalendarFields got = fieldsOf(Platform::Clock::localTime());
    const CalendarFields want = utcCalendarOf(seconds, offset);
    if (got == want)
    {
        return std::string();
    }
    std::string problem = std::string(name) + " at " + std::to_string(seconds) + ": got";
    for (const int value : got)
    {
        problem += " " + std::to_string(value);
    }
    problem += ", expected";
    for (const int value : want)
    {
        problem += " " + std::to_string(value);
    }
    return problem + "\n";
}

// Local time at the end of the process, read on either side of calendar
// turns in a zone with a half hour in its offset: where the system has
// stopped the other threads the clock converts by its own arithmetic from
// the offset an ordinary conversion found, elsewhere as ever. Runs in a
// process of its own, since the end of a process cannot be undone: exits
// with 0 when every reading matches the C library's, else 1 with the
// readings on standard error.
[[noreturn]] void readLocalTimeAcrossCalendarTurnsAtTheEnd()
{
    TestSupport::setVariable("TZ", std::string(HalfHourZone));
    tzset();
    // Only sleeps move the clock: each reading is of the moment the test
    // reads too.
    Platform::Clock::setTimeScale(0.0);
    const std::int64_t offset = localOffsetSeconds(static_cast<std::time_t>(Platform::Clock::epochSeconds()));
    // The ordinary conversion before the end.
    std::string problems = localTimeProblems("before the end", offset);
    Platform::Process::beginEnd();
    for (const CalendarTurn& turn : CalendarTurns)
    {
        const std::int64_t localMidnight = turn.utcMidnight - offset;
        Platform::Clock::sleep(std::chrono::seconds(localMidnight - 1 - Platform::Clock::epochSeconds()));
        problems += localTimeProblems(turn.name, offset);
        Platform::Clock::sleep(std::chrono::seconds(1));
        if (Platform::Clock::epochSeconds() != localMidnight)
        {
            problems += std::string(turn.name) + ": the clock did not reach the local midnight\n";
        }
        problems += localTimeProblems(turn.name, offset);
    }
    if (!problems.empty())
    {
        std::fputs(problems.c_str(), stderr);
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(ClockAtTheEnd, LocalTimeFollowsTheCalendar)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(readLocalTimeAcrossCalendarTurnsAtTheEnd(), ::testing::ExitedWithCode(0), "");
}

TEST(SystemErrorText, KnownCodesHaveFixedTextsUnknownAreEmpty)
{
    EXPECT_EQ(Platform::SystemError::messageText(5), "Access is denied.\r\n");
    EXPECT_EQ(Platform::SystemError::messageText(170), "The requested resource is in use.\r\n");
    EXPECT_EQ(Platform::SystemError::messageText(0xDEAD), "");
}

} // namespace
