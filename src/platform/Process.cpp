/*
 * Answers questions about the running process by asking HostProcess, with test-settable overrides
 * and counters held in process-wide state. A thread start passes two gates. takeThreadStart spends
 * the refusals that refuseThreadStarts set. threadStarting blocks the new thread in the hold that
 * holdThreadStarts configures, letting threads go in groups and recording each group's size.
 * beginEnd records the end and the thread that began it, for the end queries.
 */
#include "platform/Process.h"

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/HostProcess.h"
#include "platform/LockedValue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace Platform
{
namespace
{

std::atomic<unsigned> g_refusedThreadStarts{0};
std::atomic<bool> g_ending{false};
// The thread that began the end (0 before it began).
std::atomic<std::uint32_t> g_endingThread{0};

// The thread starts the host holds (Process::holdThreadStarts).
struct StartHold
{
    std::mutex mutex;
    std::condition_variable letGo;
    // Starts still to hold, and how many make a group.
    unsigned remaining = 0;
    unsigned together = 0;
    std::chrono::nanoseconds bound{0};
    // Threads held in the group being gathered, and its number.
    unsigned waiting = 0;
    std::uint64_t group = 0;
    // The size of each group let go.
    std::vector<unsigned> groups;
};

StartHold& startHold()
{
    static StartHold hold;
    return hold;
}

// With the hold's lock held.
void letGroupGo(StartHold& hold)
{
    // A group is recorded only when it has threads, so an idle hold reset by holdThreadStarts adds
    // no entry to groups.
    if (hold.waiting != 0)
    {
        hold.groups.push_back(hold.waiting);
        hold.waiting = 0;
    }
    // Changing the group number is what releases waiters: each waits until the number differs from
    // the one it saw, so a spurious wakeup leaves it waiting.
    ++hold.group;
    hold.letGo.notify_all();
}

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
        // On failure compare_exchange_weak reloads `refused` and the loop retries, so each refusal
        // is spent by one start only; once the count is 0 every start is allowed.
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

void Process::holdThreadStarts(unsigned count, unsigned together, std::chrono::nanoseconds bound)
{
    StartHold& hold = startHold();
    const std::lock_guard<std::mutex> lock(hold.mutex);
    // Releases any threads still held under the previous setting before it is replaced, and clears
    // the record so threadStartGroups covers only this hold.
    letGroupGo(hold);
    hold.groups.clear();
    hold.remaining = together == 0 ? 0 : count;
    hold.together = together;
    hold.bound = bound;
}

std::vector<unsigned> Process::threadStartGroups()
{
    StartHold& hold = startHold();
    const std::lock_guard<std::mutex> lock(hold.mutex);
    return hold.groups;
}

void Process::threadStarting()
{
    StartHold& hold = startHold();
    std::unique_lock<std::mutex> lock(hold.mutex);
    if (hold.remaining == 0)
    {
        return;
    }
    --hold.remaining;
    ++hold.waiting;
    // The thread either completes a group or is the count's last start. For example, count 5 with
    // together 2 lets groups of 2, 2 and 1 go; the last goes when remaining reaches 0.
    if (hold.waiting == hold.together || hold.remaining == 0)
    {
        letGroupGo(hold);
        return;
    }
    const std::uint64_t group = hold.group;
    if (!Clock::waitFor(hold.letGo, lock, hold.bound, [&hold, group] { return hold.group != group; }))
    {
        // The group's first thread waited the whole bound: the group goes as
        // it is, and the hold ends.
        letGroupGo(hold);
        hold.remaining = 0;
    }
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
            // Example: with the variable at 1, {host, lib, -x} becomes {host, -x}; a count larger
            // than the arguments after the program drops them all and keeps the program alone.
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

void Process::beginEnd()
{
    // The id is stored before the flag, and isEndingThread reads the flag first, so a thread that
    // sees the flag also sees the id.
    g_endingThread = currentThreadId();
    g_ending = true;
}

bool Process::endUnderway()
{
    return g_ending;
}

bool Process::isEndingThread()
{
    return g_ending && g_endingThread == currentThreadId();
}

bool Process::otherThreadsStoppedAtEnd()
{
    return HostProcess::otherThreadsStoppedAtEnd();
}

bool Process::aloneAtEnd()
{
    return endUnderway() && otherThreadsStoppedAtEnd();
}

} // namespace Platform
