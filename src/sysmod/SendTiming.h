#pragma once

#include "common/Stopwatch.h"

#include <string>

namespace Interface::SysMod
{

// Times one send of a transport. With the command timing switch on, the
// transport reports the time after the send, whether or not it succeeded:
// "<command> took <seconds> seconds" to the library log.
class SendTiming
{
public:
    void report(int mask, const std::string& command) const;

    // "<name> 0x" and the byte as two upper-case hexadecimal digits.
    static std::string withCode(const char* name, unsigned code);

private:
    Common::Stopwatch m_stopwatch;
};

} // namespace Interface::SysMod
