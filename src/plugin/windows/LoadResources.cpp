// The load's own heap and its notes of storage indexes and handles (see
// LoadResources.h). Each wrapped function is what the linker puts in place of
// the name for everything linked into the library: the allocation functions
// under their own names, the system calls under the names of their import
// pointers (__imp_X), which the wrapper's pointer replaces.
#include "plugin/windows/LoadResources.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_set>

extern "C"
{
    void* __real_malloc(std::size_t size);
    void* __real_calloc(std::size_t count, std::size_t size);
    void* __real_realloc(void* block, std::size_t size);
    void __real_free(void* block);

    void* __wrap_malloc(std::size_t size);
    void* __wrap_calloc(std::size_t count, std::size_t size);
    void* __wrap_realloc(void* block, std::size_t size);
    void __wrap_free(void* block);

    using ThreadStart = unsigned(__stdcall*)(void*);

    // The system's functions behind the import pointers.
    extern DWORD(WINAPI* __real___imp_TlsAlloc)();
    extern BOOL(WINAPI* __real___imp_TlsFree)(DWORD);
    extern HANDLE(WINAPI* __real___imp_CreateEventA)(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR);
    extern HANDLE(WINAPI* __real___imp_CreateEventW)(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCWSTR);
    extern HANDLE(WINAPI* __real___imp_CreateSemaphoreA)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCSTR);
    extern HANDLE(WINAPI* __real___imp_CreateSemaphoreW)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);
    extern BOOL(WINAPI* __real___imp_DuplicateHandle)(HANDLE, HANDLE, HANDLE, LPHANDLE, DWORD, BOOL, DWORD);
    extern BOOL(WINAPI* __real___imp_CloseHandle)(HANDLE);
    extern void(WINAPI* __real___imp_InitializeCriticalSection)(LPCRITICAL_SECTION);
    extern void(WINAPI* __real___imp_DeleteCriticalSection)(LPCRITICAL_SECTION);
    extern std::uintptr_t(__cdecl* __real___imp__beginthreadex)(void*, unsigned, ThreadStart, void*, unsigned,
                                                                unsigned*);

    // The loader's own answer (ntdll): whether it has begun to detach the
    // libraries at the end of the process.
    BOOLEAN NTAPI RtlDllShutdownInProgress();
}

