/*
 * Logs how long a command took, using the stopwatch's elapsed time and the given log mask, and
 * only while command timing logging is enabled.
 */
#include "sysmod/SendTiming.h"

#include "common/CommandTiming.h"
#include "common/Log.h"
#include "common/NumberConversion.h"

#include <cstdio>

namespace Interface::SysMod
{

void SendTiming::report(int mask, const char* command) const
{
    if (isCommandTimingLogEnabled())
    {
        Common::Log::printf(mask, "%s took %s seconds", command,
                            Common::floatToString(m_stopwatch.elapsed()).c_str());
    }
}

void SendTiming::report(int mask, const char* name, unsigned code) const
{
    if (isCommandTimingLogEnabled())
    {
        char command[64];
        // Only the code's low byte is printed, so 0x1A5 shows as "name 0xA5". Text longer than the
        // 64-byte buffer is cut short.
        std::snprintf(command, sizeof command, "%s 0x%02X", name, code & 0xFF);
        report(mask, command);
    }
}

} // namespace Interface::SysMod
