#pragma once

#include <chrono>
#include <cstdint>

namespace sys
{

// The host's calls that are under way in the library (its exported functions
// at work). A thread that holds its own reference on the library
// (Thread::HoldsLibrary) gives it back only once none is, unless a call takes
// the reference back from it first (claim): a host that unloads the library
// while one of its calls still runs in it (Install waiting for the flash run)
// leaves the unloading to that thread, after the call has left.
class LibraryCalls
{
public:
    // One call under way for the life of the object: the outermost object of
    // an exported function, so that next to nothing of the function runs
    // after it is gone. The host's calls run one at a time, whatever threads
    // it makes them on: a call waits while a call of another thread is under
    // way, or while a sole call (below) is under way or waiting for its turn.
    // A call on a thread that has a call under way already never waits: a
    // host that calls the library again from inside one of its calls (a
    // window message that Install's wait hands on) never waits for itself.
    // That call says so through nested(), and its caller leaves alone what
    // the call around it is doing. Neither end throws (an error of the
    // system's lock ends the process): nothing unwinds through an exported
    // function after it has counted itself out (ExportFrame).
    class Call
    {
    public:
        Call() noexcept;
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        bool nested() const { return m_nested; }

    private:
        bool m_nested = false;
    };

    // A call that runs alone (the host's wrap-up, which ends what the other
    // calls use): it waits until every call under way has left and then
    // counts as one, while calls that come meanwhile wait for it to end.
    // On a thread that has a call under way already it cannot run alone
    // (that call would never leave): it waits for nothing, counts as a plain
    // call and says so through nested(), and its caller does not do what
    // needs the library to itself. Neither end throws, as with Call.
    class SoleCall
    {
    public:
        SoleCall() noexcept;
        ~SoleCall();
        SoleCall(const SoleCall&) = delete;
        SoleCall& operator=(const SoleCall&) = delete;

        bool nested() const { return m_nested; }

    private:
        bool m_nested = false;
    };

    // One exported function at work, for the life of the object: the
    // function's first object, whose end is the last thing the function's
    // own code does. The count goes down by the compiler's own atomic
    // instruction, always inlined (in a build that inlines nothing else too).
    // What still runs from the library on the host's thread after it is
    // down is the function's epilogue: restoring the registers it saved and
    // its return, a few instructions. A thread that gives the library's
    // last reference back, which unmaps the library, waits for the count to
    // fall and then for ReturnGrace (below); a host thread taken off the
    // processor right in the epilogue and not run again for the whole grace
    // would still resume in an unmapped library. That window is made small,
    // not closed.
    class ExportFrame
    {
    public:
        [[gnu::always_inline]] ExportFrame() { __atomic_add_fetch(&s_exportFrames, 1, __ATOMIC_SEQ_CST); }
        [[gnu::always_inline]] ~ExportFrame() { __atomic_sub_fetch(&s_exportFrames, 1, __ATOMIC_SEQ_CST); }
        ExportFrame(const ExportFrame&) = delete;
        ExportFrame& operator=(const ExportFrame&) = delete;
    };

    // How many calls, plain or sole, wait for their turn.
    static unsigned callsWaiting();
    // Whether a sole call waits for its turn: the calls under way on other
    // threads hold it back.
    static bool soleCallWaiting();

    // Waits, without a time limit, until no call is under way and every
    // exported function has counted itself out, and then ReturnGrace more;
    // or until the flag is set through claim(): true when it was claimed.
    // The flag is read under the counter's lock. A claim ends the wait at
    // once, in the grace too, or after the pause under way while exported
    // functions are waited for. A call that comes during the grace starts
    // the wait over once it has left, even one that has left again before
    // this thread looks: the grace is waited out whole after the last
    // call's end. An exported function counts itself out a few
    // instructions after its call has left: that short while is waited out
    // in a few yields, then in pauses of a millisecond of wall time (a yield
    // does not give way to a host thread of lower priority everywhere).
    static bool waitUntilNoneOrClaimed(const bool& claimed);
    // How many threads wait in waitUntilNoneOrClaimed for exported functions
    // to count themselves out while no call is under way.
    static unsigned threadsWaitingForFrames();
    // How many threads wait out the grace in waitUntilNoneOrClaimed.
    static unsigned threadsInReturnGrace();
    // How long waitUntilNoneOrClaimed waits once nothing is under way: the
    // time a host thread still in an exported function's epilogue has to
    // return before the library may go. Wall time, not the system's clock:
    // it is the host's scheduler that is waited for, which no scale of the
    // clock speeds up. A claim ends it at once, so the host's order (Install
    // returns, then WrapUp claims) waits for none of it; a call that comes
    // during it starts the wait over once it has left. A host that unloads
    // the library without WrapUp sees it leave at least that long after its
    // last call has left.
    static constexpr std::chrono::milliseconds ReturnGrace{20};
    // A test may lift ReturnGrace (or shorten it), so that a thread stays in
    // the grace until the test lets it go however loaded the machine. A
    // grace under way keeps the length it began with.
    static void setReturnGrace(std::chrono::milliseconds grace);
    // Sets the flag under the counter's lock and wakes its waiter.
    static void claim(bool& claimed);

    // The loader's detach of the library is under way (the library's own
    // entry point sets it): a thread that held the library has given its
    // reference back by then and is not waited for, as it may need the
    // loader to end.
    class Detach
    {
    public:
        Detach();
        ~Detach();
        Detach(const Detach&) = delete;
        Detach& operator=(const Detach&) = delete;
    };
    static bool detachUnderWay();

private:
    // The exported functions at work (ExportFrame).
    static inline std::int32_t s_exportFrames = 0;
};

} // namespace sys
