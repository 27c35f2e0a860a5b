#include "common/LibraryCalls.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace sys
{
namespace
{

struct CallCount
{
    std::mutex mutex;
    std::condition_variable changed;
    unsigned count = 0;
    // Sole calls waiting for their turn, and whether one runs.
    unsigned soleWaiting = 0;
    bool soleRunning = false;
};

CallCount& callCount()
{
    // Never destroyed: a thread may still wait on it while the process ends.
    static CallCount* const count = new CallCount();
    return *count;
}

std::atomic<bool> g_detaching{false};

} // namespace

LibraryCalls::Call::Call()
{
    CallCount& calls = callCount();
    std::unique_lock<std::mutex> lock(calls.mutex);
    calls.changed.wait(lock, [&calls] { return calls.soleWaiting == 0 && !calls.soleRunning; });
    ++calls.count;
}

LibraryCalls::Call::~Call()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    --calls.count;
    calls.changed.notify_all();
}

LibraryCalls::SoleCall::SoleCall()
{
    CallCount& calls = callCount();
    std::unique_lock<std::mutex> lock(calls.mutex);
    ++calls.soleWaiting;
    calls.changed.wait(lock, [&calls] { return calls.count == 0 && !calls.soleRunning; });
    --calls.soleWaiting;
    calls.soleRunning = true;
    ++calls.count;
}

LibraryCalls::SoleCall::~SoleCall()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    --calls.count;
    calls.soleRunning = false;
    calls.changed.notify_all();
}

bool LibraryCalls::waitUntilNoneOrClaimed(const bool& claimed)
{
    CallCount& calls = callCount();
    std::unique_lock<std::mutex> lock(calls.mutex);
    calls.changed.wait(lock, [&calls, &claimed] { return calls.count == 0 || claimed; });
    return claimed;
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
