#pragma once

#include "common/Stopwatch.h"

namespace Interface::SysMod
{

// Times one send of a transport. With the command timing switch on, the
// transport reports the time after the send, whether or not it succeeded:
// "<command> took <seconds> seconds" to the library log. With it off a
// report costs nothing beyond the check.
class SendTiming
{
public:
    void report(int mask, const char* command) const;
    // The command named "<name> 0x" and the code's low byte as two upper-case
    // hexadecimal digits.
    void report(int mask, const char* name, unsigned code) const;

private:
    Common::Stopwatch m_stopwatch;
};

} // namespace Interface::SysMod
