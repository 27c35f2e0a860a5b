#include "platform/HostClock.h"

#include <atomic>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <timeapi.h>

namespace Platform::HostClock
{

void setTightWakeUps(bool tight)
{
    // The system timer's resolution is the process's: one millisecond from
    // the first thread that asks, kept until the process ends (the default
    // period, some 15.6 ms, would make every wait of a fast clock that much
    // late).
    static std::atomic<bool> fine{false};
    if (tight && !fine.exchange(true))
    {
        if (::timeBeginPeriod(1) != TIMERR_NOERROR)
        {
            fine = false;
        }
    }
}

bool localCalendar(std::time_t seconds, std::tm& calendar)
{
    return ::localtime_s(&calendar, &seconds) == 0;
}

} // namespace Platform::HostClock
