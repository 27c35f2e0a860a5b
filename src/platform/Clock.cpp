#include "platform/Clock.h"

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

std::chrono::nanoseconds virtualNowLocked(const ClockState& s)
{
    auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - s.realBase);
    auto scaled = std::chrono::nanoseconds(static_cast<std::int64_t>(static_cast<double>(real.count()) * s.scale));
    return s.virtualBase + scaled + s.skipped;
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
            s.skipped += duration;
            return;
        }
    }
    auto real = std::chrono::nanoseconds(static_cast<std::int64_t>(static_cast<double>(duration.count()) / scale));
    std::this_thread::sleep_for(real);
}

void Clock::sleepMs(std::uint64_t milliseconds)
{
    sleep(std::chrono::milliseconds(milliseconds));
}

std::chrono::nanoseconds Clock::monotonic()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return virtualNowLocked(s);
}

std::uint64_t Clock::monotonicMs()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(monotonic()).count());
}

std::int64_t Clock::epochSeconds()
{
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto wall = s.wallAtStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(virtualNowLocked(s));
    return std::chrono::duration_cast<std::chrono::seconds>(wall.time_since_epoch()).count();
}

Clock::LocalTime Clock::localTime()
{
    std::chrono::system_clock::time_point wall;
    {
        auto& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        wall = s.wallAtStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(virtualNowLocked(s));
    }
    auto sinceEpoch = wall.time_since_epoch();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
    std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.millisecond = static_cast<int>(millis.count());
    lt.weekday = tm.tm_wday;
    lt.yearDay = tm.tm_yday;
    return lt;
}

void Clock::setTimeScale(double scale)
{
    if (scale < 0.0)
    {
        scale = 0.0;
    }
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
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.scale;
}

} // namespace Platform
