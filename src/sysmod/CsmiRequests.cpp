/*
 * Builds CSMI requests and sends them to a device node through the SCSI miniport I/O control. Each
 * request buffer starts with a miniport header holding a signature, a timeout and a control code.
 * sendCsmiIoctl and sendProbe write that header and send the buffer through
 * deviceIoControlWithRetry, and the driver's return code is read back from the same header. Probes
 * share the fixed buffer in CsmiProbeContext and leave the answer there, while SMP and SSP
 * pass-through build their own buffers and copy results into the caller's spans. Each send first
 * checks that the node is open and otherwise reports the node's last error as the low-level error.
 */
#include "sysmod/CsmiRequests.h"

#include "common/Log.h"
#include "common/NumberConversion.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/CommandTrace.h"
#include "sysmod/DeviceIoControl.h"
#include "sysmod/SspPassThroughBuffer.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Interface::SysMod
{
namespace
{

using namespace Platform::StorageIo;
namespace Smp = Csmi::SmpPassThrough;
namespace Ssp = Csmi::SspPassThrough;

bool sendProbe(const DeviceNode& node, CsmiProbeContext& context, std::string_view signature,
               std::uint32_t controlCode, std::size_t size, std::uint32_t length)
{
    if (!isNodeOpen(node))
    {
        context.m_lowLevelError = node.m_lastError;
        return false;
    }
    // Uses only the first size bytes of the context buffer, so size must not exceed it; the answer
    // stays there for the caller to read.
    auto buffer = std::span<std::uint8_t>(context.m_buffer).first(size);
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    writeMiniportHeader(buffer, signature, Csmi::Timeout, controlCode);
    // The caller's length goes into the header's Length field; it is passed separately from the
    // buffer size.
    writeLe32(buffer, MiniportHeader::Length, length);
    std::uint32_t bytesReturned = 0;
    // The result reflects only the I/O control; the header's return code is left in the buffer
    // unchecked.
    return deviceIoControlWithRetry(node.m_handle, IoctlCode::ScsiMiniport, buffer, bytesReturned,
                                    context.m_lowLevelError, DefaultIoControlTries);
}

std::string_view probeSignature(const CsmiProbeContext& context)
{
    // A nonzero m_useZyrCsmi selects the ZyrCsmi signature, otherwise CsmiAll; the same flag picks
    // sizes and lengths in the probes below.
    return context.m_useZyrCsmi != 0 ? MiniportSignature::ZyrCsmi : MiniportSignature::CsmiAll;
}

// The node's protocol code text reads 1, 4 or 8.
bool protocolTakesLun(const DeviceNode& node)
{
    // An empty protocol text gives false without any conversion.
    if (node.m_protocol.empty())
    {
        return false;
    }
    auto code = Common::stringToInt(node.m_protocol);
    return code == 1 || code == 4 || code == 8;
}

} // namespace

bool sendCsmiIoctl(const DeviceNode& node, std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                   std::uint32_t& returnCode, std::uint32_t& lowLevelError)
{
    Common::Log::printf(Common::Log::Csmi, "CSMI(Opcode: 0x%08X) BS:%u", controlCode,
                        static_cast<unsigned>(buffer.size()));
    // The open check comes before the size check, so a closed node reports its own last error.
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        Common::Log::printf(Common::Log::Csmi, "CSMI(Opcode: 0x%08X) Failed. LLError: 0x%08X", controlCode,
                            lowLevelError);
        return false;
    }
    // A buffer too small for the miniport header fails with low-level error 0 and leaves
    // returnCode as it was.
    if (!fits(buffer, 0, MiniportHeader::Size))
    {
        lowLevelError = 0;
        return false;
    }
    // Always signed CsmiSas, unlike the probes, which take the signature from the context.
    writeMiniportHeader(buffer, MiniportSignature::CsmiSas, Csmi::Timeout, controlCode);
    std::uint32_t bytesReturned = 0;
    bool ok = deviceIoControlWithRetry(node.m_handle, IoctlCode::ScsiMiniport, buffer, bytesReturned,
                                       lowLevelError, DefaultIoControlTries);
    // Read even after a failed I/O control, when it holds whatever the buffer had at that offset;
    // the callers here test the result first.
    returnCode = readLe32(buffer, MiniportHeader::ReturnCode);
    Common::Log::printf(Common::Log::Csmi,
                        "CSMI(Opcode: 0x%08X) Status: %s, ReturnCode: 0x%08X, LLError: 0x%08X", controlCode,
                        ok ? "OK" : "Failed", returnCode, lowLevelError);
    return ok;
}

