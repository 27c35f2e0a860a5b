#include "platform/Clock.h"

#include "platform/HostClock.h"
#include "platform/Process.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

namespace Platform
{
namespace
{

using SteadyClock = std::chrono::steady_clock;

struct ClockState
{
    std::mutex mutex;
    double scale = 1.0;
    // Virtual time = m_virtualBase + (real now - m_realBase) * scale + m_skipped
    SteadyClock::time_point realBase = SteadyClock::now();
    std::chrono::nanoseconds virtualBase{0};
    std::chrono::nanoseconds skipped{0};
    std::chrono::system_clock::time_point wallAtStart = std::chrono::system_clock::now();
};

ClockState& state()
{
    static ClockState s;
    return s;
}

// A count of nanoseconds computed in double, held to what 64 bits can hold
// (a very fast or very slow scale must not overflow the conversion).
std::chrono::nanoseconds toNanoseconds(double count)
{
    constexpr double limit = 9.0e18;
    if (!(count < limit))
    {
        return std::chrono::nanoseconds(static_cast<std::int64_t>(limit));
    }
    if (count < 0.0)
    {
        return std::chrono::nanoseconds(0);
    }
    return std::chrono::nanoseconds(static_cast<std::int64_t>(count));
}

// The sum of two counts that are not negative, held at the largest count.
std::chrono::nanoseconds addHeld(std::chrono::nanoseconds a, std::chrono::nanoseconds b)
{
    return b > std::chrono::nanoseconds::max() - a ? std::chrono::nanoseconds::max() : a + b;
}

// The state's lock for a reading of it. Once the process has begun to end
// where the system has stopped every other thread, one of them may hold the
// lock for good; nothing changes the state any more then, and it is read
// past the lock.
class ReadingLock
{
public:
    explicit ReadingLock(ClockState& s) : m_lock(s.mutex, std::defer_lock)
    {
        if (Process::aloneAtEnd())
        {
            static_cast<void>(m_lock.try_lock());
            return;
        }
        m_lock.lock();
    }

private:
    std::unique_lock<std::mutex> m_lock;
};

std::chrono::nanoseconds virtualNowLocked(const ClockState& s)
{
    auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - s.realBase);
    auto scaled = toNanoseconds(static_cast<double>(real.count()) * s.scale);
    return addHeld(addHeld(s.virtualBase, scaled), s.skipped);
}

// The virtual wall clock: the wall time at start plus the virtual time,
// held at the latest time the system clock can hold.
std::chrono::system_clock::time_point wallNow()
{
    auto& s = state();
    const ReadingLock lock(s);
    const auto elapsed = std::chrono::duration_cast<std::chrono::system_clock::duration>(virtualNowLocked(s));
    const auto room = std::chrono::system_clock::time_point::max() - s.wallAtStart;
    return s.wallAtStart + std::min(elapsed, room);
}

// Under a clock faster than real time the operating system's wake-up delay
// counts as many times over in virtual time: by default a sleeping thread
// may be woken some 50 microseconds late (the timer slack), which at scale
// 1000 is 50 ms of virtual time, as long as a short mandated wait itself. A
// thread that sleeps for a wait (TightWakeUpFrom or longer) under a fast
// clock asks for wake-ups on time (a slack of one nanosecond); a shorter
// sleep is a poll, which its caller repeats anyway (woken on time it would
// only spin), and under real time or slower the default slack is kept. A
// sleep still never ends before its time: only its lateness shrinks.
constexpr std::chrono::milliseconds TightWakeUpFrom{10};

// How far local time is ahead of UTC, in seconds, as the latest conversion
// of Clock::localTime through the host's calendar found it; 0 before the
// first.
std::atomic<std::int64_t> g_localOffsetSeconds{0};

// The seconds since the epoch that the calendar time names when read as
// UTC: plain arithmetic of the calendar.
std::int64_t calendarSeconds(const Clock::LocalTime& local)
{
    using namespace std::chrono;
    const sys_days date = year{local.year} / local.month / local.day;
    return date.time_since_epoch() / seconds(1) + local.hour * 3600 + local.minute * 60 + local.second;
}

} // namespace

void Clock::sleep(std::chrono::nanoseconds duration)
{
    if (duration.count() <= 0)
    {
        std::this_thread::yield();
        return;
    }
    double scale;
    {
        auto& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        scale = s.scale;
        if (scale <= 0.0)
        {
            s.skipped = addHeld(s.skipped, duration);
            return;
        }
    }
    HostClock::setTightWakeUps(scale > 1.0 && duration >= TightWakeUpFrom);
    const auto wall = toNanoseconds(static_cast<double>(duration.count()) / scale);
    const auto until = addHeld(SteadyClock::now().time_since_epoch(), wall);
    std::this_thread::sleep_for(wall);
    // Some systems end a sleep early: one shorter than their timer's tick
    // at once, a longer one at its last whole tick. The rest is slept (or,
    // below a tick, yielded) again, so that a sleep never ends before its
    // time.
    for (auto now = SteadyClock::now().time_since_epoch(); now < until;
         now = SteadyClock::now().time_since_epoch())
    {
        std::this_thread::sleep_for(until - now);
    }
}

