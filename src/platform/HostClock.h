#pragma once

#include <ctime>

// What Platform::Clock asks of the operating system underneath; each
// operating system's folder (posix/, windows/) answers it.
namespace Platform::HostClock
{
// Asks that the calling thread's sleeps end on time (true) or with the
// system's default lateness (false). A refusal leaves the default: sleeps are
// late, never short.
void setTightWakeUps(bool tight);
// Gives back what tight wake-ups asked of the system for the whole process;
// the library's unload calls it, when no thread of the library runs.
void endTightWakeUps();
// The local calendar time of the seconds since the epoch; false when it
// cannot be had.
bool localCalendar(std::time_t seconds, std::tm& calendar);
} // namespace Platform::HostClock
