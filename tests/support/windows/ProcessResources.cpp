#include "support/ProcessResources.h"

#include "platform/windows/WideText.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <vector>

namespace TestSupport
{

const bool processResourcesExact = false;

namespace
{

long threadCount()
{
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
    {
        return -1;
    }
    const DWORD self = ::GetCurrentProcessId();
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    long threads = 0;
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
    {
        threads += entry.th32OwnerProcessID == self ? 1 : 0;
    }
    ::CloseHandle(snapshot);
    return threads;
}

using QueryObject = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);

// The type name of an open handle's object, as the system's object query
// gives it; "unknown" when it cannot be read.
std::string typeOf(HANDLE handle, QueryObject query)
{
    // The record and the name's characters after it.
    alignas(PUBLIC_OBJECT_TYPE_INFORMATION) unsigned char buffer[1024] = {};
    ULONG returned = 0;
    if (query == nullptr || query(handle, ObjectTypeInformation, buffer, sizeof(buffer), &returned) < 0)
    {
        return "unknown";
    }
    const auto* information = reinterpret_cast<const PUBLIC_OBJECT_TYPE_INFORMATION*>(buffer);
    const UNICODE_STRING& name = information->TypeName;
    const auto* begin = reinterpret_cast<const unsigned char*>(name.Buffer);
    if (begin < buffer || begin + name.Length > buffer + sizeof(buffer))
    {
        return "unknown";
    }
    return Platform::WideText::toUtf8(std::wstring(name.Buffer, name.Length / sizeof(wchar_t)));
}

// The open handles by type. The process's handle count is not enough (Wine
// answers 0), so every handle value is probed: the system hands out the
// lowest free values first, so the probe ends after a long run of values
// that name no handle.
void countHandles(ProcessResources& resources)
{
    constexpr std::uintptr_t Step = 4;
    constexpr std::uintptr_t FreeRunEnd = 4096;
    const auto query = reinterpret_cast<QueryObject>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    long total = 0;
    std::uintptr_t lastOpen = 0;
    for (std::uintptr_t value = Step; value - lastOpen <= FreeRunEnd; value += Step)
    {
        HANDLE handle = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (!::GetHandleInformation(handle, &flags))
        {
            continue;
        }
        lastOpen = value;
        ++total;
        ++resources.handlesByType[typeOf(handle, query)];
    }
    resources.descriptors = total;
}

// The storage indexes in use: every free one is taken, counted and given
// back. (The lowest free index says less: the system need not hand out the
// lowest first.)
long indexesTaken()
{
    std::vector<DWORD> taken;
    for (DWORD index = ::TlsAlloc(); index != TLS_OUT_OF_INDEXES; index = ::TlsAlloc())
    {
        taken.push_back(index);
    }
    for (const DWORD index : taken)
    {
        ::TlsFree(index);
    }
    // The process's indexes: 64, and 1024 more the system adds on demand.
    constexpr long Indexes = 64 + 1024;
    return Indexes - static_cast<long>(taken.size());
}

long residentKiB()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (!::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)))
    {
        return -1;
    }
    return static_cast<long>(counters.WorkingSetSize / 1024);
}

} // namespace

// The blocks in use in every heap of the process: the process heap, the C
// runtime's and any other.
void countHeapBlocks(ProcessResources& resources)
{
    HANDLE heaps[64] = {};
    const DWORD count = ::GetProcessHeaps(64, heaps);
    if (count == 0 || count > 64)
    {
        return;
    }
    long blocks = 0;
    long bytes = 0;
    for (DWORD i = 0; i < count; ++i)
    {
        PROCESS_HEAP_ENTRY entry = {};
        ::HeapLock(heaps[i]);
        while (::HeapWalk(heaps[i], &entry))
        {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0)
            {
                ++blocks;
                bytes += static_cast<long>(entry.cbData);
            }
        }
        ::HeapUnlock(heaps[i]);
    }
    resources.heapBlocks = blocks;
    resources.heapBytes = bytes;
}

ProcessResources processResources()
{
    ProcessResources resources;
    // First, before the counts below allocate anything.
    countHeapBlocks(resources);
    resources.threads = threadCount();
    countHandles(resources);
    resources.keysTaken = indexesTaken();
    resources.residentKiB = residentKiB();
    return resources;
}

bool fileHeldOpen(const std::string& path)
{
    const std::wstring wide = Platform::WideText::fromUtf8(path);
    HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    }
    ::CloseHandle(file);
    return false;
}

} // namespace TestSupport
