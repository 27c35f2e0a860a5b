/*
 * Sends the NVMe commands of one device path through the command cache, which passes them straight
 * on. Each send is timed under the General category.
 */
#include "sysmod/ConcreteNVMEDevice.h"

#include "common/Log.h"
#include "sysmod/CommandCache.h"
#include "sysmod/SendTiming.h"

#include <utility>

namespace Interface::SysMod
{

ConcreteNVMEDevice::ConcreteNVMEDevice(std::string devicePath) : m_devicePath(std::move(devicePath)) {}

bool ConcreteNVMEDevice::send(Command::NVMERequest& request)
{
    const SendTiming timing;
    const bool ok = CommandCache::sendNvme(m_devicePath, request);
    timing.report(Common::Log::General, "NVME Command");
    return ok;
}

} // namespace Interface::SysMod