bool csmiGetDriverInfo(const DeviceNode& node, CsmiProbeContext& context)
{
    // The length follows the same flag as the signature, so signature and length always belong to
    // the same form.
    return sendProbe(
        node, context, probeSignature(context), Csmi::ControlCode::GetDriverInfo, Csmi::DriverInfo::Size,
        context.m_useZyrCsmi != 0 ? Csmi::DriverInfo::LengthZyrCsmi : Csmi::DriverInfo::LengthCsmiAll);
}

bool csmiGetControllerConfig(const DeviceNode& node, CsmiProbeContext& context)
{
    // With the flag set, the ZyrCsmi form is used, with its own buffer size and length.
    if (context.m_useZyrCsmi != 0)
    {
        return zyrCsmiGetControllerConfig(node, context);
    }
    return sendProbe(node, context, MiniportSignature::CsmiAll, Csmi::ControlCode::GetControllerConfig,
                     Csmi::ControllerConfig::SizeCsmiAll, Csmi::ControllerConfig::LengthCsmiAll);
}

bool zyrCsmiGetControllerConfig(const DeviceNode& node, CsmiProbeContext& context)
{
    return sendProbe(node, context, MiniportSignature::ZyrCsmi, Csmi::ControlCode::GetControllerConfig,
                     Csmi::ControllerConfig::SizeZyrCsmi, Csmi::ControllerConfig::LengthZyrCsmi);
}

bool csmiGetControllerStatus(const DeviceNode& node, CsmiProbeContext& context)
{
    return sendProbe(node, context, probeSignature(context), Csmi::ControlCode::GetControllerStatus,
                     Csmi::ControllerStatus::Size, Csmi::ControllerStatus::Length);
}

std::vector<std::uint8_t> buildCsmiSmpBuffer(std::uint8_t phy, std::uint8_t port,
                                             std::span<const std::uint8_t, 8> sasAddress,
                                             std::uint8_t frameType, std::uint8_t function,
                                             std::uint8_t requestByte2, std::uint8_t requestByte3,
                                             std::span<const std::uint8_t> request)
{
    // Request bytes beyond Smp::RequestSize are dropped, and RequestLength counts only the bytes
    // kept, not the four header bytes written next to them.
    auto requestBytes = request.first(std::min(request.size(), Smp::RequestSize));
    // Zero-filled, so fields not written here, such as the response area, start at zero.
    std::vector<std::uint8_t> buffer(Smp::Size, 0);
    writeU8(buffer, Smp::PhyIdentifier, phy);
    writeU8(buffer, Smp::PortIdentifier, port);
    writeBytes(buffer, Smp::DestinationSasAddress, sasAddress);
    writeLe32(buffer, Smp::RequestLength, static_cast<std::uint32_t>(requestBytes.size()));
    writeU8(buffer, Smp::RequestFrameType, frameType);
    writeU8(buffer, Smp::RequestFunction, function);
    writeU8(buffer, Smp::RequestByte2, requestByte2);
    writeU8(buffer, Smp::RequestByte3, requestByte3);
    writeBytes(buffer, Smp::Request, requestBytes);
    return buffer;
}

void readCsmiSmpResponse(std::span<const std::uint8_t> buffer, std::uint8_t& frameType,
                         std::uint8_t& function, std::uint8_t& functionResult, std::uint8_t& responseByte3,
                         std::span<std::uint8_t> response, std::size_t count)
{
    frameType = readU8(buffer, Smp::ResponseFrameType);
    function = readU8(buffer, Smp::ResponseFunction);
    functionResult = readU8(buffer, Smp::FunctionResult);
    responseByte3 = readU8(buffer, Smp::ResponseByte3);
    // Capped by the caller's count, the response span and Smp::ResponseSize; for example, a count
    // of 40 into a 16-byte span copies 16 bytes.
    count = std::min({count, response.size(), Smp::ResponseSize});
    readBytes(buffer, Smp::Response, response.first(count));
}

bool sendCsmiSmpPassThrough(const DeviceNode& node, std::uint8_t phy, std::uint8_t port,
                            std::span<const std::uint8_t, 8> sasAddress, std::uint8_t& frameType,
                            std::uint8_t& function, std::span<const std::uint8_t> request,
                            std::uint8_t& functionResult, std::uint8_t& responseByte3,
                            std::span<std::uint8_t> response, std::uint8_t& connectionStatus,
                            std::uint32_t& lowLevelError)
{
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    // frameType and function go in as the request's values and come back holding the answer's.
    auto buffer = buildCsmiSmpBuffer(phy, port, sasAddress, frameType, function, 0, 0, request);

    std::uint32_t returnCode = 0;
    if (!sendCsmiIoctl(node, Csmi::ControlCode::SmpPassThrough, buffer, returnCode, lowLevelError))
    {
        return false;
    }
    // Read before the return-code check, so the connection status is reported even when the driver
    // refuses; after a failed I/O control it is left unchanged.
    connectionStatus = readU8(buffer, Smp::ConnectionStatus);
    if (returnCode != 0)
    {
        Common::Log::printf(Common::Log::Csmi, "CSMIPT Failed. Code 0x%08X", returnCode);
        return false;
    }
    readCsmiSmpResponse(buffer, frameType, function, functionResult, responseByte3, response,
                        readLe32(buffer, Smp::ResponseByteCount));
    return true;
}

