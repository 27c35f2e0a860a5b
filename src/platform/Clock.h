#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Platform
{

// The one clock of the system. Every sleep and every timeout goes through it.
//
// Time may run faster than wall time: with a scale of N, a sleep of t lasts
// t / N of wall time and the monotonic clock advances N times faster. With a
// scale of 0 a sleep returns at once while the monotonic clock still advances
// by the slept amount. The default is real time (scale 1).
class Clock
{
public:
    struct LocalTime
    {
        int year = 0;
        int month = 0; // 1 .. 12
        int day = 0;   // 1 .. 31
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        int weekday = 0; // 0 = Sunday
        int yearDay = 0; // 0 .. 365
    };

    static void sleepMs(std::uint64_t milliseconds);
    static void sleep(std::chrono::nanoseconds duration);
    // Waits, with the lock held by the caller, until `done` answers true
    // (checked whenever the condition is notified) or the time has passed:
    // true when done. The thread sleeps meanwhile, however fast the clock;
    // under scale 0 it polls, each poll advancing virtual time a little,
    // with the lock given up in between.
    static bool waitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                        std::chrono::nanoseconds timeout, const std::function<bool()>& done);

    // Monotonic virtual time since the process started.
    static std::chrono::nanoseconds monotonic();
    static std::uint64_t monotonicMs();

    // Local wall-clock time: the wall time at start plus the virtual time
    // elapsed since. Once the process ends where the system has stopped the
    // other threads (Process::aloneAtEnd) it takes no lock and allocates
    // nothing: the time is read by calendarAt, with the offset from UTC that
    // its latest conversion before found (localOffsetSeconds).
    static LocalTime localTime();
    // How far local time is ahead of UTC, in seconds, as the latest
    // conversion of localTime through the host's calendar found it; 0 before
    // the first.
    static std::int64_t localOffsetSeconds();
    // The calendar time of a moment given in seconds since the epoch, in a
    // zone `offsetSeconds` ahead of UTC (behind it when negative) all year
    // round, by the arithmetic of the calendar alone: no lock, no
    // allocation. The millisecond is 0.
    static LocalTime calendarAt(std::int64_t epochSeconds, std::int64_t offsetSeconds);
    // Seconds since the epoch of the same virtual wall clock.
    static std::int64_t epochSeconds();
    // The local calendar time of a moment given in seconds since the epoch
    // (a file's time, say); all zero when the system cannot give it.
    static LocalTime localTimeOf(std::int64_t epochSeconds);

    // The fastest scale: a million virtual seconds per wall second.
    static constexpr double MaxTimeScale = 1e6;

    static void setTimeScale(double scale);
    static double timeScale();
};

} // namespace Platform