namespace
{

// Whether the process is ending: the system has stopped every other thread
// wherever it was and the loader detaches the libraries. What runs from then
// on (the C runtime's thread-storage callbacks, the library's detach) may
// find the notes' lock or the load's heap held for good by a stopped thread,
// and the process gives back everything anyway: the notes are left as they
// are and nothing is freed. Asked of the loader itself, since the C
// runtime's callbacks run before the library's detach and are told nothing
// of the reason.
bool processEnding()
{
    return RtlDllShutdownInProgress() != FALSE;
}

// --- The heap. Every block starts with a header of two words; the first is
// the block's address mixed with the load's cookie, which tells a block of
// this heap from one the C runtime made (strdup, _wgetcwd) that code of the
// library frees.
constexpr std::size_t HeaderSize = 16;

// Made at the first allocation. Nothing here may wait on the thread
// library, which allocates through these functions itself.
std::atomic<HANDLE> g_heap{nullptr};

HANDLE heap()
{
    HANDLE current = g_heap.load();
    if (current != nullptr)
    {
        return current;
    }
    HANDLE made = ::HeapCreate(0, 0, 0);
    if (made == nullptr)
    {
        return nullptr;
    }
    if (!g_heap.compare_exchange_strong(current, made))
    {
        // Another thread made it first.
        ::HeapDestroy(made);
        return current;
    }
    return made;
}

// The load's cookie: taken from its heap, never 0, so a zeroed word never
// matches.
std::uintptr_t cookie(HANDLE h)
{
    return ((reinterpret_cast<std::uintptr_t>(h) * 0x9E3779B97F4A7C15ULL) ^ 0x5A17C0DEULL) | 1U;
}

void* userBlock(HANDLE h, void* base)
{
    auto* words = static_cast<std::uintptr_t*>(base);
    void* user = static_cast<unsigned char*>(base) + HeaderSize;
    words[0] = reinterpret_cast<std::uintptr_t>(user) ^ cookie(h);
    words[1] = 0;
    return user;
}

// Whether the block is one of this heap's: its header names it.
bool ours(HANDLE h, const void* user)
{
    if (h == nullptr)
    {
        return false;
    }
    const auto* words =
        reinterpret_cast<const std::uintptr_t*>(static_cast<const unsigned char*>(user) - HeaderSize);
    return words[0] == (reinterpret_cast<std::uintptr_t>(user) ^ cookie(h));
}

void* baseOf(void* user)
{
    return static_cast<unsigned char*>(user) - HeaderSize;
}

void* allocate(std::size_t size, DWORD flags)
{
    HANDLE h = heap();
    if (h == nullptr || size > SIZE_MAX - HeaderSize)
    {
        errno = ENOMEM;
        return nullptr;
    }
    void* base = ::HeapAlloc(h, flags, size + HeaderSize);
    if (base == nullptr)
    {
        errno = ENOMEM;
        return nullptr;
    }
    return userBlock(h, base);
}

// --- The notes. They live on the heap and are never destroyed: handles are
// closed while the C runtime ends the library's static objects, after which
// giveBack() still reads them; the heap's end frees them.
SRWLOCK g_notesLock = SRWLOCK_INIT;

struct Notes
{
    std::unordered_set<HANDLE> handles;
    std::unordered_set<DWORD> indexes;
    // Critical sections: the system keeps a record of each on the process
    // heap until it is deleted.
    std::unordered_set<LPCRITICAL_SECTION> sections;
};

Notes* g_notes = nullptr;

// The notes, made at first use; null when memory is short.
Notes* notes()
{
    if (g_notes == nullptr)
    {
        g_notes = new (std::nothrow) Notes();
    }
    return g_notes;
}

// Changes the notes under their lock; a note that finds no memory is not
// made (the resource then stays after the unload, as it would without
// notes). Once the process is ending the notes are left alone.
template <class Change>
void changeNotes(Change change)
{
    if (processEnding())
    {
        return;
    }
    ::AcquireSRWLockExclusive(&g_notesLock);
    try
    {
        if (Notes* n = notes())
        {
            change(*n);
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    ::ReleaseSRWLockExclusive(&g_notesLock);
}

void note(HANDLE handle)
{
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
    {
        changeNotes([handle](Notes& n) { n.handles.insert(handle); });
    }
}

void forget(HANDLE handle)
{
    changeNotes([handle](Notes& n) { n.handles.erase(handle); });
}

bool isThisProcess(HANDLE process)
{
    return process == ::GetCurrentProcess() || ::GetProcessId(process) == ::GetCurrentProcessId();
}

// --- The wrappers of the system calls.
DWORD WINAPI tlsAlloc()
{
    const DWORD index = __real___imp_TlsAlloc();
    if (index != TLS_OUT_OF_INDEXES)
    {
        changeNotes([index](Notes& n) { n.indexes.insert(index); });
    }
    return index;
}

BOOL WINAPI tlsFree(DWORD index)
{
    changeNotes([index](Notes& n) { n.indexes.erase(index); });
    return __real___imp_TlsFree(index);
}

// A system call that makes a handle, its handle noted.
template <auto& Real, class... Arguments>
HANDLE WINAPI making(Arguments... arguments)
{
    HANDLE handle = Real(arguments...);
    note(handle);
    return handle;
}

BOOL WINAPI duplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target,
                            DWORD access, BOOL inherit, DWORD options)
{
    if ((options & DUPLICATE_CLOSE_SOURCE) != 0 && isThisProcess(sourceProcess))
    {
        // The source is closed whether or not the copy is made. It is
        // forgotten first, as closeHandle does: once the system has closed
        // it, another thread may be given the same value, whose note must
        // stay.
        forget(source);
    }
    const BOOL done =
        __real___imp_DuplicateHandle(sourceProcess, source, targetProcess, target, access, inherit, options);
    if (done && target != nullptr && isThisProcess(targetProcess))
    {
        note(*target);
    }
    return done;
}

BOOL WINAPI closeHandle(HANDLE handle)
{
    forget(handle);
    return __real___imp_CloseHandle(handle);
}

void WINAPI initializeCriticalSection(LPCRITICAL_SECTION section)
{
    __real___imp_InitializeCriticalSection(section);
    changeNotes([section](Notes& n) { n.sections.insert(section); });
}

void WINAPI deleteCriticalSection(LPCRITICAL_SECTION section)
{
    changeNotes([section](Notes& n) { n.sections.erase(section); });
    __real___imp_DeleteCriticalSection(section);
}

std::uintptr_t __cdecl beginThreadEx(void* security, unsigned stack, ThreadStart start, void* argument,
                                     unsigned flags, unsigned* id)
{
    const std::uintptr_t thread = __real___imp__beginthreadex(security, stack, start, argument, flags, id);
    note(reinterpret_cast<HANDLE>(thread));
    return thread;
}

} // namespace

extern "C"
{
    // The import pointers that the library's calls go through instead of
    // the system's.
    DWORD(WINAPI* __wrap___imp_TlsAlloc)() = tlsAlloc;
    BOOL(WINAPI* __wrap___imp_TlsFree)(DWORD) = tlsFree;
    HANDLE(WINAPI* __wrap___imp_CreateEventA)
    (LPSECURITY_ATTRIBUTES, BOOL, BOOL,
     LPCSTR) = making<__real___imp_CreateEventA, LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR>;
    HANDLE(WINAPI* __wrap___imp_CreateEventW)
    (LPSECURITY_ATTRIBUTES, BOOL, BOOL,
     LPCWSTR) = making<__real___imp_CreateEventW, LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCWSTR>;
    HANDLE(WINAPI* __wrap___imp_CreateSemaphoreA)
    (LPSECURITY_ATTRIBUTES, LONG, LONG,
     LPCSTR) = making<__real___imp_CreateSemaphoreA, LPSECURITY_ATTRIBUTES, LONG, LONG, LPCSTR>;
    HANDLE(WINAPI* __wrap___imp_CreateSemaphoreW)
    (LPSECURITY_ATTRIBUTES, LONG, LONG,
     LPCWSTR) = making<__real___imp_CreateSemaphoreW, LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR>;
    BOOL(WINAPI* __wrap___imp_DuplicateHandle)
    (HANDLE, HANDLE, HANDLE, LPHANDLE, DWORD, BOOL, DWORD) = duplicateHandle;
    BOOL(WINAPI* __wrap___imp_CloseHandle)(HANDLE) = closeHandle;
    void(WINAPI* __wrap___imp_InitializeCriticalSection)(LPCRITICAL_SECTION) = initializeCriticalSection;
    void(WINAPI* __wrap___imp_DeleteCriticalSection)(LPCRITICAL_SECTION) = deleteCriticalSection;
    std::uintptr_t(__cdecl* __wrap___imp__beginthreadex)(void*, unsigned, ThreadStart, void*, unsigned,
                                                         unsigned*) = beginThreadEx;

    void* __wrap_malloc(std::size_t size)
    {
        return allocate(size, 0);
    }

    void* __wrap_calloc(std::size_t count, std::size_t size)
    {
        if (size != 0 && count > SIZE_MAX / size)
        {
            errno = ENOMEM;
            return nullptr;
        }
        return allocate(count * size, HEAP_ZERO_MEMORY);
    }

    void* __wrap_realloc(void* block, std::size_t size)
    {
        if (block == nullptr)
        {
            return allocate(size, 0);
        }
        HANDLE h = g_heap.load();
        if (!ours(h, block))
        {
            return __real_realloc(block, size);
        }
        if (size == 0)
        {
            // As the C runtime's realloc: the block is freed.
            __wrap_free(block);
            return nullptr;
        }
        if (size > SIZE_MAX - HeaderSize)
        {
            errno = ENOMEM;
            return nullptr;
        }
        void* base = ::HeapReAlloc(h, 0, baseOf(block), size + HeaderSize);
        if (base == nullptr)
        {
            errno = ENOMEM;
            return nullptr;
        }
        return userBlock(h, base);
    }

    void __wrap_free(void* block)
    {
        // At the end of the process the block goes with it: the heap's lock
        // (this heap's or the C runtime's) may be held by a stopped thread.
        if (block == nullptr || processEnding())
        {
            return;
        }
        HANDLE h = g_heap.load();
        if (ours(h, block))
        {
            ::HeapFree(h, 0, baseOf(block));
            return;
        }
        __real_free(block);
    }
}

namespace LoadResources
{

void giveBack()
{
    ::AcquireSRWLockExclusive(&g_notesLock);
    Notes* n = g_notes;
    g_notes = nullptr;
    ::ReleaseSRWLockExclusive(&g_notesLock);
    if (n != nullptr)
    {
        for (const DWORD index : n->indexes)
        {
            __real___imp_TlsFree(index);
        }
        for (HANDLE handle : n->handles)
        {
            __real___imp_CloseHandle(handle);
        }
        // Before the heap goes: a section left lives in the load's memory
        // (a lock of the thread library's that was never destroyed).
        for (LPCRITICAL_SECTION section : n->sections)
        {
            __real___imp_DeleteCriticalSection(section);
        }
    }
    // The notes themselves go with the heap.
    HANDLE h = g_heap.exchange(nullptr);
    if (h != nullptr)
    {
        ::HeapDestroy(h);
    }
}

void stopWhileChangingNotes(void (*stop)())
{
    changeNotes([stop](Notes&) { stop(); });
}

void* heapOfLoad()
{
    return heap();
}

} // namespace LoadResources
