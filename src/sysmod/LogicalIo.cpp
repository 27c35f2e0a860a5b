/*
 * Sends a logical-drive block read or write as a CDB through sendCdbByProtocol. The CDB layout and
 * the target depend on the protocol. SIS and CSMI_PQI put the drive number into the CDB and
 * address the parent, while CISS and the ESX protocols address the drive itself with a 64-bit
 * start. No sense data is asked for in either case.
 */
#include "sysmod/LogicalIo.h"

#include "common/Log.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/CdbByProtocol.h"
#include "sysmod/ProtocolAddress.h"
#include "sysmod/ProtocolCode.h"
#include "sysmod/TransferKind.h"

#include <array>

namespace Interface::SysMod
{
namespace
{

using namespace Platform::StorageIo;

constexpr std::uint32_t LogicalIoTimeout = 60;
constexpr std::uint16_t DefaultBlockSize = 512;

// The logical drive number of a "CISS:" or "BMIC:" own address, else 0.
std::uint16_t logicalDriveNumber(const std::string& address)
{
    // Only the own address is parsed, with empty parent texts.
    auto parsed = ProtocolAddress::parse(address, std::string(), std::string());
    if (parsed.m_isBmic)
    {
        return parsed.m_bmicNumber;
    }
    if (parsed.m_isCiss)
    {
        // The first two LUN address bytes form the number, low byte first. Example: bytes 0x05,
        // 0x00 give drive 5.
        return static_cast<std::uint16_t>(parsed.m_lunAddress[0] | (parsed.m_lunAddress[1] << 8));
    }
    return 0;
}

} // namespace

bool SendLogicalIOCommand(std::uint32_t& lowLevelError, const DeviceNode& node, std::uint32_t protocol,
                          const std::string& address, const std::string& parentAddress,
                          std::uint32_t transferKind, std::uint64_t startingBlock,
                          std::span<std::uint8_t> data, std::uint32_t& dataLength, std::uint16_t blockSize)
{
    lowLevelError = 0;
    const bool read = transferKind == TransferKind::DataIn;
    // Integer division drops a partial block. For example, 1000 bytes with a block size of 0
    // (meaning 512) gives 1 block.
    const std::uint32_t blocks = dataLength / (blockSize == 0 ? DefaultBlockSize : blockSize);
    std::array<std::uint8_t, 16> cdb{};
    std::array<std::uint8_t, 1> noSense{};
    std::uint32_t senseLength = 0;
    std::uint8_t scsiStatus = 0;

    switch (protocol)
    {
    case ProtocolCode::Sis:
    case ProtocolCode::CsmiPqi:
    {
        // Every value is split across the CDB. A drive number of 0x0102 puts 0x02 in byte 1 and
        // 0x01 in byte 9. The start's low 32 bits go in bytes 2 to 5 and its high 32 bits in bytes
        // 10 to 13. The block count's low 16 bits go in bytes 7 and 8 and its high 16 bits in
        // bytes 14 and 15.
        std::uint16_t drive = logicalDriveNumber(address);
        cdb[0] = read ? 0x26 : 0x27;
        cdb[1] = static_cast<std::uint8_t>(drive & 0xFF);
        writeBe32(cdb, 2, static_cast<std::uint32_t>(startingBlock));
        cdb[6] = read ? 0x20 : 0x30;
        writeBe16(cdb, 7, static_cast<std::uint16_t>(blocks));
        cdb[9] = static_cast<std::uint8_t>(drive >> 8);
        writeBe32(cdb, 10, static_cast<std::uint32_t>(startingBlock >> 32));
        writeBe16(cdb, 14, static_cast<std::uint16_t>(blocks >> 16));
        // The parent address fills both address slots with the "ARRAY_CONTROLLER" kind, so the
        // drive is named only inside the CDB.
        bool ok =
            sendCdbByProtocol(lowLevelError, node, protocol, parentAddress, parentAddress, "ARRAY_CONTROLLER",
                              transferKind, cdb, data, dataLength, LogicalIoTimeout,
                              std::span<std::uint8_t>(noSense).first(0), senseLength, scsiStatus, nullptr);
        // Here a non-zero SCSI status fails the send. The CISS and ESX path below returns only the
        // transport result.
        return ok && scsiStatus == 0;
    }
    case ProtocolCode::Ciss:
    case ProtocolCode::EsxZkoa:
    case ProtocolCode::EsxPqi:
        cdb[0] = read ? 0x88 : 0x8A;
        // The full 64-bit start goes in bytes 2 to 9 and the 32-bit block count in bytes 10 to 13.
        writeBe64(cdb, 2, startingBlock);
        writeBe32(cdb, 10, blocks);
        return sendCdbByProtocol(lowLevelError, node, protocol, address, parentAddress, "LOGICAL_DRIVE",
                                 transferKind, cdb, data, dataLength, LogicalIoTimeout,
                                 std::span<std::uint8_t>(noSense).first(0), senseLength, scsiStatus, nullptr);
    case ProtocolCode::CissPqi:
        return false;
    default:
        Common::Log::printf(Common::Log::DeviceAddress,
                            "Unhandled protocol number in SendLogicalIOCommand: %u", protocol);
        return false;
    }
}

} // namespace Interface::SysMod
