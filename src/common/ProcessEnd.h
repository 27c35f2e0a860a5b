#pragma once

namespace sys
{

// Whether the process is ending with the library still loaded (its host
// exited). Other threads may then have been stopped anywhere, holding any
// lock (Windows stops them before the library hears of the end), or still
// run (POSIX): from then on nothing waits for good on a lock. The function
// trace takes its lock only when it is free and writes nothing otherwise;
// the console printer writes past a lock that a stopped thread holds, and
// waits a bounded while for one that a running thread holds (util::Logging).
class ProcessEnd
{
public:
    static void begin();
    static bool underway();
};

} // namespace sys
