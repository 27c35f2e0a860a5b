#include "platform/HostClock.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace Platform::HostClock
{

void setTightWakeUps(bool tight)
{
#ifdef __linux__
    // The timer slack: one nanosecond for wake-ups on time, 0 for the
    // thread's default again.
    thread_local bool current = false;
    if (tight != current)
    {
        if (::prctl(PR_SET_TIMERSLACK, tight ? 1UL : 0UL, 0UL, 0UL, 0UL) == 0)
        {
            current = tight;
        }
    }
#else
    (void)tight;
#endif
}

void endTightWakeUps()
{
    // The timer slack is each thread's own: the process holds nothing.
}

bool localCalendar(std::time_t seconds, std::tm& calendar)
{
    return ::localtime_r(&seconds, &calendar) != nullptr;
}

} // namespace Platform::HostClock
