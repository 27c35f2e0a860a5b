#include "platform/Process.h"

#include "platform/Environment.h"
#include "platform/HostProcess.h"
#include "platform/LockedValue.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>

namespace Platform
{
namespace
{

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
    return HostProcess::threadId();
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
    return HostProcess::executablePath();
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
    std::vector<std::string> arguments = HostProcess::startArguments();
    // A loading host's own arguments follow the program; a count that is not
    // a plain number leaves the arguments whole.
    if (const auto own = Environment::variable(HostOwnArgumentsVariable); own && !own->empty())
    {
        char* end = nullptr;
        const unsigned long count = std::strtoul(own->c_str(), &end, 10);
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
    return HostProcess::modulePath(moduleHandle);
}

void* Process::moduleContaining(const void* address)
{
    return HostProcess::moduleContaining(address);
}

void Process::setCommandLine(const std::vector<std::string>& arguments)
{
    commandLineOverride().set(arguments);
}

} // namespace Platform
