#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace Interface::SysMod::Command
{

// The block of an NVMe command that crosses an NVMe transport. Nothing comes
// back in it: neither the completion entry nor the low-level error.
struct NVMERequest
{
    std::uint32_t m_transferKind = 0; // TransferKind
    std::uint32_t m_timeout = 0;      // seconds
    // The submission command, sixteen 32-bit words (sent little-endian).
    std::array<std::uint32_t, 16> m_command{};
    std::uint32_t m_queueId = 0; // 0: the admin queue
    std::span<std::uint8_t> m_data;
    std::uint32_t m_dataLength = 0;
};

} // namespace Interface::SysMod::Command
