/*
 * Builds the fixed-size SCSI and ATA pass-through-direct blocks in a zeroed stack buffer and sends
 * each with the retrying device control. The caller's data span goes to the driver beside the
 * block instead of being copied into it. Both senders report a closed node through the node's last
 * error. Both pick the direction from the transfer kind, sending data-both as data-out, and raise
 * a zero timeout to one second. Afterwards the SCSI sender reads sense and status back from the
 * block, and the ATA sender reads the current task file.
 */
#include "sysmod/PassThroughDirect.h"

#include "common/Log.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/DeviceIoControl.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <array>

namespace Interface::SysMod
{
namespace
{
using namespace Platform::StorageIo;
namespace Sptd = ScsiPassThroughDirect;
namespace Aptd = AtaPassThroughDirect;

// A zero timeout becomes 1 second; any other value passes unchanged.
std::uint32_t atLeastOneSecond(std::uint32_t timeout)
{
    return timeout == 0 ? 1 : timeout;
}

} // namespace

bool sendScsiPassThroughDirect(const DeviceNode& node, std::uint8_t path, std::uint8_t target,
                               std::uint8_t lun, std::uint32_t transferKind,
                               std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                               std::uint32_t timeout, std::span<std::uint8_t> sense,
                               std::uint32_t& senseLength, std::uint8_t& scsiStatus,
                               std::uint32_t& lowLevelError)
{
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    // Cleared after the open check, so a CDB rejected for length below reports 0 rather than a
    // value left from an earlier call.
    lowLevelError = 0;
    if (cdb.size() > Sptd::CdbSize)
    {
        // An oversized CDB fails before any block is built or sent.
        return false;
    }
    std::array<std::uint8_t, Sptd::Size> buffer{};
    writeLe16(buffer, Sptd::Length, Sptd::LengthValue);
    writeU8(buffer, Sptd::PathId, path);
    writeU8(buffer, Sptd::TargetId, target);
    writeU8(buffer, Sptd::Lun, lun);
    writeU8(buffer, Sptd::CdbLength, static_cast<std::uint8_t>(cdb.size()));
    // The block's own sense area size is declared here, independent of the caller's sense buffer.
    writeU8(buffer, Sptd::SenseInfoLength, static_cast<std::uint8_t>(Sptd::SenseSize));
    std::uint8_t direction = Sptd::DataUnspecified;
    if (transferKind == TransferKind::DataIn)
    {
        direction = Sptd::DataInValue;
    }
    else if (transferKind == TransferKind::DataOut || transferKind == TransferKind::DataBoth)
    {
        // Data-both has no direction of its own in this block and is sent as data-out.
        direction = Sptd::DataOut;
    }
    writeU8(buffer, Sptd::DataIn, direction);
    writeLe32(buffer, Sptd::DataTransferLength, static_cast<std::uint32_t>(data.size()));
    writeLe32(buffer, Sptd::TimeOutValue, atLeastOneSecond(timeout));
    // The sense area lies inside the same block, so its offset is counted from the block's start.
    writeLe32(buffer, Sptd::SenseInfoOffset, static_cast<std::uint32_t>(Sptd::Sense));
    writeBytes(buffer, Sptd::Cdb, cdb);

    std::uint32_t bytesReturned = 0;
    // Passing data separately lets the driver transfer straight into or out of the caller's
    // memory.
    bool controlOk = deviceIoControlWithRetry(node.m_handle, IoctlCode::ScsiPassThroughDirect, buffer,
                                              bytesReturned, lowLevelError, DefaultIoControlTries, data);
    if (!controlOk)
    {
        // A failed control is logged but not returned from, so any sense and status the block
        // holds are still read back.
        Common::Log::printf(Common::Log::DeviceAddress, "Error Code: 0x%4X", lowLevelError);
    }
    // Sense is limited to the smaller of the stated length and the buffer; e.g. senseLength 96
    // with a 64-byte span gives 64. Being above 32, that is then zeroed in full and cut to 32.
    std::size_t senseSize = std::min<std::size_t>(senseLength, sense.size());
    // Sense is read only when the driver returned bytes past the sense offset.
    if (bytesReturned > Sptd::Sense && senseSize != 0)
    {
        if (senseSize > Sptd::SenseSize)
        {
            // Zeroing the whole used part first leaves no old bytes beyond the 32 copied, e.g.
            // bytes 32 to 63 of the example.
            std::fill(sense.begin(), sense.begin() + static_cast<std::ptrdiff_t>(senseSize), std::uint8_t{0});
            senseSize = Sptd::SenseSize;
            senseLength = static_cast<std::uint32_t>(Sptd::SenseSize);
        }
        readBytes(buffer, Sptd::Sense, sense.first(senseSize));
    }
    // Status is read even after a failed control; the result is still false then, because
    // controlOk is false.
    scsiStatus = readU8(buffer, Sptd::ScsiStatus);
    return controlOk && scsiStatus == 0;
}

bool sendAtaPassThroughDirect(const DeviceNode& node, std::uint32_t transferKind,
                              std::span<const std::uint8_t, 8> previousTaskFile,
                              std::span<const std::uint8_t, 8> currentTaskFile, std::span<std::uint8_t> data,
                              std::uint32_t timeout, std::span<std::uint8_t> returned,
                              std::uint32_t& lowLevelError)
{
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    // Every command is marked device-ready and 48-bit; the direction flag is added only for
    // data-in or data-out, and data-both goes out.
    std::uint16_t flags = Aptd::FlagDeviceReady | Aptd::Flag48Bit;
    if (transferKind == TransferKind::DataIn)
    {
        flags |= Aptd::FlagDataIn;
    }
    else if (transferKind == TransferKind::DataOut || transferKind == TransferKind::DataBoth)
    {
        flags |= Aptd::FlagDataOut;
    }
    std::array<std::uint8_t, Aptd::Size> buffer{};
    writeLe16(buffer, Aptd::Length, static_cast<std::uint16_t>(Aptd::Size));
    writeLe16(buffer, Aptd::AtaFlags, flags);
    writeLe32(buffer, Aptd::DataTransferLength, static_cast<std::uint32_t>(data.size()));
    writeLe32(buffer, Aptd::TimeOutValue, atLeastOneSecond(timeout));
    writeBytes(buffer, Aptd::PreviousTaskFile, previousTaskFile);
    writeBytes(buffer, Aptd::CurrentTaskFile, currentTaskFile);

    std::uint32_t bytesReturned = 0;
    if (!deviceIoControlWithRetry(node.m_handle, IoctlCode::AtaPassThroughDirect, buffer, bytesReturned,
                                  lowLevelError, DefaultIoControlTries, data))
    {
        return false;
    }
    // Only the current task file is read back, cut to returned's size when that is smaller; a
    // failed control leaves returned untouched.
    readBytes(buffer, Aptd::CurrentTaskFile, returned.first(std::min(returned.size(), Aptd::TaskFileSize)));
    return true;
}

} // namespace Interface::SysMod
