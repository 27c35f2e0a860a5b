#include "platform/HostProcess.h"

#include <atomic>
#include <climits>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <link.h>
#include <unistd.h>

namespace Platform::HostProcess
{
namespace
{

std::atomic<std::uint32_t> g_nextThreadId{0x1000};

} // namespace

std::uint32_t threadId()
{
    // Small numbers, multiples of four, as the host system's thread ids are.
    thread_local std::uint32_t id = g_nextThreadId.fetch_add(4);
    return id;
}

std::string executablePath()
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
    {
        return std::string();
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::vector<std::string> startArguments()
{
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
    return arguments;
}

std::string modulePath(void* moduleHandle)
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

void* moduleContaining(const void* address)
{
    // The loader's record of the object is what it hands out as the
    // object's handle.
    Dl_info info = {};
    link_map* map = nullptr;
    if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
    {
        return nullptr;
    }
    return map;
}

bool otherThreadsStoppedAtEnd()
{
    // exit() runs the libraries' end functions while the other threads run
    // on; they stop only when the process is gone.
    return false;
}

} // namespace Platform::HostProcess
