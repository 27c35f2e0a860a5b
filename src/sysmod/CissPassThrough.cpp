/*
 * Builds one controller pass-through request record, sends it with the miniport device control and
 * copies the reply back into the caller's spans. The overload without a buffer wraps the one that
 * reuses a caller's buffer. A send runs in this order: check that the node is open, refuse an
 * oversized CDB, trace the request, size and zero the record, write the header, LUN address,
 * timeout, CDB, direction and outgoing data, send with retries, then on success read back data,
 * statuses, sense and the transferred count.
 */
#include "sysmod/CissPassThrough.h"

#include "platform/StorageIoRecords.h"
#include "sysmod/CommandTrace.h"
#include "sysmod/DeviceIoControl.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <vector>

namespace Interface::SysMod
{
namespace
{

namespace Ciss = Platform::StorageIo::CissPassThrough;
using namespace Platform::StorageIo;

// Maps a transfer kind to the record's direction field. DataBoth is sent as outgoing, and an
// unknown kind yields 0.
std::uint32_t directionOf(std::uint32_t transferKind)
{
    switch (transferKind)
    {
    case TransferKind::DataIn:
        return Ciss::DirectionIn;
    case TransferKind::DataOut:
    case TransferKind::DataBoth:
        return Ciss::DirectionOut;
    case TransferKind::NoData:
        return Ciss::DirectionNone;
    default:
        return 0;
    }
}

} // namespace

bool sendCissPassThrough(const DeviceNode& node, std::span<const std::uint8_t, 8> lunAddress,
                         std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                         std::span<std::uint8_t> data, std::span<std::uint8_t> sense,
                         std::uint8_t& scsiStatus, std::uint16_t& commandStatus, std::uint32_t& lowLevelError,
                         std::uint32_t* transferred)
{
    // A fresh buffer on every call, so each send through this overload allocates its record.
    std::vector<std::uint8_t> requestBuffer;
    return sendCissPassThrough(node, lunAddress, transferKind, cdb, data, sense, scsiStatus, commandStatus,
                               lowLevelError, requestBuffer, transferred);
}

bool sendCissPassThrough(const DeviceNode& node, std::span<const std::uint8_t, 8> lunAddress,
                         std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                         std::span<std::uint8_t> data, std::span<std::uint8_t> sense,
                         std::uint8_t& scsiStatus, std::uint16_t& commandStatus, std::uint32_t& lowLevelError,
                         std::vector<std::uint8_t>& requestBuffer, std::uint32_t* transferred)
{
    if (!isNodeOpen(node))
    {
        // An unopened node is reported with the node's own last error, and nothing is sent.
        lowLevelError = node.m_lastError;
        return false;
    }
    // The error is cleared before the CDB length check, so a refused CDB returns false with a
    // low-level error of 0.
    lowLevelError = 0;
    if (cdb.size() > Ciss::CdbSize)
    {
        return false;
    }
    traceScsiPassThroughRequest(cdb, transferKind, static_cast<std::uint32_t>(data.size()),
                                static_cast<std::uint32_t>(sense.size()));

    std::size_t dataArea = data.size();
    // A no-data request with an empty data span still carries a data area of the minimum size.
    if (transferKind == TransferKind::NoData && dataArea == 0)
    {
        dataArea = Ciss::MinimumNoDataSize;
    }
    // The record as if freshly zeroed: the fixed part always, the data area
    // unless the data is written over all of it.
    const bool sendsData = transferKind == TransferKind::DataOut || transferKind == TransferKind::DataBoth;
    requestBuffer.resize(Ciss::Size + dataArea);
    const std::span<std::uint8_t> buffer(requestBuffer);
    std::fill_n(buffer.begin(), sendsData ? Ciss::Data : buffer.size(), 0);
    writeMiniportHeader(buffer, MiniportSignature::Ciss, Ciss::Timeout, Ciss::ControlCode);
    writeBytes(buffer, Ciss::LunAddress, lunAddress);
    writeLe16(buffer, Ciss::CommandTimeout, static_cast<std::uint16_t>(Ciss::Timeout));
    writeU8(buffer, Ciss::CdbLength, static_cast<std::uint8_t>(cdb.size()));
    writeBytes(buffer, Ciss::Cdb, cdb);
    writeLe32(buffer, Ciss::Direction, directionOf(transferKind));
    if (sendsData)
    {
        writeBytes(buffer, Ciss::Data, data);
    }

    std::uint32_t bytesReturned = 0;
    bool controlOk = deviceIoControlWithRetry(node.m_handle, IoctlCode::ScsiMiniport, buffer, bytesReturned,
                                              lowLevelError, DefaultIoControlTries);
    // Success needs both the device control to succeed and a zero return code in the record's
    // miniport header.
    bool ok = controlOk && readLe32(buffer, MiniportHeader::ReturnCode) == 0;
    if (ok)
    {
        if (transferKind == TransferKind::DataIn || transferKind == TransferKind::DataBoth)
        {
            readBytes(buffer, Ciss::Data, data);
        }
        scsiStatus = readU8(buffer, Ciss::ScsiStatus);
        commandStatus = readLe16(buffer, Ciss::CommandStatus);
        // Only the first SenseSize bytes of a larger sense span are written; any bytes past them
        // are left unchanged.
        readBytes(buffer, Ciss::Sense, sense.first(std::min(sense.size(), Ciss::SenseSize)));
        if (transferred != nullptr)
        {
            std::size_t missing = 0;
            if (commandStatus == Ciss::StatusDataUnderrun)
            {
                // The residual is clamped to the data size so the subtraction cannot wrap. With
                // 512 data bytes, a residual of 100 gives 412 transferred, and a residual of 600
                // gives 0.
                missing = std::min<std::size_t>(readLe32(buffer, Ciss::ResidualCount), data.size());
            }
            *transferred = static_cast<std::uint32_t>(data.size() - missing);
        }
    }
    // Traced on success and failure alike, with the data area size sent, which may be the no-data
    // minimum rather than the data span's size.
    traceScsiPassThroughResult(cdb, ok, lowLevelError, static_cast<std::uint32_t>(dataArea));
    return ok;
}

} // namespace Interface::SysMod
