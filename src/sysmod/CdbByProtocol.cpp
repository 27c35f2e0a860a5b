/*
 * Routes one CDB to a device according to its protocol code: CISS controller pass-through, adapter
 * API request blocks (SIS), CSMI SSP pass-through, or direct SCSI pass-through. The string
 * overload parses the address texts and forwards to the parsed overload. Before any path runs,
 * data and sense are cut to their used lengths. On the SIS path, a request block goes either to
 * the device's own address or to its parent's. A CISS address that does not sit directly on the
 * parent is instead wrapped as a CSMI SSP request inside a BMIC 0x68 command and sent to the
 * parent.
 */
#include "sysmod/CdbByProtocol.h"

#include "common/Log.h"
#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"
#include "sysmod/AacApiRequests.h"
#include "sysmod/CissPassThrough.h"
#include "sysmod/CommandTrace.h"
#include "sysmod/CsmiRequests.h"
#include "sysmod/PassThroughDirect.h"
#include "sysmod/ProtocolAddress.h"
#include "sysmod/ProtocolCode.h"
#include "sysmod/SspPassThroughBuffer.h"
#include "sysmod/TransferKind.h"

#include <algorithm>

namespace Interface::SysMod
{
namespace
{

using namespace Platform::StorageIo;
namespace Ssp = Csmi::SspPassThrough;

constexpr std::uint8_t WrapperOpcode = 0x27;
constexpr std::uint8_t WrappedSspFunction = 0x18;
constexpr std::uint8_t Bmic68 = 0x68;
// The outer request's sense is collected here and not returned; the target's own sense comes from
// the wrapped buffer.
constexpr std::size_t WrapperSenseSize = 32;

// A controller command status that says the command completed at the
// device (possibly with a SCSI status of its own, or fewer or more bytes).
bool completedAtDevice(std::uint16_t commandStatus)
{
    // Only these four statuses count as completion. Underrun and overrun still mean the device
    // took the command.
    return commandStatus == CissPassThrough::StatusSuccess ||
           commandStatus == CissPassThrough::StatusTargetStatus ||
           commandStatus == CissPassThrough::StatusDataUnderrun ||
           commandStatus == CissPassThrough::StatusDataOverrun;
}

// The adapter API's request block; the request block paths report the bytes
// actually transferred in `dataLength`.
bool sendSis(const DeviceNode& node, const ProtocolAddress& parsed, std::uint32_t transferKind,
             std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data, std::uint32_t& dataLength,
             std::span<std::uint8_t> sense, std::uint8_t& scsiStatus, std::uint32_t& lowLevelError)
{
    // The request's own sense length is not updated on these paths.
    std::uint32_t senseDelivered = static_cast<std::uint32_t>(sense.size());
    // The request-block status is received but not passed on to the caller.
    std::uint8_t srbStatus = 0;
    auto sendBlock = [&](std::uint8_t path, std::uint8_t target, std::uint8_t lun)
    {
        std::uint32_t transferred = 0;
        if (!sendAacApiScsiPassThrough(node, path, target, lun, transferKind, cdb, data, transferred, sense,
                                       senseDelivered, scsiStatus, srbStatus, lowLevelError))
        {
            return false;
        }
        // dataLength changes only for data-in and data-both. It is clamped to the data span, so it
        // never grows past the buffer.
        if (transferKind == TransferKind::DataIn || transferKind == TransferKind::DataBoth)
        {
            dataLength = static_cast<std::uint32_t>(std::min<std::size_t>(transferred, data.size()));
        }
        return true;
    };
    if (parsed.m_isScsi)
    {
        return sendBlock(parsed.m_path, parsed.m_target, parsed.m_lun);
    }
    const auto& lun = parsed.m_lunAddress;
    // A non-CISS address always goes to the parent. A CISS address goes to the parent only when
    // its byte 3 low bits are 0, its byte 7 low bits equal the parent path, and byte 6 equals the
    // parent target. For example, parent path 2 and target 5 match LUN bytes [3]=0x00, [6]=0x05,
    // [7]=0x02.
    bool onParent = !parsed.m_isCiss || ((lun[3] & 0x3F) == 0 && (lun[7] & 0x3F) == parsed.m_parentPath &&
                                         lun[6] == parsed.m_parentTarget);
    if (onParent)
    {
        return sendBlock(parsed.m_parentPath, parsed.m_parentTarget, parsed.m_parentLun);
    }
    // The wrapped path does not update dataLength.
    return sendBmic68Wrapped(node, lun, transferKind, cdb, data, sense, parsed.m_parentPath,
                             parsed.m_parentTarget, parsed.m_parentLun, scsiStatus, lowLevelError);
}

} // namespace

bool sendBmic68Wrapped(const DeviceNode& node, std::span<const std::uint8_t, 8> lunAddress,
                       std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                       std::span<std::uint8_t> data, std::span<std::uint8_t> sense, std::uint8_t parentPath,
                       std::uint8_t parentTarget, std::uint8_t parentLun, std::uint8_t& scsiStatus,
                       std::uint32_t& lowLevelError)
{
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    lowLevelError = 0;
    // The buffer size travels in two CDB bytes.
    if (cdb.size() > Ssp::CdbSize || Ssp::Size + Ssp::WrappedSpare + data.size() > 0xFFFF)
    {
        return false;
    }
    const std::array<std::uint8_t, 8> noSasAddress{};
    SspPassThroughBuffer request(SspPassThroughBuffer::Form::Wrapped, 0, 0, noSasAddress, lunAddress,
                                 transferKind, cdb, data);
    auto buffer = request.bytes();
    writeMiniportHeader(buffer, MiniportSignature::None, Csmi::Timeout, Csmi::ControlCode::SspPassThrough);

    std::array<std::uint8_t, 16> wrapperCdb{};
    wrapperCdb[0] = WrapperOpcode;
    wrapperCdb[5] = WrappedSspFunction;
    wrapperCdb[6] = Bmic68;
    // The buffer size is stored big-endian in wrapper CDB bytes 7 and 8.
    writeBe16(wrapperCdb, 7, static_cast<std::uint16_t>(buffer.size()));

    traceWrappedSspPayload(buffer, false);
    std::array<std::uint8_t, WrapperSenseSize> wrapperSense{};
    std::uint32_t wrapperSenseLength = 0;
    std::uint32_t transferred = 0;
    std::uint8_t outerStatus = 0;
    std::uint8_t srbStatus = 0;
    // The outer block is always data-both because the same buffer carries the request out and the
    // reply back, whatever the inner kind.
    bool ok = sendAacApiScsiPassThrough(node, parentPath, parentTarget, parentLun, TransferKind::DataBoth,
                                        wrapperCdb, buffer, transferred, wrapperSense, wrapperSenseLength,
                                        outerStatus, srbStatus, lowLevelError);
    Common::Log::printf(Common::Log::PayloadDump, "SrbStatus: 0x%02X", srbStatus);
    traceWrappedSspPayload(buffer, true);
    if (ok)
    {
        if (transferKind == TransferKind::DataIn || transferKind == TransferKind::DataBoth)
        {
            // Data is copied back only for kinds that read from the device; sense is copied on
            // every successful send.
            request.copyData(data);
        }
        // The target's status comes from the wrapped buffer; outerStatus is discarded.
        scsiStatus = readU8(buffer, Ssp::ScsiStatus);
        request.copySense(sense);
    }
    return ok;
}

bool sendCdbByProtocol(std::uint32_t& lowLevelError, const DeviceNode& node, std::uint32_t protocol,
                       const std::string& address, const std::string& parentAddress, const std::string& type,
                       std::uint32_t transferKind, std::span<const std::uint8_t> cdb,
                       std::span<std::uint8_t> data, std::uint32_t& dataLength, std::uint32_t timeout,
                       std::span<std::uint8_t> sense, std::uint32_t& senseLength, std::uint8_t& scsiStatus,
                       std::uint16_t* commandStatus)
{
    // The null request buffer makes the CISS path build its record in a local vector on each call.
    return sendCdbByProtocol(lowLevelError, node, protocol,
                             ProtocolAddress::parse(address, parentAddress, type), transferKind, cdb, data,
                             dataLength, timeout, sense, senseLength, scsiStatus, commandStatus, nullptr);
}

bool sendCdbByProtocol(std::uint32_t& lowLevelError, const DeviceNode& node, std::uint32_t protocol,
                       const ProtocolAddress& parsed, std::uint32_t transferKind,
                       std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                       std::uint32_t& dataLength, std::uint32_t timeout, std::span<std::uint8_t> sense,
                       std::uint32_t& senseLength, std::uint8_t& scsiStatus, std::uint16_t* commandStatus,
                       std::vector<std::uint8_t>* requestBuffer)
{
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    lowLevelError = 0;
    // Trimming to min(length, size) keeps every path inside the caller's buffers. A length of 0
    // sends an empty span.
    auto dataBytes = data.first(std::min<std::size_t>(dataLength, data.size()));
    auto senseBytes = sense.first(std::min<std::size_t>(senseLength, sense.size()));

    switch (protocol)
    {
    case ProtocolCode::Ciss:
    case ProtocolCode::CissPqi:
    {
        // A CISS protocol with a non-CISS address fails with lowLevelError still 0.
        if (!parsed.m_isCiss)
        {
            return false;
        }
        std::uint16_t controllerStatus = 0;
        std::uint32_t transferred = 0;
        std::vector<std::uint8_t> ownBuffer;
        if (!sendCissPassThrough(node, parsed.m_lunAddress, transferKind, cdb, dataBytes, senseBytes,
                                 scsiStatus, controllerStatus, lowLevelError,
                                 requestBuffer != nullptr ? *requestBuffer : ownBuffer, &transferred))
        {
            return false;
        }
        // dataLength becomes the bytes transferred even when the controller status is not a
        // completion.
        dataLength = transferred;
        // When the caller takes the status, any controller status is returned as success, so the
        // caller must check it.
        if (commandStatus != nullptr)
        {
            *commandStatus = controllerStatus;
        }
        else if (!completedAtDevice(controllerStatus))
        {
            // The caller does not read the command status, so it must not
            // take this for a completion: no device took the command.
            Common::Log::printf(Common::Log::DeviceAddress, "Command did not reach the device. Status: %u",
                                static_cast<unsigned>(controllerStatus));
            lowLevelError = Platform::SystemError::IoDevice;
            return false;
        }
        return true;
    }
    case ProtocolCode::Sis:
        return sendSis(node, parsed, transferKind, cdb, dataBytes, dataLength, senseBytes, scsiStatus,
                       lowLevelError);
    case ProtocolCode::Csmi:
    case ProtocolCode::CsmiPqi:
    {
        // CsmiPqi needs no CSMI address: it uses phy 0 and the 8-byte LUN address in place of a
        // SAS address.
        if (protocol == ProtocolCode::Csmi && !parsed.m_isCsmi)
        {
            Common::Log::printf(Common::Log::DeviceAddress, "Invalid or empty CSMI address.");
            return false;
        }
        std::uint8_t phy = protocol == ProtocolCode::Csmi ? parsed.m_phy : 0;
        const auto& sasAddress = protocol == ProtocolCode::Csmi ? parsed.m_sasAddress : parsed.m_lunAddress;
        // transferred starts at the trimmed size, and dataLength changes only when the send
        // succeeds.
        std::uint32_t transferred = static_cast<std::uint32_t>(dataBytes.size());
        bool ok = sendCsmiSspPassThrough(node, phy, sasAddress, transferKind, cdb, dataBytes, transferred,
                                         senseBytes, scsiStatus, lowLevelError);
        if (ok)
        {
            dataLength = transferred;
        }
        return ok;
    }
    case ProtocolCode::Scsi:
    {
        std::uint32_t senseSize = static_cast<std::uint32_t>(senseBytes.size());
        // An address that is not SCSI is sent to path, target and LUN 0.
        bool ok = sendScsiPassThroughDirect(node, parsed.m_isScsi ? parsed.m_path : 0,
                                            parsed.m_isScsi ? parsed.m_target : 0,
                                            parsed.m_isScsi ? parsed.m_lun : 0, transferKind, cdb, dataBytes,
                                            timeout, senseBytes, senseSize, scsiStatus, lowLevelError);
        // senseLength is written only when the path changed the sense size, so a caller's larger
        // value survives otherwise.
        if (senseSize != senseBytes.size())
        {
            senseLength = senseSize;
        }
        return ok;
    }
    case ProtocolCode::None:
        Common::Log::printf(Common::Log::DeviceAddress,
                            "Invalid device protocol (SPT_NONE) found. Possibly a failed drive.");
        return false;
    default:
        return false;
    }
}

} // namespace Interface::SysMod
