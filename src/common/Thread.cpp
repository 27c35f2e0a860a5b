#include "common/Thread.h"

#include "common/DataTemplate.h"
#include "common/ExitException.h"
#include "common/FunctionTrace.h"
#include "common/LibraryCalls.h"
#include "common/ResourceTemplate.h"
#include "platform/Clock.h"
#include "platform/LibraryReference.h"
#include "platform/Process.h"
#include "platform/SystemError.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace sys
{

struct Thread::Implementation
{
    Implementation() { ocFunctionTrace("ThreadWin-> sys::Thread::Implementation() *****constructor*****"); }
    ~Implementation()
    {
        ocFunctionTrace("ThreadWin-> sys::Thread::~Implementation() \t *****destructor***** ");
    }

    // Guards every change of state, failed flag and failure text.
    std::mutex m_guard;
    // Notified when the run's thread leaves its entry.
    std::condition_variable m_ended;
    // Joinable while there is a thread.
    std::thread m_handle;
    State m_state = Idle;
    bool m_failed = false;
    std::string m_failureText;
    // The thread has not yet returned from its entry (its exit code would
    // still read as active).
    std::atomic<bool> m_active{false};
    bool m_holdsLibrary = false;
    // The run's reference on the library, handed to its thread to give back.
    Platform::LibraryReference m_reference;
    // A host call took the reference back from the thread (read and set
    // under the library call counter's lock).
    bool m_claimed = false;
};

Thread::Thread(LibraryHold hold) : m_pImpl(std::make_shared<Implementation>())
{
    m_pImpl->m_holdsLibrary = hold == HoldsLibrary;
    ocFunctionTrace("ThreadWin-> sys::Thread \t\t\t *****constructor*****");
}

Thread::~Thread()
{
    ocFunctionTrace("ThreadWin-> sys::~Thread \t\t\t *****destructor*****");
    try
    {
        endThread();
    }
    catch (...)
    {
    }
}

void Thread::endThread()
{
    Implementation& impl = *m_pImpl;
    if (!impl.m_handle.joinable())
    {
        return;
    }
    // The thread itself, giving its reference back: the library's unloading
    // deletes this object on it. Or, for a thread that holds the library,
    // the loader's detach on another thread: the library is unloaded only
    // once the thread has given its reference back, so it runs no code of
    // the library any more, but it may need the loader to end.
    if (impl.m_handle.get_id() == std::this_thread::get_id() ||
        (impl.m_holdsLibrary && LibraryCalls::detachUnderWay()))
    {
        impl.m_handle.detach();
        return;
    }
    if (impl.m_holdsLibrary)
    {
        // Unless it has already left to give it back, the thread hands its
        // reference to this call, whose caller holds the library meanwhile.
        LibraryCalls::claim(impl.m_claimed);
    }
    impl.m_handle.join();
    std::lock_guard<std::mutex> guard(impl.m_guard);
    impl.m_reference.release();
    impl.m_claimed = false;
}

void Thread::start()
{
    std::unique_lock<std::mutex> guard(m_pImpl->m_guard);
    if (m_pImpl->m_state != Idle)
    {
        return;
    }
    if (m_pImpl->m_handle.joinable())
    {
        // The previous run's thread, which may still hold its reference
        // (only the thread that starts runs ends it).
        guard.unlock();
        endThread();
        guard.lock();
    }
    m_pImpl->m_failed = false;
    m_pImpl->m_failureText.clear();
    m_pImpl->m_state = Starting;
    m_pImpl->m_active = true;
    if (m_pImpl->m_holdsLibrary)
    {
        m_pImpl->m_reference =
            Platform::LibraryReference::take(reinterpret_cast<const void*>(&Thread::entry));
    }
    try
    {
        m_pImpl->m_handle = std::thread(&Thread::entry, this, m_pImpl);
    }
    catch (const std::system_error&)
    {
        // The caller's own reference keeps the library.
        m_pImpl->m_reference.release();
        m_pImpl->m_active = false;
        m_pImpl->m_state = Idle;
        error::ResourceTemplate<error::ResourceThread>::raise(
            "CreateThread", "", Platform::SystemError::NotEnoughMemory, "Cannot start thread");
    }
}

void Thread::entry(Thread* self, std::shared_ptr<Implementation> shared)
{
    Implementation& impl = *shared;
    bool started = false;
    {
        std::lock_guard<std::mutex> guard(impl.m_guard);
        started = impl.m_state == Starting;
        if (started)
        {
            impl.m_state = Running;
        }
    }
    bool failed = false;
    std::string failureText;
    if (started)
    {
        try
        {
            self->run();
        }
        catch (const ExitException&)
        {
        }
        catch (const std::exception& e)
        {
            failed = true;
            failureText = e.what();
        }
        catch (...)
        {
            failed = true;
            failureText = "Uncaught exception thrown by thread";
        }
    }
    bool holdsReference = false;
    {
        std::lock_guard<std::mutex> guard(impl.m_guard);
        if (started)
        {
            impl.m_state = Finished;
            impl.m_failed = failed;
            impl.m_failureText = std::move(failureText);
        }
        impl.m_active = false;
        holdsReference = !impl.m_reference.empty();
    }
    impl.m_ended.notify_all();
    if (!holdsReference)
    {
        return;
    }
    // The reference goes back once the host has no call under way in the
    // library (the call that waited for the run, Install, has left and its
    // exported function has counted itself out) and a short grace of wall
    // time has passed for that function's epilogue to return
    // (LibraryCalls::ReturnGrace), unless a call takes it back first: the
    // wrap-up, which then joins this thread and gives the reference back
    // itself while the host holds the library.
    // Either way it is back before the host's wrap-up returns, so that the
    // host's unload after it unloads the library at once.
    if (LibraryCalls::waitUntilNoneOrClaimed(impl.m_claimed))
    {
        return;
    }
    Platform::LibraryReference reference;
    {
        std::lock_guard<std::mutex> guard(impl.m_guard);
        reference = std::move(impl.m_reference);
    }
    // The object may be deleted from now on (by the library's unloading on
    // this thread among others); nothing of it is used any more.
    shared.reset();
    reference.releaseAsThreadEnds();
}

bool Thread::isRunning()
{
    std::lock_guard<std::mutex> guard(m_pImpl->m_guard);
    bool started = m_pImpl->m_state == Starting || m_pImpl->m_state == Running;
    if (started && m_pImpl->m_active)
    {
        return true;
    }
    if (started)
    {
        m_pImpl->m_state = Finished;
    }
    return false;
}

bool Thread::wait(std::uint32_t milliseconds)
{
    Implementation& impl = *m_pImpl;
    // A thread that holds the library is joined only when it is done with
    // (endThread): the end of its run is what is waited for.
    if (!impl.m_handle.joinable() && !impl.m_holdsLibrary)
    {
        std::lock_guard<std::mutex> guard(impl.m_guard);
        impl.m_state = Idle;
        return true;
    }
    {
        // Asleep until the run ends or the time is up, never polling: under
        // a fast clock a poll of a millisecond would be a busy loop.
        std::unique_lock<std::mutex> lock(impl.m_guard);
        if (!Platform::Clock::waitFor(impl.m_ended, lock, std::chrono::milliseconds(milliseconds),
                                      [&impl] { return !impl.m_active; }))
        {
            return false;
        }
    }
    try
    {
        if (impl.m_handle.joinable() && !impl.m_holdsLibrary)
        {
            impl.m_handle.join();
        }
    }
    catch (const std::system_error&)
    {
        error::ResourceTemplate<error::ResourceThread>::raise(
            "wait", "", Platform::SystemError::InvalidHandle, "Thread::wait error");
    }
    std::string failureText;
    bool failed;
    {
        std::lock_guard<std::mutex> guard(impl.m_guard);
        impl.m_state = Idle;
        // The failure is handed on once.
        failed = std::exchange(impl.m_failed, false);
        failureText = std::move(impl.m_failureText);
    }
    if (failed)
    {
        error::DataTemplate<error::DataThreadFailure>::raise("%s", failureText.c_str());
    }
    return true;
}

Thread::State Thread::state() const
{
    std::lock_guard<std::mutex> guard(m_pImpl->m_guard);
    return m_pImpl->m_state;
}

std::uint32_t Thread::getMyId()
{
    return Platform::Process::currentThreadId();
}

} // namespace sys
