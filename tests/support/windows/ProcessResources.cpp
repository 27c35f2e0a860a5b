#include "support/ProcessResources.h"

#include "platform/windows/WideText.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <tlhelp32.h>

namespace TestSupport
{

const bool processResourcesExact = false;

ProcessResources processResources()
{
    ProcessResources resources;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE)
    {
        const DWORD self = ::GetCurrentProcessId();
        THREADENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        long threads = 0;
        for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
        {
            threads += entry.th32OwnerProcessID == self ? 1 : 0;
        }
        ::CloseHandle(snapshot);
        resources.threads = threads;
    }
    DWORD handles = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &handles))
    {
        resources.descriptors = static_cast<long>(handles);
    }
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
