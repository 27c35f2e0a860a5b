/*
 * Runs a program as a child process and returns its exit code. The program and its arguments
 * become one quoted command line. The child gets this process's environment with the run's
 * variables replaced or removed. Its standard output and error both go to run.outputFile, or to
 * NUL when there is none. Without stopAfter the call waits for the child to end; with it the child
 * is polled every PollMs and killed once the limit passes, which gives ProgramStopped. If the
 * output file or the process cannot be created, the system error is printed and the result is 127.
 */
#include "support/ProgramRun.h"

#include "platform/Clock.h"
#include "platform/windows/QuotedArgument.h"
#include "platform/windows/WideText.h"

#include <cstdio>
#include <cwchar>

// The Windows headers: windows.h first, the others build on it.
#include <windows.h>

namespace TestSupport
{

namespace
{

// How often a guarded run looks whether its program ended.
constexpr std::uint64_t PollMs = 20;

// Compares two environment names ordinally over their full lengths, ignoring case because of the
// TRUE argument: "Path" and "PATH" match, while "Path" and "Path2" do not.
bool sameName(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment block with the run's changes: "NAME=value"
// texts, each ended by a zero, the block by one more. Names compare without
// case, as the system's do.
std::wstring environmentOf(const ProgramRun& run)
{
    std::wstring block;
    // The returned block belongs to the system and is released below with FreeEnvironmentStringsW.
    // A null result leaves only the run's own variables in the block.
    wchar_t* const current = ::GetEnvironmentStringsW();
    // Each entry ends with a zero and an empty entry ends the block, so stepping by the length
    // plus one visits every "NAME=value" text in turn.
    for (const wchar_t* entry = current; entry != nullptr && *entry != L'\0'; entry += std::wcslen(entry) + 1)
    {
        // For "Path=C:\bin" the name is "Path". Searching from index 1 makes "=C:=C:\x" give the
        // name "=C:".
        const std::wstring text = entry;
        // Entries of the drives' current folders ("=C:=C:\...") begin with
        // '='.
        const std::wstring name = text.substr(0, text.find(L'=', 1));
        // An inherited entry is dropped when any run variable has the same name, whether the run
        // sets that variable or removes it. The variables that are set are appended again below.
        bool changed = false;
        for (const auto& variable : run.variables)
        {
            changed = changed || sameName(Platform::WideText::fromUtf8(variable.first), name);
        }
        if (!changed)
        {
            block += text;
            block += L'\0';
        }
    }
    if (current != nullptr)
    {
        ::FreeEnvironmentStringsW(current);
    }
    // A variable with a value is appended as "NAME=value". A name mapped to nullopt only
    // suppresses the inherited entry, which removes the variable for the child.
    for (const auto& [name, value] : run.variables)
    {
        if (value)
        {
            block += Platform::WideText::fromUtf8(name + "=" + *value);
            block += L'\0';
        }
    }
    // This zero follows the last entry's own terminator and marks the end of the block.
    block += L'\0';
    return block;
}

} // namespace

int runProgram(const ProgramRun& run)
{
    // The path is passed both as the application name and as the first word of the line, so
    // CreateProcessW starts this file instead of searching for the first token.
    const std::wstring application = Platform::WideText::fromUtf8(run.program);
    std::wstring line;
    Platform::appendQuotedArgument(line, application);
    for (const std::string& argument : run.arguments)
    {
        line += L' ';
        Platform::appendQuotedArgument(line, Platform::WideText::fromUtf8(argument));
    }
    // The block must live until CreateProcessW returns. It holds wide text, so the call passes
    // CREATE_UNICODE_ENVIRONMENT.
    std::wstring environment = environmentOf(run);

    // The handle is made inheritable, and CreateProcessW is called with inheritance on, so the
    // child can use the file as its standard output and error.
    SECURITY_ATTRIBUTES inheritable = {};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    // Without an output file the child writes to the NUL device, which discards everything.
    const std::wstring output = run.outputFile ? run.outputFile->wstring() : std::wstring(L"NUL");
    // CREATE_ALWAYS empties an existing file. The share flags let others read or write the file
    // while the child holds it.
    const HANDLE file = ::CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        std::fwprintf(stderr, L"cannot create %ls: error %lu\n", output.c_str(), ::GetLastError());
        return 127;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // A null input handle gives the child no standard input.
    startup.hStdInput = nullptr;
    startup.hStdOutput = file;
    startup.hStdError = file;
    PROCESS_INFORMATION started = {};
    // An empty folder becomes a null pointer, so the child starts in this process's current
    // folder.
    const std::wstring folder = run.folder.wstring();
    // line.data() passes a writable buffer, because CreateProcessW may change the command-line
    // text it is given.
    const bool created = ::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT, environment.data(),
                                          folder.empty() ? nullptr : folder.c_str(), &startup, &started) != 0;
    // The error is taken before CloseHandle, which could replace it.
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (!created)
    {
        std::fwprintf(stderr, L"cannot start %ls: error %lu\n", application.c_str(), error);
        return 127;
    }
    ::CloseHandle(started.hThread);
    if (run.stopAfter)
    {
        const std::uint64_t start = Platform::Clock::monotonicMs();
        while (::WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT)
        {
            // Elapsed time comes from the monotonic clock. With stopAfter at 100 ms and polls 20
            // ms apart, about the sixth check reaches the limit and the process is terminated.
            if (Platform::Clock::monotonicMs() - start >= static_cast<std::uint64_t>(run.stopAfter->count()))
            {
                ::TerminateProcess(started.hProcess, 1);
                ::WaitForSingleObject(started.hProcess, INFINITE);
                ::CloseHandle(started.hProcess);
                // The wait after TerminateProcess lets the process finish ending before its handle
                // is closed.
                return ProgramStopped;
            }
            Platform::Clock::sleepMs(PollMs);
        }
    }
    ::WaitForSingleObject(started.hProcess, INFINITE);
    // The value 127 remains when GetExitCodeProcess fails.
    DWORD code = 127;
    ::GetExitCodeProcess(started.hProcess, &code);
    ::CloseHandle(started.hProcess);
    // The DWORD code is cast to int, so a code such as 0x80000000 comes back as a negative number.
    return static_cast<int>(code);
}

} // namespace TestSupport
