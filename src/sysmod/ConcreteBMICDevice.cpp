/*
 * Sends the BMIC commands of one controller path through the command read cache, and reports each
 * send's time under command timing. It also holds the controller's device counts fixed at
 * construction, and a reply length per opcode.
 */
#include "sysmod/ConcreteBMICDevice.h"

#include "common/Log.h"
#include "sysmod/CommandCache.h"
#include "sysmod/SendTiming.h"

#include <utility>

namespace Interface::SysMod
{

ConcreteBMICDevice::ConcreteBMICDevice(std::string devicePath, std::uint16_t maxLogicalDevices,
                                       std::uint16_t maxPhysicalDevices)
    : m_devicePath(std::move(devicePath)), m_maxLogicalDevices(maxLogicalDevices),
      m_maxPhysicalDevices(maxPhysicalDevices)
{
}

std::uint16_t ConcreteBMICDevice::maxLogicalDevices()
{
    return m_maxLogicalDevices;
}

std::uint16_t ConcreteBMICDevice::maxPhysicalDevices()
{
    return m_maxPhysicalDevices;
}

bool ConcreteBMICDevice::send(Command::BMICRequest& request, bool noCacheLookup, bool noCacheStore)
{
    const SendTiming timing;
    // A cache hit still needs SCSI status 0 here. The cache's own true only means the request was
    // answered, not that the controller accepted it.
    const bool ok = CommandCache::sendBmic(m_devicePath, request, noCacheLookup, noCacheStore) &&
                    request.m_scsiStatus == 0;
    timing.report(Common::Log::CommandTiming, "BMIC Opcode", request.m_opcode);
    return ok;
}

std::uint32_t ConcreteBMICDevice::replyLength(const Command::BMICRequest& request)
{
    // operator[] inserts 0 for an opcode not seen before, so this lookup grows the map.
    return m_replyLengths[request.m_opcode];
}

void ConcreteBMICDevice::setReplyLength(const Command::BMICRequest& request, std::uint32_t length)
{
    m_replyLengths[request.m_opcode] = length;
}

} // namespace Interface::SysMod
