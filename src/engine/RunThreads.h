#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sys
{
class Thread;
}

// The engine's thread runner: starts a batch of threads and waits for them on
// the host's calling thread without ever blocking it for more than 250 ms, so
// that its window stays responsive.
namespace Device
{

// The longest single wait between two rounds of message dispatching.
constexpr std::uint32_t WaitSliceMs = 250;
// The further wait for threads still running when the budget is spent.
constexpr std::uint32_t SecondWaitMs = 500;

// Starts every thread in list order, then waits for each in slices of at most
// WaitSliceMs up to totalMs (each thread gets the whole budget), dispatching
// the thread's window messages after every slice in which the thread did not
// end; threads still running after that get one more wait of SecondWaitMs.
// Failures (a thread that cannot start, a run that failed) are written to the
// console printer with the run name. Nothing is stopped or destroyed here.
// Answers the number of threads that could not be started.
int runThreads(const std::vector<sys::Thread*>& threads, const std::string& name, std::uint32_t totalMs);

} // namespace Device

// Takes every message off the calling thread's queue and dispatches it when
// paint or timer messages are pending; false when a quit message was among
// them.
bool pumpMessages();
