#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <span>

// MODE SENSE(10) of one page and subpage into the caller's buffer, block
// descriptors disabled. At most 65535 bytes are read.
class SCSIModeSense : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x5A;

    SCSIModeSense(std::span<std::uint8_t> buffer, std::uint8_t pageCode, std::uint8_t subpageCode);

private:
    std::array<std::uint8_t, 10> m_cdb{};
};
