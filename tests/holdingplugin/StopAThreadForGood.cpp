// The plug-in built for the simulated machine with one export more, for the
// tests of the end of the process: through it the host has a thread of the
// library stop for good where a thread may be stopped when the system ends
// the process, holding a lock that it never gives back.
//
// int efStopAThreadForGood(const char* where): "notes", in the middle of a
// change of the notes of what the load took (their lock held); "heap", inside
// the load's heap (its lock held through HeapLock). Returns 1 once the thread
// holds the lock, 0 when where is neither, or the thread could not start or
// did not take the lock within a bound only a broken run reaches.
#include "plugin/windows/LoadResources.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <cstring>

namespace
{

// Set by the thread once it holds the lock.
HANDLE g_stopped = nullptr;

// How long the export waits for the thread: only a broken run reaches it.
constexpr DWORD StopBoundMs = 60000;

[[noreturn]] void stopForGood()
{
    ::SetEvent(g_stopped);
    // The thread never runs again, as a thread the system stopped.
    for (;;)
    {
        ::SuspendThread(::GetCurrentThread());
    }
}

DWORD WINAPI stopInTheNotes(void*)
{
    LoadResources::stopWhileChangingNotes(stopForGood);
    return 0;
}

DWORD WINAPI stopInTheHeap(void* heap)
{
    ::HeapLock(heap);
    stopForGood();
}

} // namespace

extern "C" int efStopAThreadForGood(const char* where)
{
    LPTHREAD_START_ROUTINE start = nullptr;
    void* argument = nullptr;
    if (std::strcmp(where, "notes") == 0)
    {
        start = stopInTheNotes;
    }
    else if (std::strcmp(where, "heap") == 0)
    {
        start = stopInTheHeap;
        argument = LoadResources::heapOfLoad();
    }
    if (start == nullptr)
    {
        return 0;
    }
    g_stopped = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_stopped == nullptr || ::CreateThread(nullptr, 0, start, argument, 0, nullptr) == nullptr)
    {
        return 0;
    }
    // From here nothing may allocate from the load's heap, nor forget a
    // handle in the notes: the stopped thread holds their locks. The event's
    // and the thread's handles stay open.
    return ::WaitForSingleObject(g_stopped, StopBoundMs) == WAIT_OBJECT_0 ? 1 : 0;
}
