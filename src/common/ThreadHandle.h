#pragma once

#include "common/Threadable.h"

#include <cstdint>
#include <memory>

namespace Common::Synchronization
{

// A worker thread started at once on a Threadable: the thread runs the body,
// then its onExit. The body stays the caller's and must outlive the thread.
// A thread that cannot be started is not reported: the handle is then empty
// and joining it returns at once. The host is asked before a thread starts
// (Platform::Process::takeThreadStart) and may hold the new thread before it
// runs the body (Platform::Process::threadStarting); the constructor returns
// once the thread has its id, whether or not it is held.
class ThreadHandle
{
public:
    explicit ThreadHandle(Threadable& body);
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;
    // A thread neither joined nor closed is waited for.
    ~ThreadHandle();

    // Waits without time limit for the thread; the handle is then empty.
    void join();
    // Lets the thread go on alone, without waiting; the handle is then empty.
    void close();

    bool hasThread() const { return m_record != nullptr; }
    // Id of the thread (0 when the handle is empty).
    std::uint32_t threadId() const;

private:
    struct Record;
    std::unique_ptr<Record> m_record;
};

} // namespace Common::Synchronization
