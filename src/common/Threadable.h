#pragma once

namespace Common::Synchronization
{

// The body of a worker thread (see ThreadHandle). The body must not let
// exceptions escape.
class Threadable
{
public:
    virtual ~Threadable() = default;
    // The work.
    virtual void operator()() = 0;
    // Called after the work, on the same thread.
    virtual void onExit() {}
};

} // namespace Common::Synchronization
