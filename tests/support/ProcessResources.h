#pragma once

#include <map>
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
    // The open handles by the type of their object (Windows: "Event",
    // "Semaphore", "Thread", ...); empty on POSIX, whose descriptors have no
    // such types.
    std::map<std::string, long> handlesByType;
    // The thread-specific keys (POSIX) or thread-storage indexes (Windows)
    // taken: it climbs while keys or indexes are made and never given back.
    // POSIX gives the lowest free key, which the system hands out lowest
    // first; Windows counts the indexes in use by taking every free one.
    long keysTaken = -1;
    // The process's resident memory, in KiB.
    long residentKiB = -1;
    // The blocks in use in every heap of the process and their bytes
    // (Windows; on POSIX the leak checker looks at the heap instead): printed
    // beside the counts, as the system's own blocks come and go.
    long heapBlocks = -1;
    long heapBytes = -1;
};

ProcessResources processResources();
// Whether the thread count is the program's own and settles when it is idle:
// on Windows the system keeps threads of its own in the process.
extern const bool processResourcesExact;

// The counts as one line: threads, descriptors (with the handles by type
// where there are any), the keys taken, the resident memory and the heaps'
// blocks in use.
std::string shown(const ProcessResources& resources);

// Whether the process holds the file open: POSIX looks among its
// descriptors, Windows asks to open it with no sharing (refused while any
// handle is open, in this or another process).
bool fileHeldOpen(const std::string& path);

} // namespace TestSupport
