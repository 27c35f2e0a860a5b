#pragma once

namespace sys
{

// The host's calls that are under way in the library (its exported functions
// at work). A thread that holds its own reference on the library
// (Thread::HoldsLibrary) gives it back only once none is: a host that
// unloads the library while one of its calls still runs in it (Install
// waiting for the flash run) leaves the unloading to that thread, after the
// call has left.
class LibraryCalls
{
public:
    // One call under way for the life of the object: the outermost object of
    // an exported function, so that next to nothing of the function runs
    // after it is gone.
    class Call
    {
    public:
        Call();
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
    };

    // Waits, without a time limit, until no call is under way.
    static void waitUntilNone();
};

} // namespace sys
