#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>

// SANITIZE, always in the background (immediate). The overwrite action sends
// a parameter list of one pass with a 4-byte pattern of zeros; block erase,
// cryptographic erase and exit failure mode send none.
class SCSISanitize : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0x48;
    static constexpr std::uint8_t Overwrite = 0x01;
    static constexpr std::uint8_t BlockErase = 0x02;
    static constexpr std::uint8_t CryptographicErase = 0x03;
    static constexpr std::uint8_t ExitFailureMode = 0x1F;

    SCSISanitize(std::uint8_t serviceAction, bool allowUnrestrictedExit);

private:
    std::array<std::uint8_t, 10> m_cdb{};
    std::array<std::uint8_t, 8> m_parameters{};
};
