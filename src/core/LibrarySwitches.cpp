/*
 * Holds the two debugging switches in atomics that start off; readers load them, and the setter
 * stores both.
 */
#include "core/LibrarySwitches.h"

#include <atomic>

namespace Core
{

namespace
{

std::atomic<bool> xmlDumpSwitch{false};
std::atomic<bool> timingSwitch{false};

} // namespace

bool isXmlDumpEnabled()
{
    return xmlDumpSwitch.load();
}

bool isTimingEnabled()
{
    return timingSwitch.load();
}

void setLibrarySwitches(bool xmlDump, bool timing)
{
    xmlDumpSwitch.store(xmlDump);
    timingSwitch.store(timing);
}

} // namespace Core
