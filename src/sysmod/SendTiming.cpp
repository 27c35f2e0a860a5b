#include "sysmod/SendTiming.h"

#include "common/CommandTiming.h"
#include "common/Log.h"
#include "common/NumberConversion.h"

#include <cstdio>

namespace Interface::SysMod
{

void SendTiming::report(int mask, const std::string& command) const
{
    if (isCommandTimingLogEnabled())
    {
        Common::Log::printf(mask, "%s took %s seconds", command.c_str(),
                            Common::floatToString(m_stopwatch.elapsed()).c_str());
    }
}

std::string SendTiming::withCode(const char* name, unsigned code)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s 0x%02X", name, code & 0xFF);
    return text;
}

} // namespace Interface::SysMod
