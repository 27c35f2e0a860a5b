/*
 * Passes block reads and writes of one logical drive path through the command cache without
 * caching them, and times each transfer under the General category.
 */
#include "sysmod/ConcreteLogicalIODevice.h"

#include "common/Log.h"
#include "sysmod/CommandCache.h"
#include "sysmod/SendTiming.h"

#include <utility>

namespace Interface::SysMod
{

ConcreteLogicalIODevice::ConcreteLogicalIODevice(std::string devicePath) : m_devicePath(std::move(devicePath))
{
}

bool ConcreteLogicalIODevice::send(Command::LogicalIORequest& request)
{
    const SendTiming timing;
    // The low-level error is checked only after the cache call succeeds.
    const bool ok = CommandCache::sendLogicalIo(m_devicePath, request) && request.m_lowLevelError == 0;
    timing.report(Common::Log::General, "Logical IO Command");
    return ok;
}

} // namespace Interface::SysMod
