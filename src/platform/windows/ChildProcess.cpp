/*
 * Starts a Windows process and keeps its process handle, stored as an integer id, for later
 * waiting or release; an id of zero means no handle is held. start closes the thread handle at
 * once. waitExit closes the process handle once the process has ended, and release closes it
 * without waiting.
 */
#include "platform/ChildProcess.h"

#include "platform/Clock.h"
#include "platform/windows/QuotedArgument.h"
#include "platform/windows/WideText.h"

#include <windows.h>

namespace Platform
{

std::optional<ChildProcess> ChildProcess::start(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::string& folder)
{
    // The program is named by its own path (never searched for, never taken
    // from the command line); the command line only repeats it as argument 0.
    const std::wstring application = WideText::fromUtf8(program);
    std::wstring line;
    appendQuotedArgument(line, application);
    for (const std::string& argument : arguments)
    {
        line += L' ';
        appendQuotedArgument(line, WideText::fromUtf8(argument));
    }
    const std::wstring directory = WideText::fromUtf8(folder);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    // Handles are not inherited. An empty folder leaves the child in this process's current
    // folder. On failure no handle is held.
    if (!::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : directory.c_str(), &startup, &started))
    {
        return std::nullopt;
    }
    ::CloseHandle(started.hThread);
    return ChildProcess(reinterpret_cast<std::int64_t>(started.hProcess));
}

std::optional<std::int32_t> ChildProcess::waitExit(std::uint64_t milliseconds)
{
    constexpr std::uint64_t PollMs = 10;
    if (m_id == 0)
    {
        return std::nullopt;
    }
    const HANDLE process = reinterpret_cast<HANDLE>(m_id);
    // waited counts only the 10 ms sleeps, not time spent elsewhere: with 25 ms the state is
    // checked at 0, 10, 20 and 30, and then nullopt is answered.
    for (std::uint64_t waited = 0;; waited += PollMs)
    {
        const DWORD state = ::WaitForSingleObject(process, 0);
        if (state == WAIT_OBJECT_0)
        {
            DWORD code = 0;
            const bool read = ::GetExitCodeProcess(process, &code) != 0;
            ::CloseHandle(process);
            m_id = 0;
            // An exit code that cannot be read still ends the wait and is answered as -1; a later
            // call answers nullopt because the id is now zero.
            return read ? static_cast<std::int32_t>(code) : -1;
        }
        // A failed wait answers nullopt at once and keeps the handle.
        if (state != WAIT_TIMEOUT || waited >= milliseconds)
        {
            return std::nullopt;
        }
        Clock::sleepMs(PollMs);
    }
}

void ChildProcess::release() noexcept
{
    // The process runs on by itself; only this handle to it is given back.
    if (m_id != 0)
    {
        ::CloseHandle(reinterpret_cast<HANDLE>(m_id));
        m_id = 0;
    }
}

} // namespace Platform
