#pragma once

#include <cstdint>
#include <span>

namespace Interface::SysMod::Command
{

// The block of a CDB command that crosses a SCSI transport. The command
// fills the inputs; the transport writes the outputs in place. The request
// owns none of the buffers it names.
struct SCSIRequest
{
    std::uint32_t m_transferKind = 0;    // TransferKind
    std::uint32_t m_timeout = 0;         // seconds
    std::span<const std::uint8_t> m_cdb; // at most 16 bytes
    std::span<std::uint8_t> m_data;
    std::uint32_t m_dataLength = 0;    // in: the used part of m_data; out: the bytes transferred (CSMI)
    std::uint32_t m_lowLevelError = 0; // out
    std::uint16_t m_commandStatus = 0; // out; every SCSI path leaves it 0
    std::uint8_t m_scsiStatus = 0;     // out
    std::span<std::uint8_t> m_sense;
    std::uint32_t m_senseLength = 0; // in/out: the used part of m_sense
};

} // namespace Interface::SysMod::Command
