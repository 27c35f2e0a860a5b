#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <span>

// ATA DOWNLOAD MICROCODE (0x92) carried in an ATA PASS-THROUGH(16) CDB (PIO
// data out, length in 512-byte blocks taken from the sector count): the
// subcommand (the low 8 bits of the mode) in the features field, the
// transfer length in blocks in the sector count (bits 7-0) and LBA low (bits
// 15-8), the buffer offset in blocks in LBA mid (bits 7-0) and LBA high
// (bits 15-8). Built for the whole of the data at offset 0; the data is the
// caller's and must outlive the command.
class SCSIATADownloadMicrocode : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x85;
    static constexpr std::uint8_t AtaCommand = 0x92;
    static constexpr std::size_t CdbLength = 16;
    static constexpr std::size_t BlockSize = 512;
    // What the 16-bit block fields hold.
    static constexpr std::uint32_t MaxBlocks = 0xFFFF;

    SCSIATADownloadMicrocode(std::uint32_t mode, std::span<const std::uint8_t> data);

    std::uint16_t transferBlocks() const;
    std::uint16_t offsetBlocks() const;

protected:
    // Points the request at one piece and puts its length and offset, in
    // blocks, into the CDB.
    void setPiece(std::span<const std::uint8_t> piece, std::uint32_t offset);

private:
    std::array<std::uint8_t, CdbLength> m_cdb{};
};
