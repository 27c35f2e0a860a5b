#include "platform/ChildProcess.h"

#include "platform/Clock.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace Platform
{

std::optional<ChildProcess> ChildProcess::start(const std::string& program,
                                                const std::vector<std::string>& arguments,
                                                const std::string& folder)
{
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
    {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
    {
        return std::nullopt;
    }
    bool ready = true;
    if (!folder.empty())
    {
        ready = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
    }
    pid_t id = 0;
    const int error =
        ready ? posix_spawn(&id, program.c_str(), &actions, nullptr, argv.data(), environ) : EINVAL;
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
    {
        return std::nullopt;
    }
    return ChildProcess(id);
}

std::optional<std::int32_t> ChildProcess::waitExit(std::uint64_t milliseconds)
{
    constexpr std::uint64_t PollMs = 10;
    if (m_id == 0)
    {
        return std::nullopt;
    }
    for (std::uint64_t waited = 0;; waited += PollMs)
    {
        int status = 0;
        const pid_t done = ::waitpid(static_cast<pid_t>(m_id), &status, WNOHANG);
        if (done == static_cast<pid_t>(m_id))
        {
            m_id = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if ((done < 0 && errno != EINTR) || waited >= milliseconds)
        {
            return std::nullopt;
        }
        Clock::sleepMs(PollMs);
    }
}

void ChildProcess::release() noexcept
{
    if (m_id == 0)
    {
        return;
    }
    const auto id = static_cast<pid_t>(m_id);
    m_id = 0;
    int status = 0;
    if (::waitpid(id, &status, WNOHANG) != 0)
    {
        // Reaped now, or not this process's child (any more).
        return;
    }
    // Still running: a thread of its own waits for its end, so that it does
    // not stay behind as a zombie for as long as this process lives.
    try
    {
        std::thread(
            [id]
            {
                int ended = 0;
                while (::waitpid(id, &ended, 0) < 0 && errno == EINTR)
                {
                }
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the process is reaped with this one.
    }
}

} // namespace Platform
