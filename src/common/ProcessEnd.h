#pragma once

namespace sys
{

// Whether the process is ending with the library still loaded (its host
// exited). Other threads may then have been stopped anywhere, holding any
// lock (Windows stops them before the library hears of the end), or still
// run (POSIX): from then on the console printer and the function trace take
// their lock only when it is free, and write nothing otherwise.
class ProcessEnd
{
public:
    static void begin();
    static bool underway();
};

} // namespace sys
