#include "common/ThreadHandle.h"

#include "platform/Process.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace Common::Synchronization
{

struct ThreadHandle::Record
{
    std::thread thread;
    std::atomic<std::uint32_t> threadId{0};
    // The new thread names itself under the lock. (Not an atomic wait: the
    // C++ library of some tool chains loses its wake-ups where the system
    // has no futex.)
    std::mutex named;
    std::condition_variable nameSet;
};

ThreadHandle::ThreadHandle(Threadable& body) : m_record(std::make_unique<Record>())
{
    if (!Platform::Process::takeThreadStart())
    {
        m_record.reset();
        return;
    }
    Record* record = m_record.get();
    try
    {
        m_record->thread = std::thread(
            [&body, record]
            {
                {
                    // The record is not touched after the lock is given up:
                    // the handle may go once its constructor returns.
                    const std::lock_guard<std::mutex> lock(record->named);
                    record->threadId.store(Platform::Process::currentThreadId());
                    record->nameSet.notify_one();
                }
                // The host may hold a new thread before it runs (a test's
                // model of a loaded host).
                Platform::Process::threadStarting();
                body();
                body.onExit();
            });
    }
    catch (const std::system_error&)
    {
        m_record.reset();
        return;
    }
    // The thread names itself before it touches the body.
    std::unique_lock<std::mutex> lock(record->named);
    record->nameSet.wait(lock, [record] { return record->threadId.load() != 0; });
}

ThreadHandle::~ThreadHandle()
{
    join();
}

void ThreadHandle::join()
{
    if (m_record)
    {
        m_record->thread.join();
        m_record.reset();
    }
}

void ThreadHandle::close()
{
    if (m_record)
    {
        m_record->thread.detach();
        m_record.reset();
    }
}

std::uint32_t ThreadHandle::threadId() const
{
    return m_record ? m_record->threadId.load() : 0;
}

} // namespace Common::Synchronization
