#include "platform/HostClock.h"

#include <atomic>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <timeapi.h>

namespace Platform::HostClock
{
namespace
{

// Whether this load of the library holds a request for the one-millisecond
// system timer.
std::atomic<bool> g_fine{false};

} // namespace

void setTightWakeUps(bool tight)
{
    // The system timer's resolution is the process's: one millisecond from
    // the first thread that asks, kept until the library is unloaded (the
    // default period, some 15.6 ms, would make every wait of a fast clock
    // that much late).
    if (tight && !g_fine.exchange(true))
    {
        if (::timeBeginPeriod(1) != TIMERR_NOERROR)
        {
            g_fine = false;
        }
    }
}

void endTightWakeUps()
{
    // The system counts the requests of the process: each load that asked
    // gives its own back, or a host that loads the library again and again
    // piles them up.
    if (g_fine.exchange(false))
    {
        ::timeEndPeriod(1);
    }
}

bool localCalendar(std::time_t seconds, std::tm& calendar)
{
    return ::localtime_s(&calendar, &seconds) == 0;
}

} // namespace Platform::HostClock
