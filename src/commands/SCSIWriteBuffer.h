#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <span>

// WRITE BUFFER (0x3B) with its 10-byte CDB kept in the command: mode (the
// low 8 bits of the mode value), buffer ID, 24-bit buffer offset and 24-bit
// parameter list length, both most significant byte first. Built for the
// whole of the data at offset 0; the data is the caller's and must outlive
// the command. Data longer than the length field holds (or a piece whose
// offset or length does not fit) is never cut down: the command refuses to
// send and leaves the low-level status DownloadArgumentInvalid, as the
// firmware downloads do for arguments they cannot carry.
class SCSIWriteBuffer : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x3B;
    static constexpr std::size_t CdbLength = 10;
    // What the 24-bit offset and length fields hold.
    static constexpr std::uint32_t MaxFieldValue = 0xFFFFFF;

    // Data out when there is data (a non-null pointer or a non-zero length),
    // else no data.
    SCSIWriteBuffer(std::uint32_t mode, std::span<const std::uint8_t> data, std::uint8_t bufferId);

    // Sends the command as it stands, unless its data does not fit the
    // CDB's fields (see above).
    bool send(Interface::SysMod::SCSIDevice& device) override;

    std::uint32_t bufferOffset() const;
    std::uint32_t parameterListLength() const;
    // The CDB's fields hold the offset and the length of the data the
    // request carries.
    bool fieldsHoldData() const { return m_fieldsHoldData; }

protected:
    // Points the request at one piece and puts its offset and length into
    // the CDB; a piece whose offset or length does not fit the 24-bit fields
    // makes the next send refuse.
    void setPiece(std::span<const std::uint8_t> piece, std::size_t offset);

private:
    std::array<std::uint8_t, CdbLength> m_cdb{};
    bool m_fieldsHoldData = true;
};
