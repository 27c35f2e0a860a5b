// The loader runs the library's start function when it attaches the library
// (before any export can be called) and its end function when it detaches
// it: they are the entry point's attach and detach.
//
// The end function runs in two cases. When the host unloads the library, it
// runs first and the library's static objects are destroyed after it. When
// the process ends (exit()), the C library destroys the static objects of
// every library before any end function runs, while the library's other
// threads (a flash run, the host's Install waiting for it) still run on and
// use them. So the library's static objects are never handed to the C
// library: the library is linked with __cxa_atexit, where the C++ runtime
// registers each one's destructor, wrapped (-Wl,--wrap=__cxa_atexit), and
// the destructors are kept here. An unload runs them after the detach, as
// the C library would, and then the process-wide objects kept until the
// unload (sys::KeptUntilUnload); at the end of the process nothing is
// destroyed.
// Whether the process ends is told by a marker that the C library runs at
// exit before the end functions (on an unload it runs after, which is
// harmless): the entry point then gets a reserved value, as a detach at the
// end of a Windows process does.
#include "plugin/LibraryEntry.h"

#include "common/KeptUntilUnload.h"
#include "installer/ZyrInterface.h"
#include "platform/HostClock.h"
#include "platform/Process.h"

#include <atomic>
#include <mutex>
#include <new>

extern "C"
{
    // The C library's registration, which the wrapped name stands for.
    int __real___cxa_atexit(void (*destructor)(void*), void* object, void* library);
    int __wrap___cxa_atexit(void (*destructor)(void*), void* object, void* library);
    // The library's own handle in registrations.
    extern void* __dso_handle;
}

namespace
{

// One kept destructor, the latest first.
struct StaticDestructor
{
    void (*destructor)(void*);
    void* object;
    StaticDestructor* next;
};

// Constant-initialised and never destroyed themselves.
std::mutex g_destructorsMutex;
StaticDestructor* g_destructors = nullptr;
std::atomic<bool> g_processEnds{false};

void markProcessEnd(void*)
{
    g_processEnds = true;
}

// The kept destructors, the latest first, including those that running them
// registers.
void runStaticDestructors()
{
    for (;;)
    {
        StaticDestructor* entry = nullptr;
        {
            const std::lock_guard<std::mutex> lock(g_destructorsMutex);
            entry = g_destructors;
            if (entry == nullptr)
            {
                return;
            }
            g_destructors = entry->next;
        }
        entry->destructor(entry->object);
        delete entry;
    }
}

void* ownModule();

__attribute__((constructor)) void attachLibrary()
{
    __real___cxa_atexit(&markProcessEnd, nullptr, &__dso_handle);
    libraryEntryPoint(ownModule(), Zyr::ProcessAttach, nullptr);
}

__attribute__((destructor)) void detachLibrary()
{
    const bool processEnds = g_processEnds;
    libraryEntryPoint(ownModule(), Zyr::ProcessDetach, processEnds ? &g_processEnds : nullptr);
    if (!processEnds)
    {
        runStaticDestructors();
        // Last, the process-wide objects the library kept until now, and
        // what the clock asked of the system.
        sys::KeptUntilUnload::release();
        Platform::HostClock::endTightWakeUps();
    }
}

void* ownModule()
{
    return Platform::Process::moduleContaining(reinterpret_cast<const void*>(&attachLibrary));
}

} // namespace

int __wrap___cxa_atexit(void (*destructor)(void*), void* object, void*)
{
    auto* entry = new (std::nothrow) StaticDestructor{destructor, object, nullptr};
    if (entry == nullptr)
    {
        return -1;
    }
    const std::lock_guard<std::mutex> lock(g_destructorsMutex);
    entry->next = g_destructors;
    g_destructors = entry;
    return 0;
}
