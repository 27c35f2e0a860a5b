#pragma once

#include <cstdint>
#include <span>

namespace Interface::SysMod::Command
{

// The block of a controller command that crosses a BMIC transport. The
// command fills the inputs; the transport writes the outputs in place. The
// request owns none of the buffers it names.
struct BMICRequest
{
    std::uint32_t m_transferKind = 0; // TransferKind
    std::uint32_t m_timeout = 0;      // seconds; 0 goes out as 1 where the path carries one
    std::uint8_t m_opcode = 0;
    std::uint32_t m_index = 0;        // controller-defined (drive number, page selector, ...)
    std::uint8_t m_unitByte = 0;      // CDB byte 1
    std::uint8_t m_extensionByte = 0; // CDB byte 9
    std::span<std::uint8_t> m_data;
    // In: the used part of m_data. The CSMI SSP path replaces it with the
    // bytes transferred.
    std::uint32_t m_dataLength = 0;
    // Out: 0, or the operating-system error of the node open or the I/O control.
    std::uint32_t m_lowLevelError = 0;
    // Out: the controller's command status; 0 on every protocol but CISS.
    std::uint16_t m_commandStatus = 0;
    std::uint8_t m_scsiStatus = 0; // out
    std::span<std::uint8_t> m_sense;
    // The used part of m_sense; the SCSI pass-through path lowers it to 32.
    std::uint32_t m_senseLength = 0;
    // When non-zero, its low 16 bits go into the CDB's length field in place
    // of the data length.
    std::uint32_t m_blockCount = 0;
};

} // namespace Interface::SysMod::Command
