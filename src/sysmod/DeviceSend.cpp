/*
 * Each public sender parses a device path into record fields, opens its node read-write, runs a
 * command-specific sender on it and closes it. The senders turn request records into CDBs, task
 * files, SMP frames or NVMe commands, hand them to the protocol layers along with the path's
 * protocol and address fields, and copy the low-level error and status back into the request. A
 * failed open is not stopped here: the logical I/O and SMP senders report the open's error, the
 * others pass the node on as it is.
 */
#include "sysmod/DeviceSend.h"

#include "common/HexConversion.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/AacApiRequests.h"
#include "sysmod/AtaPassThrough.h"
#include "sysmod/BusRescan.h"
#include "sysmod/CdbByProtocol.h"
#include "sysmod/CommandTrace.h"
#include "sysmod/CsmiRequests.h"
#include "sysmod/DeviceNode.h"
#include "sysmod/LogicalIo.h"
#include "sysmod/NvmeMiniport.h"
#include "sysmod/PassThroughDirect.h"
#include "sysmod/ProtocolCode.h"
#include "sysmod/SmpByProtocol.h"
#include "sysmod/SysModDeviceRecord.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <array>

namespace Interface::SysMod
{
namespace
{

using Record = SysModDeviceRecord;
using Fields = SysModDeviceRecord::Fields;
using Platform::StorageIo::writeBe16;
using Platform::StorageIo::writeBe32;

// CDB opcodes of a BMIC request: the first for data-in, the second for every other transfer kind.
constexpr std::uint8_t BmicRead = 0x26;
constexpr std::uint8_t BmicWrite = 0x27;
// Size of the local sense buffer for ATA PASS-THROUGH over SCSI; returned sense beyond it is cut
// off.
constexpr std::size_t AtaSenseSize = 64;

std::uint32_t protocolOf(const Fields& fields)
{
    return static_cast<std::uint32_t>(Common::stringToInt(fields[Record::Protocol]));
}

// The used part of a buffer: at most `length` bytes, never past its end.
std::span<std::uint8_t> usedPart(std::span<std::uint8_t> buffer, std::uint32_t length)
{
    // Example: a 512-byte buffer with length 1024 gives all 512 bytes; length 0 gives an empty
    // span.
    return buffer.first(std::min<std::size_t>(length, buffer.size()));
}

// Opens the path's node, runs the sender on it and closes it again, also
// when the sender fails.
template <class Sender>
bool onOpenNode(const std::string& path, Sender&& sender)
{
    // Every command kind opens the node read-write, and the sender runs even when the open failed,
    // so each sender decides what an invalid handle means.
    const Fields fields = Record::parse(path);
    DeviceNode node = openNode(path, false);
    const bool ok = sender(node, fields);
    // Closing here releases the handle as soon as the sender returns; the destructor's later close
    // then finds nothing left to do.
    closeNode(node);
    return ok;
}

bool sendBmicOnNode(const DeviceNode& node, const Fields& fields, Command::BMICRequest& request)
{
    traceBmicRequest(request.m_opcode, request.m_index, request.m_transferKind, request.m_blockCount,
                     request.m_dataLength);

    // CDB layout: byte 0 the direction opcode, byte 1 the unit byte, bytes 2 to 5 the index
    // big-endian, byte 6 the BMIC opcode, bytes 7 and 8 the length, byte 9 the extension byte.
    std::array<std::uint8_t, 10> cdb{};
    cdb[0] = request.m_transferKind == TransferKind::DataIn ? BmicRead : BmicWrite;
    cdb[1] = request.m_unitByte;
    writeBe32(cdb, 2, request.m_index);
    cdb[6] = request.m_opcode;
    // A non-zero block count wins over the data length; only the low 16 bits fit, so a length of
    // 0x12345 is sent as 0x2345.
    const std::uint32_t length = request.m_blockCount != 0 ? request.m_blockCount : request.m_dataLength;
    writeBe16(cdb, 7, static_cast<std::uint16_t>(length & 0xFFFF));
    cdb[9] = request.m_extensionByte;

    const std::uint32_t protocol = protocolOf(fields);
    const std::string& address = fields[Record::ProtocolAddress];
    std::uint32_t lowLevelError = 0;
    // A controller command reads a short reply from its command status and
    // its own length fields; its data length stays as asked.
    std::uint32_t dataLength = request.m_dataLength;
    const bool ok = sendCdbByProtocol(lowLevelError, node, protocol, address, address, "ARRAY_CONTROLLER",
                                      request.m_transferKind, cdb, request.m_data, dataLength,
                                      request.m_timeout, request.m_sense, request.m_senseLength,
                                      request.m_scsiStatus, &request.m_commandStatus);
    // Only the CISS protocol keeps the command status written through the pointer; for every other
    // protocol it is reported as 0.
    if (protocol != ProtocolCode::Ciss)
    {
        request.m_commandStatus = 0;
    }
    request.m_lowLevelError = lowLevelError;
    traceBmicResult(request.m_opcode, ok);
    return ok;
}

bool sendScsiOnNode(const DeviceNode& node, const Fields& fields, Command::SCSIRequest& request)
{
    // The parsed address combines the address, parent address and type fields; no request buffer
    // is asked for back.
    return sendSCSIOnNode(node, fields, protocolOf(fields),
                          ProtocolAddress::parse(fields[Record::ProtocolAddress],
                                                 fields[Record::ParentProtocolAddress], fields[Record::Type]),
                          request, nullptr);
}

// ATA PASS-THROUGH (16) to a "CISS" or "CSMI" address. The command is sent
// with check condition set, so a good reply carries CHECK CONDITION and the
// ATA registers in its sense data; a reply without it counts as failed.
bool sendAtaThroughScsi(const DeviceNode& node, const Fields& fields, Command::ATARequest& request)
{
    // A local sense buffer takes the place of the request's own, so the ATA registers can be
    // decoded from it before a copy goes to the output.
    const auto cdb = buildAtaPassThrough16(request);
    std::array<std::uint8_t, AtaSenseSize> sense{};
    Command::SCSIRequest scsi;
    scsi.m_transferKind = request.m_transferKind;
    scsi.m_timeout = request.m_timeout;
    scsi.m_cdb = cdb;
    scsi.m_data = request.m_data;
    scsi.m_dataLength = request.m_dataLength;
    scsi.m_sense = sense;
    scsi.m_senseLength = static_cast<std::uint32_t>(sense.size());

    const bool sent = sendScsiOnNode(node, fields, scsi);
    request.m_scsiStatus = scsi.m_scsiStatus;
    request.m_lowLevelError = scsi.m_lowLevelError;

    // Example: a reported sense length of 18 limits the view to 18 bytes; any length above 64
    // stops at 64.
    const auto returnedSense =
        std::span<const std::uint8_t>(sense).first(std::min<std::size_t>(scsi.m_senseLength, sense.size()));
    // Success needs the control to succeed, a non-zero SCSI status (the expected CHECK CONDITION)
    // and sense that reports ATA success.
    const bool ok = sent && scsi.m_scsiStatus != 0 && ataSenseReportsSuccess(returnedSense);

    auto output = usedPart(request.m_output, request.m_outputLength);
    // The copy is as long as the shorter of the output's used part and the returned sense; the
    // registers are decoded even when the command failed.
    std::copy_n(returnedSense.begin(), std::min(output.size(), returnedSense.size()), output.begin());
    decodeAtaSenseRegisters(returnedSense, request);
    return ok;
}

bool sendAtaOnNode(const DeviceNode& node, const Fields& fields, Command::ATARequest& request)
{
    const std::string& address = fields[Record::ProtocolAddress];
    const std::string& busType = fields[Record::BusType];
    if (!address.empty())
    {
        // A non-empty address must start with CISS or CSMI; any other family is refused without
        // sending, and an address shorter than four characters never matches.
        const std::string family = address.substr(0, 4);
        if (family != "CISS" && family != "CSMI")
        {
            return false;
        }
        return sendAtaThroughScsi(node, fields, request);
    }
    // Only an empty address gets here, so the SCSI layer receives an empty address; outputLength
    // is a local copy, so the request's own output length stays unchanged.
    if (busType == "SCSI" || busType == "SCSIPT")
    {
        // SCSI pass-through on the disk's own node; the sense comes back in
        // the request's output buffer.
        const auto cdb = buildAtaPassThrough16(request);
        std::uint32_t lowLevelError = 0;
        std::uint32_t outputLength = request.m_outputLength;
        const bool ok = sendCdbByProtocol(
            lowLevelError, node, ProtocolCode::Scsi, address, fields[Record::ParentProtocolAddress],
            fields[Record::Type], request.m_transferKind, cdb, request.m_data, request.m_dataLength,
            request.m_timeout, request.m_output, outputLength, request.m_scsiStatus, nullptr);
        request.m_lowLevelError = lowLevelError;
        return ok;
    }
    // Otherwise the task files go by ATA pass-through direct; the output returned is at most 8
    // bytes and never past the output length or size, and this path has no SCSI status, so 0 is
    // reported.
    std::uint32_t lowLevelError = 0;
    const auto returned = request.m_output.first(
        std::min<std::size_t>({request.m_outputLength, request.m_output.size(), std::size_t{8}}));
    const bool ok = sendAtaPassThroughDirect(
        node, request.m_transferKind, request.m_previousTaskFile, request.m_currentTaskFile,
        usedPart(request.m_data, request.m_dataLength), request.m_timeout, returned, lowLevelError);
    request.m_scsiStatus = 0;
    request.m_lowLevelError = lowLevelError;
    return ok;
}

bool sendCsmiOnNode(const DeviceNode& node, const Fields& fields, std::uint8_t state)
{
    const std::string& address = fields[Record::ProtocolAddress];
    // The address must begin with CSMI.
    if (address.rfind("CSMI", 0) != 0)
    {
        return false;
    }
    // The search starts at 5, past the colon after CSMI at 4, so in "CSMI:1:<hex>" it finds the
    // second colon; an address without one is refused.
    const auto colon = address.find(':', 5);
    if (colon == std::string::npos)
    {
        return false;
    }
    // The phy names the port only; the request goes to the SAS address.
    std::array<std::uint8_t, 8> sasAddress{};
    hexTextToBytes(std::string_view(address).substr(colon + 1), sasAddress);
    // The low-level error of the activity control does not reach the caller; only success comes
    // back.
    std::uint32_t lowLevelError = 0;
    return sendCsmiActivityControl(node, sasAddress, state, lowLevelError);
}

bool sendNvmeOnNode(const DeviceNode& node, Command::NVMERequest& request)
{
    std::array<std::uint8_t, 64> command{};
    // Each 32-bit word goes little-endian at offset word*4, so word 10 fills bytes 40 to 43; bytes
    // past the last word stay zero.
    for (std::size_t word = 0; word < request.m_command.size(); ++word)
    {
        Platform::StorageIo::writeLe32(command, word * 4, request.m_command[word]);
    }
    std::uint32_t lowLevelError = 0;
    // No open check here: the node goes to the miniport call as it is, and the path fields are not
    // used.
    return sendNvmeMiniport(node, request.m_transferKind, command, request.m_queueId,
                            usedPart(request.m_data, request.m_dataLength), request.m_timeout, lowLevelError);
}

bool sendLogicalIoOnNode(const DeviceNode& node, const Fields& fields, Command::LogicalIORequest& request)
{
    // A failed open ends the call with the open's system error as the low-level error; nothing is
    // sent.
    if (!isNodeOpen(node))
    {
        request.m_lowLevelError = node.m_lastError;
        return false;
    }
    std::uint32_t lowLevelError = 0;
    const bool ok = SendLogicalIOCommand(
        lowLevelError, node, protocolOf(fields), fields[Record::ProtocolAddress],
        fields[Record::ParentProtocolAddress], request.m_transferKind, request.m_startingBlock,
        request.m_data, request.m_dataLength, request.m_blockSize);
    request.m_lowLevelError = lowLevelError;
    return ok;
}

bool sendSmpOnNode(const DeviceNode& node, const Fields& fields, Command::SMPRequest& request)
{
    if (!isNodeOpen(node))
    {
        request.m_lowLevelError = node.m_lastError;
        return false;
    }
    std::uint32_t lowLevelError = 0;
    const bool ok = sendSmpByProtocol(
        lowLevelError, node, protocolOf(fields), fields[Record::ProtocolAddress],
        fields[Record::ParentProtocolAddress], fields[Record::Type], request.m_phy, request.m_port,
        request.m_destinationSasAddress, request.m_frameType, request.m_function,
        request.m_allocatedResponseLength, request.m_requestLength, request.m_request,
        request.m_functionResult, request.m_responseByte3, request.m_response);
    request.m_lowLevelError = lowLevelError;
    return ok;
}

} // namespace

bool sendSCSIOnNode(const DeviceNode& node, const Fields& fields, std::uint32_t protocol,
                    const ProtocolAddress& parsed, Command::SCSIRequest& request,
                    std::vector<std::uint8_t>* requestBuffer)
{
    traceScsiRequest(request.m_cdb);

    const std::string& address = fields[Record::ProtocolAddress];
    const std::string& parentAddress = fields[Record::ParentProtocolAddress];
    Common::Log::printf(Common::Log::DeviceAddress, "Protocol (%s) Address: %s",
                        protocolDisplayName(protocol), address.c_str());
    // The parent address is logged only when it differs from the address.
    if (parentAddress != address)
    {
        Common::Log::printf(Common::Log::DeviceAddress, "Parent Protocol Address: %s", parentAddress.c_str());
    }

    // The command status is reset and no pointer is passed, so a SCSI request always reports 0
    // there; requestBuffer goes through to the protocol layer as given.
    request.m_commandStatus = 0;
    std::uint32_t lowLevelError = 0;
    const bool ok =
        sendCdbByProtocol(lowLevelError, node, protocol, parsed, request.m_transferKind, request.m_cdb,
                          request.m_data, request.m_dataLength, request.m_timeout, request.m_sense,
                          request.m_senseLength, request.m_scsiStatus, nullptr, requestBuffer);
    request.m_lowLevelError = lowLevelError;
    traceScsiResult(request.m_cdb, ok, request.m_scsiStatus, lowLevelError);
    return ok;
}

const char* protocolDisplayName(std::uint32_t protocol)
{
    // Names for the log line above; any code other than the eight listed reads "Unknown".
    switch (protocol)
    {
    case ProtocolCode::Ciss:
        return "CISS";
    case ProtocolCode::CissPqi:
        return "CISS_PQI";
    case ProtocolCode::Sis:
        return "SIS";
    case ProtocolCode::Csmi:
        return "CSMI";
    case ProtocolCode::CsmiPqi:
        return "CSMI_PQI";
    case ProtocolCode::Scsi:
        return "SCSI";
    case ProtocolCode::EsxZkoa:
        return "ESXnZKOA";
    case ProtocolCode::EsxPqi:
        return "ESXnPQI";
    default:
        return "Unknown";
    }
}

// Each public sender below wraps one node sender in the same open, send and close; the results
// land in the caller's request in place.
bool sendBMIC(const std::string& path, Command::BMICRequest& request)
{
    return onOpenNode(path, [&](const DeviceNode& node, const Fields& fields)
                      { return sendBmicOnNode(node, fields, request); });
}

bool sendSCSI(const std::string& path, Command::SCSIRequest& request)
{
    return onOpenNode(path, [&](const DeviceNode& node, const Fields& fields)
                      { return sendScsiOnNode(node, fields, request); });
}

bool sendATA(const std::string& path, Command::ATARequest& request)
{
    return onOpenNode(path, [&](const DeviceNode& node, const Fields& fields)
                      { return sendAtaOnNode(node, fields, request); });
}

bool sendCSMI(const std::string& path, std::uint8_t state)
{
    return onOpenNode(path, [&](const DeviceNode& node, const Fields& fields)
                      { return sendCsmiOnNode(node, fields, state); });
}

bool sendNVME(const std::string& path, Command::NVMERequest& request)
{
    // The NVMe sender needs no path fields.
    return onOpenNode(path,
                      [&](const DeviceNode& node, const Fields&) { return sendNvmeOnNode(node, request); });
}

bool sendLogicalIO(const std::string& path, Command::LogicalIORequest& request)
{
    return onOpenNode(path, [&](const DeviceNode& node, const Fields& fields)
                      { return sendLogicalIoOnNode(node, fields, request); });
}

bool sendSMP(const std::string& path, Command::SMPRequest& request)
{
    return onOpenNode(path, [&](const DeviceNode& node, const Fields& fields)
                      { return sendSmpOnNode(node, fields, request); });
}

bool rescanBus(const std::string& path)
{
    // The rescan control writes its own log line, whether or not it succeeded.
    return onOpenNode(path,
                      [](const DeviceNode& node, const Fields&)
                      {
                          std::uint32_t lowLevelError = 0;
                          // The low-level error of the rescan is dropped; only success comes back.
                          return sendRescanBusControl(node, lowLevelError);
                      });
}

bool sendAacApiControl(const std::string& path, int control)
{
    return onOpenNode(path,
                      [control](const DeviceNode& node, const Fields&)
                      {
                          std::uint32_t lowLevelError = 0;
                          // Only the low byte of the control is sent: 0x1FF becomes 0xFF.
                          return sendAacApiAdapterControl(node, static_cast<std::uint8_t>(control & 0xFF),
                                                          lowLevelError);
                      });
}

bool isExpanderOnPqiOrSisProtocol(const std::string& path)
{
    // Only parses the path and opens no node; true only for an EXPANDER whose protocol is one of
    // the four PQI or SIS codes below.
    const Fields fields = Record::parse(path);
    if (fields[Record::Type] != "EXPANDER")
    {
        return false;
    }
    switch (protocolOf(fields))
    {
    case ProtocolCode::CissPqi:
    case ProtocolCode::Sis:
    case ProtocolCode::CsmiPqi:
    case ProtocolCode::EsxPqi:
        return true;
    default:
        return false;
    }
}

} // namespace Interface::SysMod
