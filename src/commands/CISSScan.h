#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>

// The controller rescan request: a 16-byte CDB 0x02 without a data phase.
class CISSScan : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x02;

    CISSScan();

private:
    std::array<std::uint8_t, 16> m_cdb{};
};
