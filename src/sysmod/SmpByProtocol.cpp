/*
 * Sends one SMP frame to an expander by choosing a route from the device's protocol code. CSMI PQI
 * goes straight to the CSMI SMP pass-through. CISS PQI, ESX PQI and SIS build a CSMI SMP buffer
 * with a miniport header and wrap it in a 16-byte CDB. That CDB goes out as a SCSI pass-through:
 * through the adapter API for SIS, and through the CDB-by-protocol path for the other two. The
 * reply overwrites the request buffer, so on success the response fields are read from that same
 * buffer. Any other protocol answers false without sending anything.
 */
#include "sysmod/SmpByProtocol.h"

#include "common/Log.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/AacApiRequests.h"
#include "sysmod/CdbByProtocol.h"
#include "sysmod/CsmiRequests.h"
#include "sysmod/ProtocolAddress.h"
#include "sysmod/ProtocolCode.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <array>

namespace Interface::SysMod
{
namespace
{

using namespace Platform::StorageIo;
namespace Smp = Csmi::SmpPassThrough;

// Timeout passed to sendCdbByProtocol for the wrapped CISS and ESX send; the SIS send takes no
// timeout argument.
constexpr std::uint32_t WrappedSmpTimeout = 30;

} // namespace

bool sendSmpByProtocol(std::uint32_t& lowLevelError, const DeviceNode& node, std::uint32_t protocol,
                       const std::string& address, const std::string& parentAddress, const std::string& type,
                       std::uint8_t phy, std::uint8_t port, std::span<const std::uint8_t, 8> sasAddress,
                       std::uint8_t& frameType, std::uint8_t& function, std::uint8_t requestByte2,
                       std::uint8_t requestByte3, std::span<const std::uint8_t> request,
                       std::uint8_t& functionResult, std::uint8_t& responseByte3,
                       std::span<std::uint8_t> response)
{
    // Cleared first so the early false returns below, for an unsupported protocol or a non-CISS
    // address, report no low-level error.
    lowLevelError = 0;
    if (protocol == ProtocolCode::CsmiPqi)
    {
        // The CSMI call needs somewhere to put the connection status, but the status is not passed
        // back to the caller.
        std::uint8_t connectionStatus = 0;
        return sendCsmiSmpPassThrough(node, phy, port, sasAddress, frameType, function, request,
                                      functionResult, responseByte3, response, connectionStatus,
                                      lowLevelError);
    }
    // Only these three protocols, plus CSMI PQI above, are routed; anything else fails before any
    // buffer is built.
    if (protocol != ProtocolCode::CissPqi && protocol != ProtocolCode::Sis &&
        protocol != ProtocolCode::EsxPqi)
    {
        return false;
    }

    // This one buffer is both the request and the reply area, which is why readCsmiSmpResponse
    // reads from it after the send.
    auto buffer =
        buildCsmiSmpBuffer(phy, port, sasAddress, frameType, function, requestByte2, requestByte3, request);
    writeMiniportHeader(buffer, MiniportSignature::None, Csmi::Timeout, Csmi::ControlCode::SmpPassThrough);
    Common::Log::printf(Common::Log::PayloadDump, "CSMI Payload. Total Length: %u",
                        static_cast<unsigned>(buffer.size()));
    Common::Log::hexDump(Common::Log::PayloadDump, buffer);

    // Bytes 0, 5 and 6 are fixed and the unlisted bytes start at zero; bytes 7 and 8 then take the
    // SMP pass-through record size, big-endian.
    std::array<std::uint8_t, 16> cdb{0x27, 0x00, 0x00, 0x00, 0x00, 0x17, 0x68};
    writeBe16(cdb, 7, static_cast<std::uint16_t>(Smp::Size));
    std::array<std::uint8_t, 32> sense{};
    std::uint8_t scsiStatus = 0;
    bool ok = false;
    if (protocol == ProtocolCode::Sis)
    {
        std::uint8_t path = 0;
        std::uint8_t target = 0;
        std::uint8_t lun = 0;
        // An array controller is addressed by its own address and any other device by its
        // parent's. The chosen text is parsed into path, target and LUN.
        parseScsiAddress(type == "ARRAY_CONTROLLER" ? address : parentAddress, path, target, lun);
        std::uint32_t transferred = 0;
        std::uint32_t senseLength = 0;
        std::uint8_t srbStatus = 0;
        ok = sendAacApiScsiPassThrough(node, path, target, lun, TransferKind::DataBoth, cdb, buffer,
                                       transferred, sense, senseLength, scsiStatus, srbStatus, lowLevelError);
    }
    else
    {
        // The CISS and ESX routes need an address starting with "CISS"; any other address fails
        // without sending.
        if (address.rfind("CISS", 0) != 0)
        {
            return false;
        }
        auto dataLength = static_cast<std::uint32_t>(buffer.size());
        auto senseLength = static_cast<std::uint32_t>(sense.size());
        ok = sendCdbByProtocol(lowLevelError, node, protocol, address, parentAddress, type,
                               TransferKind::DataBoth, cdb, buffer, dataLength, WrappedSmpTimeout, sense,
                               senseLength, scsiStatus, nullptr);
    }
    // On failure the caller's frame type, function, result, byte 3 and response are not touched on
    // this route.
    if (ok)
    {
        readCsmiSmpResponse(buffer, frameType, function, functionResult, responseByte3, response,
                            Smp::ResponseSize);
    }
    return ok;
}

} // namespace Interface::SysMod
