#include "common/LibraryCalls.h"

#include <condition_variable>
#include <mutex>

namespace sys
{
namespace
{

struct CallCount
{
    std::mutex mutex;
    std::condition_variable none;
    unsigned count = 0;
};

CallCount& callCount()
{
    // Never destroyed: a thread may still wait on it while the process ends.
    static CallCount* const count = new CallCount();
    return *count;
}

} // namespace

LibraryCalls::Call::Call()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    ++calls.count;
}

LibraryCalls::Call::~Call()
{
    CallCount& calls = callCount();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    if (--calls.count == 0)
    {
        calls.none.notify_all();
    }
}

void LibraryCalls::waitUntilNone()
{
    CallCount& calls = callCount();
    std::unique_lock<std::mutex> lock(calls.mutex);
    calls.none.wait(lock, [&calls] { return calls.count == 0; });
}

} // namespace sys
