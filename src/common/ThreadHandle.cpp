#include "common/ThreadHandle.h"

#include "platform/Process.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace Common::Synchronization
{

struct ThreadHandle::Record
{
    std::thread thread;
    std::atomic<std::uint32_t> threadId{0};
};

ThreadHandle::ThreadHandle(Threadable& body) : m_record(std::make_unique<Record>())
{
    if (!Platform::Process::takeThreadStart())
    {
        m_record.reset();
        return;
    }
    std::atomic<std::uint32_t>* idSlot = &m_record->threadId;
    try
    {
        m_record->thread = std::thread(
            [&body, idSlot]
            {
                idSlot->store(Platform::Process::currentThreadId());
                idSlot->notify_one();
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
    idSlot->wait(0);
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
