#include "platform/Process.h"

#include <atomic>
#include <climits>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace Platform
{
namespace
{

std::atomic<std::uint32_t> g_nextThreadId{0x1000};

std::mutex& pathMutex()
{
    static std::mutex m;
    return m;
}

std::optional<std::string>& pathOverride()
{
    static std::optional<std::string> p;
    return p;
}

} // namespace

std::uint32_t Process::currentThreadId()
{
    // Thread ids of the host system are multiples of four.
    thread_local std::uint32_t id = g_nextThreadId.fetch_add(4);
    return id;
}

std::string Process::hostProgramPath()
{
    {
        std::lock_guard<std::mutex> lock(pathMutex());
        if (pathOverride())
        {
            return *pathOverride();
        }
    }
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
    {
        return std::string();
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

void Process::setHostProgramPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(pathMutex());
    pathOverride() = path;
}

} // namespace Platform
