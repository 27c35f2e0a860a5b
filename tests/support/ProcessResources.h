#pragma once

#include <string>

namespace TestSupport
{

// What this process holds of the system's per-process resources, for tests
// that load and unload a library many times: -1 where the system has no such
// count or it cannot be read.
struct ProcessResources
{
    // Threads of the process.
    long threads = -1;
    // Open file descriptors (POSIX) or handles (Windows).
    long descriptors = -1;
    // The lowest free thread-specific key (POSIX): it climbs while keys are
    // made and never deleted.
    long lowestFreeKey = -1;
};

ProcessResources processResources();
// Whether the counts are the program's own and settle when it is idle: on
// Windows the system keeps threads and handles of its own in the process.
extern const bool processResourcesExact;

// Whether the process holds the file open: POSIX looks among its
// descriptors, Windows asks to open it with no sharing (refused while any
// handle is open, in this or another process).
bool fileHeldOpen(const std::string& path);

} // namespace TestSupport
