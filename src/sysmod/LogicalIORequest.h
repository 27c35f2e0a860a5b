#pragma once

#include <cstdint>
#include <span>

namespace Interface::SysMod::Command
{

// Block reads and writes of a logical drive.
struct LogicalIORequest
{
    std::uint32_t m_transferKind = 0; // 0 read, anything else write
    std::uint64_t m_startingBlock = 0;
    std::span<std::uint8_t> m_data;
    std::uint32_t m_dataLength = 0;    // in/out, bytes
    std::uint16_t m_blockSize = 0;     // bytes; 0 means 512
    std::uint32_t m_lowLevelError = 0; // out
};

} // namespace Interface::SysMod::Command
