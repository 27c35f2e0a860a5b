#include "platform/FileDescriptor.h"

#include "platform/HostFileDescriptor.h"
#include "platform/Process.h"

#include <atomic>
#include <mutex>

namespace Platform::FileDescriptor
{
namespace
{

using BeforeWrite = std::function<void(int, std::span<const char>)>;

// Set by tests only: without one a write costs one load of the flag.
std::atomic<bool> g_hasBeforeWrite{false};

std::mutex& beforeWriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

BeforeWrite& beforeWriteFunction()
{
    static BeforeWrite function;
    return function;
}

// Runs the test's function, called without the lock: a write it holds back
// must not hold back the writes of other threads.
void runBeforeWrite(int descriptor, std::span<const char> bytes)
{
    if (!g_hasBeforeWrite)
    {
        return;
    }
    BeforeWrite function;
    {
        const std::lock_guard<std::mutex> lock(beforeWriteMutex());
        function = beforeWriteFunction();
    }
    if (function)
    {
        function(descriptor, bytes);
    }
}

} // namespace

bool write(int descriptor, std::span<const char> bytes)
{
    runBeforeWrite(descriptor, bytes);
    if (Process::aloneAtEnd())
    {
        return HostFileDescriptor::writeToSystemFile(descriptor, bytes);
    }
    return HostFileDescriptor::write(descriptor, bytes);
}

void setBeforeWrite(std::function<void(int descriptor, std::span<const char> bytes)> beforeWrite)
{
    const std::lock_guard<std::mutex> lock(beforeWriteMutex());
    g_hasBeforeWrite = static_cast<bool>(beforeWrite);
    beforeWriteFunction() = std::move(beforeWrite);
}

} // namespace Platform::FileDescriptor
