/*
 * Sends the ATA commands of one device path through the command cache, which passes them straight
 * on. Each send is timed under the General category.
 */
#include "sysmod/ConcreteATADevice.h"

#include "common/Log.h"
#include "sysmod/CommandCache.h"
#include "sysmod/SendTiming.h"

#include <utility>

namespace Interface::SysMod
{

ConcreteATADevice::ConcreteATADevice(std::string devicePath) : m_devicePath(std::move(devicePath)) {}

bool ConcreteATADevice::send(Command::ATARequest& request)
{
    const SendTiming timing;
    const bool ok = CommandCache::sendAta(m_devicePath, request);
    timing.report(Common::Log::General, "ATA Command");
    return ok;
}

} // namespace Interface::SysMod
