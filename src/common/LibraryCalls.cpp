#include "common/LibraryCalls.h"

#include "common/KeptUntilUnload.h"

#include "platform/Process.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sys
{
namespace
{

struct CallCount
{
    std::mutex mutex;
    std::condition_variable changed;
    unsigned count = 0;
    // Calls waiting for their turn (sole calls among them), sole calls
    // waiting, and whether one runs.
    unsigned waiting = 0;
    unsigned soleWaiting = 0;
    bool soleRunning = false;
    // The threads that have calls under way, with how many each (a call
    // made from inside another on the same thread counts twice).
    std::vector<std::pair<std::uint32_t, unsigned>> depths;

    unsigned& depthOf(std::uint32_t thread)
    {
        for (auto& [id, depth] : depths)
        {
            if (id == thread)
            {
                return depth;
            }
        }
        return depths.emplace_back(thread, 0).second;
    }

    void enter(std::uint32_t thread)
    {
        ++depthOf(thread);
        ++count;
    }

    void leave(std::uint32_t thread)
    {
        unsigned& depth = depthOf(thread);
        if (--depth == 0)
        {
            std::erase_if(depths, [thread](const auto& entry) { return entry.first == thread; });
        }
        --count;
        changed.notify_all();
    }
};

CallCount& callCount()
{
    // Never destroyed while the process runs: a thread may still wait on it
    // while the process ends. The library's unload gives it back.
    static CallCount* const count = sys::KeptUntilUnload::keep(new CallCount());
    return *count;
}

std::atomic<bool> g_detaching{false};

} // namespace

LibraryCalls::Call::Call()
{
    CallCount& calls = callCount();
    const std::uint32_t thread = Platform::Process::currentThreadId();
    std::unique_lock<std::mutex> lock(calls.mutex);
    if (calls.depthOf(thread) != 0)
    {
        m_nested = true;
        calls.enter(thread);
        return;
    }
    // No call of another thread is under way once none is under way at all:
    // this thread has none.
    ++calls.waiting;
    calls.changed.wait(lock,
                       [&calls] { return calls.count == 0 && calls.soleWaiting == 0 && !calls.soleRunning; });
    --calls.waiting;
    calls.enter(thread);
}

LibraryCalls::Call::~Call()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    calls.leave(Platform::Process::currentThreadId());
}

LibraryCalls::SoleCall::SoleCall()
{
    CallCount& calls = callCount();
    const std::uint32_t thread = Platform::Process::currentThreadId();
    std::unique_lock<std::mutex> lock(calls.mutex);
    if (calls.depthOf(thread) != 0)
    {
        m_nested = true;
        calls.enter(thread);
        return;
    }
    ++calls.waiting;
    ++calls.soleWaiting;
    calls.changed.wait(lock, [&calls] { return calls.count == 0 && !calls.soleRunning; });
    --calls.soleWaiting;
    --calls.waiting;
    calls.soleRunning = true;
    calls.enter(thread);
}

LibraryCalls::SoleCall::~SoleCall()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    if (!m_nested)
    {
        calls.soleRunning = false;
    }
    calls.leave(Platform::Process::currentThreadId());
}

unsigned LibraryCalls::callsWaiting()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    return calls.waiting;
}

bool LibraryCalls::soleCallWaiting()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    return calls.soleWaiting != 0;
}

bool LibraryCalls::waitUntilNoneOrClaimed(const bool& claimed)
{
    CallCount& calls = callCount();
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(calls.mutex);
            calls.changed.wait(lock, [&calls, &claimed] { return calls.count == 0 || claimed; });
            if (claimed)
            {
                return true;
            }
        }
        // A frame without a call is the few instructions before a call
        // starts or after it has left.
        if (__atomic_load_n(&s_exportFrames, __ATOMIC_SEQ_CST) == 0)
        {
            return false;
        }
        std::this_thread::yield();
    }
}

void LibraryCalls::claim(bool& claimed)
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    claimed = true;
    calls.changed.notify_all();
}

LibraryCalls::Detach::Detach()
{
    g_detaching = true;
}

LibraryCalls::Detach::~Detach()
{
    g_detaching = false;
}

bool LibraryCalls::detachUnderWay()
{
    return g_detaching;
}

} // namespace sys
