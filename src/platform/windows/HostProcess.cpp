#include "platform/HostProcess.h"

#include "platform/windows/WideText.h"

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

#include <shellapi.h>

namespace Platform::HostProcess
{
namespace
{

// The full path of a module, the running program for null.
std::string moduleFileName(HMODULE module)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
        {
            return std::string();
        }
        if (length < path.size())
        {
            path.resize(length);
            return WideText::toUtf8(path);
        }
        // Cut short: try again with room for a longer path, up to the
        // longest path there is.
        if (path.size() >= 32768)
        {
            return std::string();
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

std::uint32_t threadId()
{
    return static_cast<std::uint32_t>(::GetCurrentThreadId());
}

std::string executablePath()
{
    return moduleFileName(nullptr);
}

std::vector<std::string> startArguments()
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr)
    {
        return arguments;
    }
    for (int i = 0; i < count; ++i)
    {
        arguments.push_back(WideText::toUtf8(words[i]));
    }
    ::LocalFree(words);
    return arguments;
}

std::string modulePath(void* moduleHandle)
{
    if (moduleHandle == nullptr)
    {
        return std::string();
    }
    return moduleFileName(static_cast<HMODULE>(moduleHandle));
}

void* moduleContaining(const void* address)
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module))
    {
        return nullptr;
    }
    return module;
}

bool otherThreadsStoppedAtEnd()
{
    // The process's end stops every other thread before the loader detaches
    // the libraries (DLL_PROCESS_DETACH with the reserved value set).
    return true;
}

} // namespace Platform::HostProcess
