#pragma once

#include "commands/ScsiCommand.h"

#include <array>
#include <cstdint>
#include <span>

// REPORT SUPPORTED OPERATION CODES into the caller's buffer; never answered
// from the read cache nor kept in it.
class SCSIReportSupportedOpCodes : public ScsiCommand
{
public:
    static constexpr std::uint8_t Opcode = 0xA3;
    static constexpr std::uint8_t ServiceAction = 0x0C;

    SCSIReportSupportedOpCodes(std::span<std::uint8_t> buffer, std::uint8_t requestedOpcode,
                               std::uint16_t requestedServiceAction, std::uint8_t reportingOptions);

private:
    std::array<std::uint8_t, 12> m_cdb{};
};
