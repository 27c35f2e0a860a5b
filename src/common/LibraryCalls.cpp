#include "common/LibraryCalls.h"

#include "common/KeptUntilUnload.h"

#include "platform/Process.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace sys
{
namespace
{

struct CallCount
{
    std::mutex mutex;
    std::condition_variable changed;
    // The calls under way. They are all of one thread, owner: a call of
    // another thread goes only once none is under way, and a call made from
    // inside another on the same thread counts twice.
    unsigned count = 0;
    std::uint32_t owner = 0;
    // The calls begun so far: a waiter in the grace tells by it that a call
    // came and went while it was not looking.
    std::uint64_t begun = 0;
    // Calls waiting for their turn (sole calls among them), sole calls
    // waiting, and whether one runs.
    unsigned waiting = 0;
    unsigned soleWaiting = 0;
    bool soleRunning = false;
    // Threads in waitUntilNoneOrClaimed waiting for exported functions to
    // count themselves out, and waiting out the grace.
    unsigned frameWaiters = 0;
    unsigned graceWaiters = 0;

    bool underWayOn(std::uint32_t thread) const { return count != 0 && owner == thread; }

    void enter(std::uint32_t thread)
    {
        owner = thread;
        ++count;
        ++begun;
    }

    void leave()
    {
        --count;
        changed.notify_all();
    }
};

// Yields before the pauses while an exported function stands between its
// call and its return, and the pause: wall time on purpose, like
// LibraryCalls::ReturnGrace (the host's scheduler is waited for).
constexpr unsigned FrameYields = 8;
constexpr std::chrono::milliseconds FramePause{1};

// LibraryCalls::ReturnGrace, unless a test has set another.
std::atomic<std::chrono::milliseconds::rep> g_returnGraceMs{LibraryCalls::ReturnGrace.count()};

CallCount& callCount()
{
    // Never destroyed while the process runs: a thread may still wait on it
    // while the process ends. The library's unload gives it back.
    static CallCount* const count = sys::KeptUntilUnload::keep(new CallCount());
    return *count;
}

std::atomic<bool> g_detaching{false};

} // namespace

LibraryCalls::Call::Call() noexcept
{
    CallCount& calls = callCount();
    const std::uint32_t thread = Platform::Process::currentThreadId();
    std::unique_lock<std::mutex> lock(calls.mutex);
    if (calls.underWayOn(thread))
    {
        m_nested = true;
        calls.enter(thread);
        return;
    }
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
    calls.leave();
}

LibraryCalls::SoleCall::SoleCall() noexcept
{
    CallCount& calls = callCount();
    const std::uint32_t thread = Platform::Process::currentThreadId();
    std::unique_lock<std::mutex> lock(calls.mutex);
    if (calls.underWayOn(thread))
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
    calls.leave();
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
    const auto framesOpen = [] { return __atomic_load_n(&s_exportFrames, __ATOMIC_SEQ_CST) != 0; };
    std::unique_lock<std::mutex> lock(calls.mutex);
    for (;;)
    {
        calls.changed.wait(lock, [&calls, &claimed] { return calls.count == 0 || claimed; });
        if (claimed)
        {
            return true;
        }
        if (framesOpen())
        {
            // A frame without a call is the few instructions before a call
            // starts or after it has left.
            ++calls.frameWaiters;
            unsigned yields = 0;
            while (framesOpen() && calls.count == 0 && !claimed)
            {
                lock.unlock();
                if (yields < FrameYields)
                {
                    ++yields;
                    std::this_thread::yield();
                }
                else
                {
                    std::this_thread::sleep_for(FramePause);
                }
                lock.lock();
            }
            --calls.frameWaiters;
            continue;
        }
        // Nothing under way and no exported function at work: the grace for
        // the epilogue of the one that counted itself out last, on the
        // counter's condition, so that a claim ends it at once. A call that
        // begins meanwhile ends it too, by the time it has left (its leave
        // wakes this thread), even one that has left again before this
        // thread looks; the wait then starts over, so that the whole grace
        // follows the last call's end.
        const std::uint64_t begunBefore = calls.begun;
        const std::chrono::milliseconds grace{g_returnGraceMs.load()};
        ++calls.graceWaiters;
        const bool interrupted =
            calls.changed.wait_for(lock, grace,
                                   [&calls, &claimed, begunBefore]
                                   { return calls.count != 0 || calls.begun != begunBefore || claimed; });
        --calls.graceWaiters;
        if (!interrupted && !framesOpen())
        {
            return false;
        }
    }
}

unsigned LibraryCalls::threadsWaitingForFrames()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    return calls.frameWaiters;
}

unsigned LibraryCalls::threadsInReturnGrace()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    return calls.graceWaiters;
}

void LibraryCalls::setReturnGrace(std::chrono::milliseconds grace)
{
    g_returnGraceMs = grace.count();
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
