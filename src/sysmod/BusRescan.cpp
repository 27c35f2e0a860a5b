/*
 * Sends the bus-rescan device control to an open adapter node with the default retry count,
 * reporting failure through lowLevelError.
 */
#include "sysmod/BusRescan.h"

#include "common/Log.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/DeviceIoControl.h"

namespace Interface::SysMod
{

bool sendRescanBusControl(const DeviceNode& node, std::uint32_t& lowLevelError)
{
    // A node that is not open sends nothing and passes back the node's own recorded error.
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    std::uint32_t bytesReturned = 0;
    bool ok = deviceIoControlWithRetry(node.m_handle, Platform::StorageIo::IoctlCode::ScsiRescanBus, {},
                                       bytesReturned, lowLevelError, DefaultIoControlTries);
    // This line is logged whether or not the control succeeded.
    Common::Log::printf(Common::Log::BusRescan, "Sent IOCTL_SCSI_RESCAN_BUS to controller");
    return ok;
}

} // namespace Interface::SysMod
