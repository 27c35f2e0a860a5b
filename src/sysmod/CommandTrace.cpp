/*
 * Builds one-line texts for BMIC, SCSI, SCSI pass-through and CSMI pass-through requests and
 * results, and writes them to the library log. BMIC lines go under the command timing category,
 * SCSI and SCSI pass-through lines under device address, and CSMI lines under the CSMI category.
 * Each trace function asks first whether a log stream takes its category, so no text is built when
 * nothing would be written. The ...Line functions build the same text with no such check.
 * traceWrappedSspPayload reads a raw SSP pass-through buffer field by field at the platform record
 * offsets, and prints each field under the payload dump category.
 */
#include "sysmod/CommandTrace.h"

#include "common/HexConversion.h"
#include "common/Log.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <cstdio>

namespace Interface::SysMod
{
namespace
{

namespace Ssp = Platform::StorageIo::Csmi::SspPassThrough;
namespace Header = Platform::StorageIo::MiniportHeader;
using namespace Platform::StorageIo;

// The `*` width pads with zeros to at least `digits` upper-case hex digits, and a wider value is
// shown in full. For example, hex(0x1F, 2) gives "1F" and hex(0xA, 8) gives "0000000A".
std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The separator is empty, so the CDB bytes run together inside the parentheses of each line.
std::string cdbText(std::span<const std::uint8_t> cdb)
{
    return bytesToHexString(cdb, "");
}

// Every trace line goes through this one call, so all lines are written with the same two flags.
void writeTrace(int mask, const std::string& line)
{
    Common::Log::writeLine(mask, line.c_str(), true, true);
}

std::string okText(bool ok)
{
    return ok ? "OK" : "Failed";
}

} // namespace

bool isTraceActive()
{
    return Common::Log::isActive();
}

// mask is one of the Common::Log categories, such as CommandTiming, DeviceAddress, Csmi or
// PayloadDump.
bool isTraceActive(int mask)
{
    return Common::Log::isActive(mask);
}

// There is no "0x" prefix here. The SCSI result lines add one, and the CSMI result line prints the
// digits bare.
std::string lowLevelCodeText(std::uint32_t lowLevelError)
{
    return hex(lowLevelError, 8);
}

std::string directionText(std::uint32_t transferKind)
{
    switch (transferKind)
    {
    case TransferKind::DataIn:
        return "In";
    case TransferKind::DataOut:
        return "Out";
    case TransferKind::DataBoth:
        return "InOut";
    case TransferKind::NoData:
        return "None";
    // An unknown kind leaves "Dir:" with nothing after it, and the rest of the line follows
    // unchanged.
    default:
        return std::string();
    }
}

std::string bmicRequestLine(std::uint8_t opcode, std::uint32_t index, std::uint32_t transferKind,
                            std::uint32_t blockCount, std::uint32_t dataLength)
{
    std::string line = "BMIC(" + hex(opcode, 2) + "," + hex(index, 8) + ")" +
                       " Dir:" + directionText(transferKind) + ",DBS:";
    // A nonzero block count takes precedence over the byte length. Opcode 0x26, index 0, DataIn, 0
    // blocks and 512 bytes gives "BMIC(26,00000000) Dir:In,DBS:512". With 4 blocks it gives
    // "...DBS:(Blocks)4".
    if (blockCount != 0)
    {
        line += "(Blocks)" + std::to_string(blockCount);
    }
    else
    {
        line += std::to_string(dataLength);
    }
    return line;
}

std::string bmicResultLine(std::uint8_t opcode, bool ok)
{
    // Only the opcode is repeated here, not the index, so a result line pairs with its request by
    // order in the log.
    return "BMIC(" + hex(opcode, 2) + ")" + " Status:" + okText(ok);
}

std::string scsiRequestLine(std::span<const std::uint8_t> cdb)
{
    return "SCSI(" + cdbText(cdb) + ")";
}

std::string scsiResultLine(std::span<const std::uint8_t> cdb, bool ok, std::uint8_t scsiStatus,
                           std::uint32_t lowLevelError)
{
    // The SCSI status is printed in decimal, for example "bStatus:2". The low-level code is
    // printed as 0x followed by eight hex digits.
    return "SCSI(" + cdbText(cdb) + ")" + " Status:" + okText(ok) + ",bStatus:" + std::to_string(scsiStatus) +
           ",LLCode:0x" + lowLevelCodeText(lowLevelError);
}

std::string scsiPassThroughRequestLine(std::span<const std::uint8_t> cdb, std::uint32_t transferKind,
                                       std::uint32_t dataLength, std::uint32_t senseLength)
{
    return "SCSIPT(" + cdbText(cdb) + ")" + " Dir:" + directionText(transferKind) +
           ",DBS:" + std::to_string(dataLength) + ",SBS:" + std::to_string(senseLength);
}

std::string scsiPassThroughResultLine(std::span<const std::uint8_t> cdb, bool ok, std::uint32_t lowLevelError,
                                      std::uint32_t dataAreaSize)
{
    std::string line = "SCSIPT(" + cdbText(cdb) + ")" + " Status:" + okText(ok);
    // The low-level code appears only on failure. The data area size is always the last field of
    // the line.
    if (!ok)
    {
        line += ",LLCode:0x" + lowLevelCodeText(lowLevelError);
    }
    return line + ",DBS:" + std::to_string(dataAreaSize);
}

std::string csmiPassThroughRequestLine(std::span<const std::uint8_t> cdb, std::uint8_t phy,
                                       std::span<const std::uint8_t, 8> sasAddress,
                                       std::uint32_t transferKind, std::uint32_t dataLength,
                                       std::uint32_t senseLength)
{
    // The phy is shown as two hex digits, followed by the eight SAS address bytes run together
    // with no separator.
    return "CSMIPT(" + cdbText(cdb) + ") Address:" + hex(phy, 2) + "," + bytesToHexString(sasAddress, "") +
           ",Dir:" + directionText(transferKind) + ",DBS:" + std::to_string(dataLength) +
           ",SBS:" + std::to_string(senseLength);
}

std::string csmiPassThroughResultLine(std::span<const std::uint8_t> cdb, bool ok, std::uint32_t dataLength,
                                      std::uint8_t scsiStatus, std::uint32_t lowLevelError)
{
    // Here the status follows a comma right after the CDB, and the low-level code has no 0x
    // prefix.
    return "CSMIPT(" + cdbText(cdb) + ")" + ",Status:" + okText(ok) + ",DBS:" + std::to_string(dataLength) +
           ",bStatus:" + std::to_string(scsiStatus) + ",LLCode:" + lowLevelCodeText(lowLevelError);
}

void traceBmicRequest(std::uint8_t opcode, std::uint32_t index, std::uint32_t transferKind,
                      std::uint32_t blockCount, std::uint32_t dataLength)
{
    // BMIC request and result lines belong to the command timing category, not to the device
    // address category used for SCSI.
    if (isTraceActive(Common::Log::CommandTiming))
    {
        writeTrace(Common::Log::CommandTiming,
                   bmicRequestLine(opcode, index, transferKind, blockCount, dataLength));
    }
}

void traceBmicResult(std::uint8_t opcode, bool ok)
{
    if (isTraceActive(Common::Log::CommandTiming))
    {
        writeTrace(Common::Log::CommandTiming, bmicResultLine(opcode, ok));
    }
}

void traceScsiRequest(std::span<const std::uint8_t> cdb)
{
    // SCSI and SCSI pass-through lines share the device address category.
    if (isTraceActive(Common::Log::DeviceAddress))
    {
        writeTrace(Common::Log::DeviceAddress, scsiRequestLine(cdb));
    }
}

void traceScsiResult(std::span<const std::uint8_t> cdb, bool ok, std::uint8_t scsiStatus,
                     std::uint32_t lowLevelError)
{
    if (isTraceActive(Common::Log::DeviceAddress))
    {
        writeTrace(Common::Log::DeviceAddress, scsiResultLine(cdb, ok, scsiStatus, lowLevelError));
    }
}

void traceScsiPassThroughRequest(std::span<const std::uint8_t> cdb, std::uint32_t transferKind,
                                 std::uint32_t dataLength, std::uint32_t senseLength)
{
    if (isTraceActive(Common::Log::DeviceAddress))
    {
        writeTrace(Common::Log::DeviceAddress,
                   scsiPassThroughRequestLine(cdb, transferKind, dataLength, senseLength));
    }
}

void traceScsiPassThroughResult(std::span<const std::uint8_t> cdb, bool ok, std::uint32_t lowLevelError,
                                std::uint32_t dataAreaSize)
{
    if (isTraceActive(Common::Log::DeviceAddress))
    {
        writeTrace(Common::Log::DeviceAddress,
                   scsiPassThroughResultLine(cdb, ok, lowLevelError, dataAreaSize));
    }
}

void traceCsmiPassThroughRequest(std::span<const std::uint8_t> cdb, std::uint8_t phy,
                                 std::span<const std::uint8_t, 8> sasAddress, std::uint32_t transferKind,
                                 std::uint32_t dataLength, std::uint32_t senseLength)
{
    // CSMI pass-through lines have their own category, so they can be traced apart from plain
    // SCSI.
    if (isTraceActive(Common::Log::Csmi))
    {
        writeTrace(Common::Log::Csmi,
                   csmiPassThroughRequestLine(cdb, phy, sasAddress, transferKind, dataLength, senseLength));
    }
}

void traceCsmiPassThroughResult(std::span<const std::uint8_t> cdb, bool ok, std::uint32_t dataLength,
                                std::uint8_t scsiStatus, std::uint32_t lowLevelError)
{
    if (isTraceActive(Common::Log::Csmi))
    {
        writeTrace(Common::Log::Csmi,
                   csmiPassThroughResultLine(cdb, ok, dataLength, scsiStatus, lowLevelError));
    }
}

void traceWrappedSspPayload(std::span<const std::uint8_t> buffer, bool afterControl)
{
    // Nothing is printed unless payload dumps are traced and fits accepts a whole SSP pass-through
    // record at offset 0. Every fixed-offset read below depends on this check.
    if (!isTraceActive(Common::Log::PayloadDump) || !fits(buffer, 0, Ssp::Size))
    {
        return;
    }
    constexpr int mask = Common::Log::PayloadDump;
    // Each field is printed with its label, then in hex and in decimal. 32-bit fields are read
    // little-endian.
    auto value32 = [&](const char* label, std::size_t offset)
    {
        std::uint32_t value = readLe32(buffer, offset);
        Common::Log::printf(mask, "   %s: 0x%08X (%u)", label, value, value);
    };
    auto value8 = [&](const char* label, std::size_t offset)
    {
        std::uint8_t value = readU8(buffer, offset);
        Common::Log::printf(mask, "   %s: 0x%02X (%u)", label, value, value);
    };

    // The total length printed is the size of the whole buffer given, not a field read from it.
    Common::Log::printf(mask, "BMIC 0x68 Payload (%s ioctl). Total Length: %u",
                        afterControl ? "after" : "before", static_cast<unsigned>(buffer.size()));
    Common::Log::printf(mask, "CSMI Header. Length: %u", static_cast<unsigned>(Header::Size));
    value32("HeaderLength", Header::HeaderLength);
    Common::Log::printf(mask, "   Signature   : %s", readMiniportSignature(buffer).c_str());
    value32("Timeout     ", Header::Timeout);
    value32("ReturnCode  ", Header::ReturnCode);
    value32("Length      ", Header::Length);

    // The section lengths 72 and 268 are fixed text, not values read from the buffer.
    Common::Log::printf(mask, "CSMI SSP Passthrough Parameters. Length: %d", 72);
    Common::Log::printf(mask, "   LUN Address : %s",
                        bytesToHexString(field(buffer, Ssp::Lun, 8), " ").c_str());
    std::uint8_t cdbLength = readU8(buffer, Ssp::CdbLength);
    value8("CDB Length  ", Ssp::CdbLength);
    // The shown CDB is limited to min(length byte, CdbSize). A length byte of 6 shows 6 bytes, and
    // a length byte above CdbSize shows CdbSize bytes.
    auto cdb = field(buffer, Ssp::Cdb, std::min<std::size_t>(cdbLength, Ssp::CdbSize));
    Common::Log::printf(mask, "   CDB         : %s", bytesToHexString(cdb, " ").c_str());
    std::uint32_t dataLength = readLe32(buffer, Ssp::DataLength);
    value32("Data Length ", Ssp::DataLength);
    if (dataLength != 0)
    {
        Common::Log::printf(mask, "   Data Buffer:");
        // The dump stops at the end of the buffer. For example, a Data Length of 4096 with 600
        // bytes after Ssp::Data shows 600 bytes.
        std::size_t shown = std::min<std::size_t>(dataLength, buffer.size() - Ssp::Data);
        Common::Log::hexDump(mask, field(buffer, Ssp::Data, shown));
    }

    Common::Log::printf(mask, "CSMI SSP Passthrough Status. Length: %d", 268);
    value8("ConnectionStatus", Ssp::ConnectionStatus);
    value8("SSP Status  ", Ssp::SspStatus);
    value8("Data Present", Ssp::DataPresent);
    // The response length is big-endian, unlike the little-endian 32-bit fields. Both raw bytes
    // are printed with the value, so 0x00 0x12 prints as (18).
    std::uint16_t senseLength = readBe16(buffer, Ssp::ResponseLength);
    Common::Log::printf(mask, "   Sense Length: 0x%02X 0x%02X (%u)", readU8(buffer, Ssp::ResponseLength),
                        readU8(buffer, Ssp::ResponseLength + 1), senseLength);
    if (senseLength != 0)
    {
        // Sense bytes are limited to ResponseSize, however large the length field claims to be.
        auto sense = field(buffer, Ssp::Response, std::min<std::size_t>(senseLength, Ssp::ResponseSize));
        Common::Log::printf(mask, "   Sense Data  : %s", bytesToHexString(sense, " ").c_str());
    }
}

} // namespace Interface::SysMod
