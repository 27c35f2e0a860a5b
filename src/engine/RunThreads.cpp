/*
 * Starts a batch of threads and waits for them in short slices, so that the calling thread's
 * window messages keep being dispatched between slices. runThreads does the waiting and calls
 * pumpMessages after each slice in which a thread did not end. Threads still running once the
 * budget is spent get one further wait.
 */
#include "engine/RunThreads.h"

#include "common/FunctionTrace.h"
#include "common/Logging.h"
#include "common/Thread.h"
#include "platform/MessageQueue.h"

#include <algorithm>
#include <exception>

namespace Device
{

int runThreads(const std::vector<sys::Thread*>& threads, const std::string& name, std::uint32_t totalMs)
{
    ocFunctionTrace("Device-> Device::runThreads()");
    if (threads.empty())
    {
        util::print("runThreads: run: %s: empty thread list", name.c_str());
        return 0;
    }
    int notStarted = 0;
    for (sys::Thread* thread : threads)
    {
        try
        {
            thread->start();
        }
        catch (const std::exception& error)
        {
            // A thread that fails to start is counted and logged, and the other threads still
            // start.
            ++notStarted;
            util::print("runThreads: run: %s: %s", name.c_str(), error.what());
        }
    }

    bool finished = true;
    for (sys::Thread* thread : threads)
    {
        try
        {
            if (!thread->isRunning())
            {
                // A run that already ended hands on its outcome here.
                thread->wait(0);
                continue;
            }
            bool ended = false;
            // Each thread gets the full totalMs. For example, 600 ms gives waits of 250, 250 and
            // 100. With a totalMs of 0 there is no wait at all, `ended` stays false, and the
            // second wait follows.
            for (std::uint32_t remaining = totalMs; remaining != 0 && !ended;)
            {
                const std::uint32_t slice = std::min(remaining, WaitSliceMs);
                ended = thread->wait(slice);
                if (!ended)
                {
                    // The result of pumpMessages is ignored here, so a quit message does not cut
                    // the waiting short.
                    pumpMessages();
                    remaining -= slice;
                }
            }
            // A thread whose wait throws leaves `finished` unchanged.
            finished = finished && ended;
        }
        catch (const std::exception& error)
        {
            util::print("runThreads: first wait: %s: %s", name.c_str(), error.what());
        }
    }
    if (!finished)
    {
        for (sys::Thread* thread : threads)
        {
            try
            {
                if (thread->isRunning())
                {
                    thread->wait(SecondWaitMs);
                }
            }
            catch (const std::exception& error)
            {
                util::print("runThreads: second wait: %s: %s", name.c_str(), error.what());
            }
        }
    }
    return notStarted;
}

} // namespace Device

bool pumpMessages()
{
    // When no paint or timer message is pending, the queue is left alone, even if it holds other
    // messages.
    if (Platform::MessageQueue::queueStatus(Platform::MessageQueue::QueuePaint |
                                            Platform::MessageQueue::QueueTimer) == 0)
    {
        return true;
    }
    bool result = true;
    while (const auto message = Platform::MessageQueue::peekAndRemove())
    {
        if (message->message == Platform::MessageQueue::QuitMessage)
        {
            // The quit message is still translated and dispatched, and draining goes on.
            result = false;
        }
        Platform::MessageQueue::translate(*message);
        Platform::MessageQueue::dispatch(*message);
    }
    return result;
}