bool Clock::waitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                    std::chrono::nanoseconds timeout, const std::function<bool()>& done)
{
    // Under scale 0 only sleeps move virtual time: the wait moves it by this
    // much a poll.
    constexpr std::chrono::milliseconds PollStep{1};
    const auto deadline = addHeld(monotonic(), std::max(timeout, std::chrono::nanoseconds(0)));
    for (;;)
    {
        if (done())
        {
            return true;
        }
        const auto now = monotonic();
        if (now >= deadline)
        {
            return false;
        }
        const auto remaining = deadline - now;
        const double scale = timeScale();
        if (scale <= 0.0)
        {
            lock.unlock();
            sleep(std::min<std::chrono::nanoseconds>(remaining, PollStep));
            std::this_thread::yield();
            lock.lock();
            continue;
        }
        HostClock::setTightWakeUps(scale > 1.0 && remaining >= TightWakeUpFrom);
        // At least a microsecond of wall time: a wait of nothing would spin.
        condition.wait_for(lock, std::max(toNanoseconds(static_cast<double>(remaining.count()) / scale),
                                          std::chrono::nanoseconds(std::chrono::microseconds(1))));
    }
}

void Clock::sleepMs(std::uint64_t milliseconds)
{
    // A count of milliseconds beyond what nanoseconds hold sleeps for the
    // longest time there is.
    constexpr std::uint64_t longest = 9'000'000'000'000;
    sleep(std::chrono::milliseconds(std::min(milliseconds, longest)));
}

std::chrono::nanoseconds Clock::monotonic()
{
    auto& s = state();
    const ReadingLock lock(s);
    return virtualNowLocked(s);
}

std::uint64_t Clock::monotonicMs()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(monotonic()).count());
}

std::int64_t Clock::epochSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(wallNow().time_since_epoch()).count();
}

Clock::LocalTime Clock::localTime()
{
    const auto sinceEpoch = wallNow().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    LocalTime local;
    if (Process::aloneAtEnd())
    {
        // The host's calendar may take a lock of the C runtime, which a
        // stopped thread may hold for good: the offset the latest conversion
        // found is applied by arithmetic instead.
        local = calendarAt(seconds.count(), g_localOffsetSeconds.load());
    }
    else
    {
        local = localTimeOf(seconds.count());
        if (local.year != 0)
        {
            g_localOffsetSeconds = calendarSeconds(local) - seconds.count();
        }
    }
    local.millisecond =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count());
    return local;
}

std::int64_t Clock::localOffsetSeconds()
{
    return g_localOffsetSeconds.load();
}

Clock::LocalTime Clock::calendarAt(std::int64_t epochSeconds, std::int64_t offsetSeconds)
{
    using namespace std::chrono;
    const sys_seconds moment{seconds(epochSeconds + offsetSeconds)};
    const sys_days date = floor<days>(moment);
    const year_month_day calendar{date};
    const std::int64_t secondOfDay = (moment - date) / seconds(1);
    LocalTime local;
    local.year = static_cast<int>(calendar.year());
    local.month = static_cast<int>(static_cast<unsigned>(calendar.month()));
    local.day = static_cast<int>(static_cast<unsigned>(calendar.day()));
    local.hour = static_cast<int>(secondOfDay / 3600);
    local.minute = static_cast<int>(secondOfDay / 60 % 60);
    local.second = static_cast<int>(secondOfDay % 60);
    local.weekday = static_cast<int>(weekday{date}.c_encoding());
    local.yearDay = static_cast<int>((date - sys_days{calendar.year() / January / 1}).count());
    return local;
}

void Clock::setTimeScale(double scale)
{
    // Below 0, or not a number: sleeps return at once. Faster than the
    // fastest scale (infinity too) runs at the fastest scale.
    if (!(scale >= 0.0))
    {
        scale = 0.0;
    }
    scale = std::min(scale, MaxTimeScale);
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Rebase so that virtual time stays continuous across the change.
    s.virtualBase = virtualNowLocked(s);
    s.skipped = std::chrono::nanoseconds{0};
    s.realBase = SteadyClock::now();
    s.scale = scale;
}

double Clock::timeScale()
{
    auto& s = state();
    const ReadingLock lock(s);
    return s.scale;
}

Clock::LocalTime Clock::localTimeOf(std::int64_t epochSeconds)
{
    std::tm tm{};
    LocalTime local;
    if (HostClock::localCalendar(static_cast<std::time_t>(epochSeconds), tm))
    {
        local.year = tm.tm_year + 1900;
        local.month = tm.tm_mon + 1;
        local.day = tm.tm_mday;
        local.hour = tm.tm_hour;
        local.minute = tm.tm_min;
        local.second = tm.tm_sec;
        local.weekday = tm.tm_wday;
        local.yearDay = tm.tm_yday;
    }
    return local;
}

} // namespace Platform
