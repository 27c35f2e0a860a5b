#include "platform/Process.h"

#include "platform/LockedValue.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <link.h>
#include <optional>
#include <unistd.h>

namespace Platform
{
namespace
{

std::atomic<std::uint32_t> g_nextThreadId{0x1000};
std::atomic<unsigned> g_refusedThreadStarts{0};

LockedValue<std::optional<std::string>>& pathOverride()
{
    static LockedValue<std::optional<std::string>> path;
    return path;
}

LockedValue<std::optional<std::vector<std::string>>>& commandLineOverride()
{
    static LockedValue<std::optional<std::vector<std::string>>> arguments;
    return arguments;
}

} // namespace

std::uint32_t Process::currentThreadId()
{
    // Thread ids of the host system are multiples of four.
    thread_local std::uint32_t id = g_nextThreadId.fetch_add(4);
    return id;
}

bool Process::takeThreadStart()
{
    unsigned refused = g_refusedThreadStarts.load();
    while (refused != 0)
    {
        if (g_refusedThreadStarts.compare_exchange_weak(refused, refused - 1))
        {
            return false;
        }
    }
    return true;
}

void Process::refuseThreadStarts(unsigned count)
{
    g_refusedThreadStarts.store(count);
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

std::vector<std::string> Process::commandLine()
{
    if (auto arguments = commandLineOverride().get())
    {
        return *arguments;
    }
    // The arguments as the program received them, each ended by a zero.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < bytes.size())
    {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
        {
            end = bytes.size();
        }
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // A loading host's own arguments follow the program; a count that is not
    // a plain number leaves the arguments whole.
    if (const char* own = std::getenv(HostOwnArgumentsVariable); own != nullptr && *own != '\0')
    {
        char* end = nullptr;
        const unsigned long count = std::strtoul(own, &end, 10);
        if (*end == '\0' && arguments.size() > 1)
        {
            const std::size_t drop = std::min<std::size_t>(count, arguments.size() - 1);
            arguments.erase(arguments.begin() + 1, arguments.begin() + 1 + static_cast<std::ptrdiff_t>(drop));
        }
    }
    return arguments;
}

std::string Process::modulePath(void* moduleHandle)
{
    if (moduleHandle == nullptr)
    {
        return std::string();
    }
    link_map* map = nullptr;
    if (::dlinfo(moduleHandle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
    {
        return std::string();
    }
    return map->l_name;
}

void Process::setCommandLine(const std::vector<std::string>& arguments)
{
    commandLineOverride().set(arguments);
}

} // namespace Platform
