#include "platform/Process.h"

#include "platform/LockedValue.h"

#include <atomic>
#include <climits>
#include <optional>
#include <unistd.h>

namespace Platform
{
namespace
{

std::atomic<std::uint32_t> g_nextThreadId{0x1000};

LockedValue<std::optional<std::string>>& pathOverride()
{
    static LockedValue<std::optional<std::string>> path;
    return path;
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
    if (auto path = pathOverride().get())
    {
        return *path;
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
    pathOverride().set(path);
}

} // namespace Platform
