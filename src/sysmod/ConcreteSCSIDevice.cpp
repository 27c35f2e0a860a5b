/*
 * The SCSI transport of one device, bound to a ScsiSender for its path. CDB commands go through
 * the command read cache, and SMP requests go straight through it. Bus rescan, the expander check
 * and miniport control call DeviceSend functions on the sender's path.
 */
#include "sysmod/ConcreteSCSIDevice.h"

#include "common/Log.h"
#include "sysmod/CommandCache.h"
#include "sysmod/DeviceSend.h"
#include "sysmod/SendTiming.h"

#include <utility>

namespace Interface::SysMod
{

ConcreteSCSIDevice::ConcreteSCSIDevice(std::string devicePath) : m_sender(std::move(devicePath)) {}

bool ConcreteSCSIDevice::send(Command::SCSIRequest& request, bool noCacheLookup, bool noCacheStore)
{
    const SendTiming timing;
    const bool ok =
        CommandCache::sendScsi(m_sender, request, noCacheLookup, noCacheStore) && request.m_scsiStatus == 0;
    // An empty CDB is reported with operation code 0, so m_cdb[0] is never read.
    const unsigned operationCode = request.m_cdb.empty() ? 0 : request.m_cdb[0];
    timing.report(Common::Log::General, "SCSI Command", operationCode);
    return ok;
}

int ConcreteSCSIDevice::unusedQuery()
{
    // Always answers 0 without any I/O.
    return 0;
}

bool ConcreteSCSIDevice::rescanBus()
{
    return Interface::SysMod::rescanBus(m_sender.path());
}

bool ConcreteSCSIDevice::isExpander()
{
    return isExpanderOnPqiOrSisProtocol(m_sender.path());
}

bool ConcreteSCSIDevice::sendSMP(Command::SMPRequest& request)
{
    const std::uint8_t function = request.m_function;
    const SendTiming timing;
    // SMP requests bypass the cache's lookup and store, and are timed by their function code.
    const bool ok = CommandCache::sendRaw(m_sender.path(), request);
    timing.report(Common::Log::General, "SMP Command", function);
    return ok;
}

bool ConcreteSCSIDevice::sendMiniportControl(int control)
{
    return sendAacApiControl(m_sender.path(), control);
}

} // namespace Interface::SysMod
