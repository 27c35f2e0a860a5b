#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Interface::SysMod::Command
{

// The block of an ATA command that crosses an ATA transport.
//
// Task files hold, in order: features, count, LBA low, LBA mid, LBA high,
// device, command, reserved. The previous task file carries the high-order
// bytes of a 48-bit command.
struct ATARequest
{
    // Positions in m_returnedRegisters.
    enum Register : std::size_t
    {
        Error = 0,
        Count15To8 = 1,
        Count7To0 = 2,
        Lba31To24 = 3,
        Lba7To0 = 4,
        Lba39To32 = 5,
        Lba15To8 = 6,
        Lba47To40 = 7,
        Lba23To16 = 8,
        Device = 9,
        Status = 10,
    };

    std::uint32_t m_transferKind = 0; // TransferKind
    std::uint32_t m_timeout = 0;      // seconds
    std::array<std::uint8_t, 8> m_previousTaskFile{};
    std::array<std::uint8_t, 8> m_currentTaskFile{};
    std::array<std::uint8_t, 11> m_returnedRegisters{}; // out
    std::uint8_t m_senseResponseCode = 0;               // out
    std::span<std::uint8_t> m_data;
    std::uint32_t m_dataLength = 0;
    std::uint32_t m_lowLevelError = 0; // out
    std::uint8_t m_scsiStatus = 0;     // out
    // Receives the sense bytes or the returned task file, by path.
    std::span<std::uint8_t> m_output;
    std::uint32_t m_outputLength = 0;
};

} // namespace Interface::SysMod::Command