bool sendCsmiSspPassThrough(const DeviceNode& node, std::uint8_t phy,
                            std::span<const std::uint8_t, 8> sasAddress, std::uint32_t transferKind,
                            std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
                            std::uint32_t& dataLength, std::span<std::uint8_t> sense,
                            std::uint8_t& scsiStatus, std::uint32_t& lowLevelError)
{
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    // A CDB longer than the pass-through field fails before anything is sent or traced, with
    // low-level error 0.
    if (cdb.size() > Ssp::CdbSize)
    {
        lowLevelError = 0;
        return false;
    }
    // dataLength is in and out: going in, it limits how much of data is used; on success, it
    // becomes the number of bytes transferred.
    auto dataBytes = data.first(std::min<std::size_t>(dataLength, data.size()));
    traceCsmiPassThroughRequest(cdb, phy, sasAddress, transferKind,
                                static_cast<std::uint32_t>(dataBytes.size()),
                                static_cast<std::uint32_t>(sense.size()));

    std::array<std::uint8_t, 8> lun{};
    // The LUN field gets a copy of the SAS address only when the node's protocol code is 1, 4 or
    // 8; otherwise it stays zero.
    if (protocolTakesLun(node))
    {
        std::copy(sasAddress.begin(), sasAddress.end(), lun.begin());
    }
    SspPassThroughBuffer request(SspPassThroughBuffer::Form::Direct, phy, Ssp::AnyPort, sasAddress, lun,
                                 transferKind, cdb, dataBytes);
    auto buffer = request.bytes();
    std::uint32_t returnCode = 0;
    bool ok = sendCsmiIoctl(node, Csmi::ControlCode::SspPassThrough, buffer, returnCode, lowLevelError);
    if (ok && returnCode == 0)
    {
        // The driver's count never exceeds the caller's buffer.
        std::uint32_t transferred = std::min<std::uint32_t>(readLe32(buffer, Ssp::DataBytes),
                                                            static_cast<std::uint32_t>(dataBytes.size()));
        // Only data-in and bidirectional transfers copy data back into the caller's span.
        if (transferKind == TransferKind::DataIn || transferKind == TransferKind::DataBoth)
        {
            request.copyData(dataBytes.first(transferred));
        }
        scsiStatus = readU8(buffer, Ssp::ScsiStatus);
        dataLength = transferred;
        Common::Log::printf(Common::Log::Csmi, "BSSPStatus = 0x%02X", readU8(buffer, Ssp::SspStatus));
        request.copySense(sense);
    }
    else if (ok)
    {
        // A refused request still reports the SCSI status, but dataLength keeps the value the
        // caller gave.
        scsiStatus = readU8(buffer, Ssp::ScsiStatus);
        Common::Log::printf(Common::Log::Csmi, "CSMIPT Failed. Code 0x%08X", returnCode);
        ok = false;
    }
    // Traced after every send, successful or not; the closed-node and oversize-CDB exits above
    // skip the trace.
    traceCsmiPassThroughResult(cdb, ok, dataLength, scsiStatus, lowLevelError);
    return ok;
}

bool sendCsmiActivityControl(const DeviceNode& node, std::span<const std::uint8_t, 8> sasAddress,
                             std::uint8_t state, std::uint32_t& lowLevelError)
{
    if (!isNodeOpen(node))
    {
        lowLevelError = node.m_lastError;
        return false;
    }
    std::vector<std::uint8_t> buffer(Csmi::ActivityControl::Size, 0);
    writeBytes(buffer, Csmi::ActivityControl::SasAddress, sasAddress);
    std::uint32_t returnCode = 0;
    // Any nonzero state pauses activity at the address, and zero resumes it.
    auto controlCode = state != 0 ? Csmi::ControlCode::PauseActivity : Csmi::ControlCode::ResumeActivity;
    // A driver that refuses the request (return code not 0) leaves the
    // activity as it was: that is a failure too.
    return sendCsmiIoctl(node, controlCode, buffer, returnCode, lowLevelError) && returnCode == 0;
}

} // namespace Interface::SysMod
