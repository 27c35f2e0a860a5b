#pragma once

#include <cstdint>
#include <memory>

namespace sys
{

// A managed thread that runs run() once per start. States: idle, starting,
// running, finished; start() only from idle, wait() takes a finished run
// back to idle and hands on its failure. A run that throws ExitException
// ends normally; any other exception marks the run failed with its text.
//
// A thread object is never killed: destroying it while its run still goes
// on waits for the run to end. The wait in this destructor comes after the
// derived part is gone, so a derived class whose run may still be going
// must wait for it in its own destructor.
//
// A run that goes on while the library's host may unload the library (the
// flash run, which the host's Install waits for) holds its own reference on
// the library (HoldsLibrary): the library cannot be unmapped under it. wait()
// sees the run's end without joining the thread; the thread then gives the
// reference back once no host call is under way in the library
// (LibraryCalls), as its last act, and when that was the last reference the
// library is unloaded then, on that thread. Ending the object (or starting
// it again) takes the reference back from a thread still waiting to give it
// and joins the thread, so that a host call that deletes it (the wrap-up)
// leaves no thread and no reference behind.
class Thread
{
public:
    enum State : std::int32_t
    {
        Idle = 0,
        Starting = 1,
        Running = 2,
        Finished = 3,
    };

    enum LibraryHold
    {
        NoHold,
        HoldsLibrary,
    };

    explicit Thread(LibraryHold hold = NoHold);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    virtual ~Thread();

    // Starts the run when idle, else does nothing. A thread that cannot be
    // created raises error::ResourceTemplate<12>.
    void start();
    // True while the run is starting or running and its thread is still
    // alive; otherwise a started run is marked finished.
    bool isRunning();
    // Waits up to the given time for the run to end. True when there is no
    // thread or it ended (the state is then idle; a failed run raises
    // error::DataTemplate<3> carrying the failure text unchanged), false when
    // the time ran out. Meant for the thread that started the run.
    bool wait(std::uint32_t milliseconds);

    State state() const;

    static std::uint32_t getMyId();

protected:
    virtual void run() = 0;

private:
    struct Implementation;
    // The run's thread shares the state with the object, which may be gone
    // before the thread has ended.
    static void entry(Thread* self, std::shared_ptr<Implementation> shared);
    // Joins the thread of the last run, after taking its reference on the
    // library back from it when it still waits to give it, and gives the
    // reference back; only lets it go (detached) on the thread itself or
    // while the loader detaches the library.
    void endThread();

    std::shared_ptr<Implementation> m_pImpl;
};

} // namespace sys
