#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <span>

// REQUEST SENSE into the caller's buffer; never answered from the read cache
// nor kept in it. The allocation length is one byte: at most 255 bytes are
// read, whatever the buffer's size.
class SCSIRequestSense : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x03;
    static constexpr std::size_t MaxAllocation = 0xFF;

    explicit SCSIRequestSense(std::span<std::uint8_t> buffer);

private:
    std::array<std::uint8_t, 6> m_cdb{};
};
