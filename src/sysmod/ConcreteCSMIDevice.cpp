/*
 * Passes each CSMI request block of one device path through the command cache, which sends it
 * straight on. Each send is timed under the General category.
 */
#include "sysmod/ConcreteCSMIDevice.h"

#include "common/Log.h"
#include "sysmod/CommandCache.h"
#include "sysmod/SendTiming.h"

#include <utility>

namespace Interface::SysMod
{

ConcreteCSMIDevice::ConcreteCSMIDevice(std::string devicePath) : m_devicePath(std::move(devicePath)) {}

bool ConcreteCSMIDevice::send(std::span<const std::uint8_t> request)
{
    const SendTiming timing;
    const bool ok = CommandCache::sendCsmi(m_devicePath, request);
    timing.report(Common::Log::General, "CSMI Command");
    return ok;
}

} // namespace Interface::SysMod
