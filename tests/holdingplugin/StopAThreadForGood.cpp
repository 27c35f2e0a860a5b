// The plug-in built for the simulated machine with one export more, for the
// tests of the end of the process: through it the host has a thread of the
// library stop for good where a thread may be stopped when the system ends
// the process, holding a lock that it never gives back.
//
// int efStopAThreadForGood(const char* where): "notes", in the middle of a
// change of the notes of what the load took (their lock held); "heap", inside
// the load's heap (its lock held through HeapLock). Returns 1 once the thread
// holds the lock, 0 when where is neither or the thread could not start.
#include "plugin/windows/LoadResources.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <atomic>
#include <cstring>

namespace
{

std::atomic<bool> g_stopped{false};

[[noreturn]] void stopForGood()
{
    g_stopped = true;
    for (;;)
    {
        ::Sleep(INFINITE);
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
    HANDLE thread = ::CreateThread(nullptr, 0, start, argument, 0, nullptr);
    if (thread == nullptr)
    {
        return 0;
    }
    // Nothing here may allocate from the load's heap any more, nor forget a
    // handle in the notes: the stopped thread holds their locks. The thread's
    // handle stays open.
    while (!g_stopped)
    {
        ::Sleep(1);
    }
    return 1;
}
