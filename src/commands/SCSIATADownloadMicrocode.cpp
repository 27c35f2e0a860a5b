/*
 * Builds the ATA PASS-THROUGH(16) CDB for DOWNLOAD MICROCODE. The constructor fills the fixed
 * bytes and the mode, then calls setPiece for the whole of the data at offset 0; a derived command
 * can call setPiece again for later pieces. The two getters rebuild the 16-bit block values from
 * the pairs of CDB bytes that setPiece wrote.
 */
#include "commands/SCSIATADownloadMicrocode.h"

namespace
{

constexpr std::uint8_t PioDataOut = 0x0A;            // protocol 5, no extension
constexpr std::uint8_t ToDeviceBlocksInCount = 0x06; // T_DIR 0, BYT_BLOK 1, T_LENGTH sector count
// These are byte positions in the 16-byte CDB. Each 16-bit block value is split across two of
// them, low byte in the first.
constexpr std::size_t Features = 4;
constexpr std::size_t SectorCount = 6;
constexpr std::size_t LbaLow = 8;
constexpr std::size_t LbaMid = 10;
constexpr std::size_t LbaHigh = 12;
constexpr std::size_t Command = 14;

} // namespace

SCSIATADownloadMicrocode::SCSIATADownloadMicrocode(std::uint32_t mode, std::span<const std::uint8_t> data)
{
    m_cdb[0] = Opcode;
    m_cdb[1] = PioDataOut;
    m_cdb[2] = ToDeviceBlocksInCount;
    m_cdb[Features] = static_cast<std::uint8_t>(mode);
    m_cdb[Command] = AtaCommand;
    setCdb(m_cdb);
    setPiece(data, 0);
}

std::uint16_t SCSIATADownloadMicrocode::transferBlocks() const
{
    // The low byte comes from the sector count and the high byte from LBA low. For a 1536-byte
    // piece, setPiece writes 3 and 0, and this returns 3.
    return static_cast<std::uint16_t>(m_cdb[LbaLow] << 8 | m_cdb[SectorCount]);
}

std::uint16_t SCSIATADownloadMicrocode::offsetBlocks() const
{
    // For an offset of 131072 bytes, or 256 blocks, LBA mid holds 0 and LBA high holds 1, so this
    // returns 256.
    return static_cast<std::uint16_t>(m_cdb[LbaHigh] << 8 | m_cdb[LbaMid]);
}

void SCSIATADownloadMicrocode::setPiece(std::span<const std::uint8_t> piece, std::uint32_t offset)
{
    const std::size_t blocks = piece.size() / BlockSize;
    const std::size_t offsetBlocks = offset / BlockSize;
    m_cdb[SectorCount] = static_cast<std::uint8_t>(blocks);
    m_cdb[LbaLow] = static_cast<std::uint8_t>(blocks >> 8);
    m_cdb[LbaMid] = static_cast<std::uint8_t>(offsetBlocks);
    m_cdb[LbaHigh] = static_cast<std::uint8_t>(offsetBlocks >> 8);
    setDataOut(piece);
}
