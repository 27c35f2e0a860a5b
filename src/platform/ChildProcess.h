#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{

// A program started as a new process and waited for. The program is named
// by its own path, never by a text that also holds its arguments. Letting go
// of a process that still runs leaks nothing: its handle is closed, and on a
// POSIX system it is reaped when it ends.
class ChildProcess
{
public:
    ChildProcess(ChildProcess&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts the program (a path of this machine) with the arguments in the
    // folder (empty: the current one), inheriting no descriptors but the
    // standard ones. Nothing when it cannot be started.
    static std::optional<ChildProcess>
    start(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder);

    // Waits up to the milliseconds (through the clock) for the process to
    // end: its exit code, or nothing when it still runs.
    std::optional<std::int32_t> waitExit(std::uint64_t milliseconds);

private:
    explicit ChildProcess(std::int64_t id) : m_id(id) {}
    // Gives up the process: what its system needs so that nothing is left
    // behind once it ends.
    void release() noexcept;

    // The process's id (POSIX) or handle (Windows); 0 once it was waited for
    // to its end or given up.
    std::int64_t m_id = 0;
};

} // namespace Platform
