#pragma once

#include "common/UncheckedMutex.h"

namespace sys
{

// An UncheckedMutex that checks its owner and writes a trace line (through
// util::trace) on every operation. Failures of the system mutex raise
// error::ResourceTemplate<7>; taking a lock that another thread is counted
// as holding fails an assertion.
class Mutex : public UncheckedMutex
{
public:
    Mutex();

    void lock() override;
    bool tryLock() override;
    // An unlock from a thread other than the locker goes ahead; the system
    // mutex refuses the release and that is raised.
    void unlock() override;
    void unlockAll() override;

private:
    void checkLocker(int line);
};

} // namespace sys
