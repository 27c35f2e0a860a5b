/*
 * Packs one NVMe submission command and its data into a single miniport control buffer and sends
 * it through the SCSI miniport control with retries. It then checks the driver's return code and
 * the completion status before any data is copied back. The buffer is the fixed NVMe miniport part
 * followed by a data area sized to the caller's span. The caller's data span is both the outgoing
 * source and the incoming destination.
 */
#include "sysmod/NvmeMiniport.h"

#include "platform/StorageIoRecords.h"
#include "sysmod/DeviceIoControl.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <vector>

namespace Interface::SysMod
{
namespace
{
using namespace Platform::StorageIo;
namespace Nvme = NvmeMiniport;
} // namespace

bool sendNvmeMiniport(const DeviceNode& node, std::uint32_t transferKind,
                      std::span<const std::uint8_t, 64> command, std::uint32_t queueId,
                      std::span<std::uint8_t> data, std::uint32_t timeout, std::uint32_t& lowLevelError)
{
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    const bool dataIn = transferKind == TransferKind::DataIn || transferKind == TransferKind::DataBoth;
    const bool dataOut = transferKind == TransferKind::DataOut || transferKind == TransferKind::DataBoth;
    // The data area's size comes from data.size(), not from any length argument, so an empty span
    // sends the command with no data area.
    std::vector<std::uint8_t> buffer(Nvme::Size + data.size(), 0);
    // A timeout of 0 is raised to 1 second instead of being passed on.
    writeMiniportHeader(buffer, MiniportSignature::NvmeMini, timeout == 0 ? 1 : timeout, Nvme::ControlCode);
    writeBytes(buffer, Nvme::Command, command);

    std::uint32_t direction = Nvme::DirectionNone;
    if (transferKind == TransferKind::DataIn)
    {
        direction = Nvme::DirectionDeviceToHost;
    }
    else if (transferKind == TransferKind::DataOut)
    {
        direction = Nvme::DirectionHostToDevice;
    }
    else if (transferKind == TransferKind::DataBoth)
    {
        direction = Nvme::DirectionBoth;
    }
    writeLe32(buffer, Nvme::Direction, direction);
    writeLe32(buffer, Nvme::QueueId, queueId);
    // Only outgoing data counts as the data buffer length; for pure data-in the area is still
    // allocated but reported here as 0.
    writeLe32(buffer, Nvme::DataBufferLength, dataOut ? static_cast<std::uint32_t>(data.size()) : 0);
    writeLe32(buffer, Nvme::MetaDataLength, 0);
    // The whole buffer is offered for the answer except on pure data-out, where nothing comes
    // back; e.g. a 512-byte read offers Nvme::Size + 512 bytes.
    writeLe32(buffer, Nvme::ReturnBufferLength,
              transferKind == TransferKind::DataOut ? 0 : static_cast<std::uint32_t>(buffer.size()));
    auto dataArea = field(std::span<std::uint8_t>(buffer), Nvme::Data, data.size());
    if (transferKind == TransferKind::DataIn)
    {
        // The incoming area starts as filler, and the caller's span is only written after both
        // success checks below.
        std::fill(dataArea.begin(), dataArea.end(), Nvme::Filler);
    }
    else if (dataOut)
    {
        std::copy(data.begin(), data.end(), dataArea.begin());
    }

    std::uint32_t bytesReturned = 0;
    if (!deviceIoControlWithRetry(node.m_handle, IoctlCode::ScsiMiniport, buffer, bytesReturned,
                                  lowLevelError, DefaultIoControlTries))
    {
        return false;
    }
    // The status field holds the phase tag in bit 0.
    if (readLe32(buffer, MiniportHeader::ReturnCode) != 0 ||
        (readLe16(buffer, Nvme::CompletionStatus) >> 1) != 0)
    {
        // A non-zero driver return code or any status bit above the phase tag fails the command;
        // e.g. a status word of 0x0001 passes, 0x0003 fails.
        return false;
    }
    if (dataIn)
    {
        // The whole area is copied, so any byte the driver did not write reaches the caller as
        // filler.
        std::copy(dataArea.begin(), dataArea.end(), data.begin());
    }
    return true;
}

} // namespace Interface::SysMod
