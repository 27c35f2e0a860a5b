#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What Platform::Process asks of the operating system underneath; each
// operating system's folder (posix/, windows/) answers it.
namespace Platform::HostProcess
{
// The calling thread's id: unique among live threads, a multiple of four.
std::uint32_t threadId();
// The running program's full path; empty when it cannot be had.
std::string executablePath();
// The arguments the program was started with, the program first.
std::vector<std::string> startArguments();
// The full path of the loaded library behind the handle; empty when it names
// none.
std::string modulePath(void* moduleHandle);
// The handle of the loaded library (or program) whose image holds the
// address; null when none does.
void* moduleContaining(const void* address);
// Whether the system has stopped every other thread of the process, wherever
// it was, before it tells the loaded libraries that the process ends.
bool otherThreadsStoppedAtEnd();
} // namespace Platform::HostProcess
