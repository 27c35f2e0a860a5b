#pragma once

#include "sysmod/ATARequest.h"

#include <array>
#include <cstdint>
#include <span>

namespace Interface::SysMod
{

// ATA PASS-THROUGH (16) for an ATA request: PIO data-in for kind 0, PIO
// data-out for kinds 2 and 4, non-data otherwise, always asking for the
// registers back (check condition). A count of 0 in a task file is taken
// from the data length in 512-byte blocks.
std::array<std::uint8_t, 16> buildAtaPassThrough16(const Command::ATARequest& request);

// Whether the ATA status carried in the sense data of an ATA PASS-THROUGH
// reports success (error bit clear). No sense data at all is a failure; a
// response code of 0 (nothing to report) is a success. Fixed-format sense
// counts only with sense key NO SENSE or RECOVERED ERROR, the keys under
// which a device returns the registers of a command it ran.
bool ataSenseReportsSuccess(std::span<const std::uint8_t> sense);

// Clears the request's returned registers, records the sense response code
// and fills the registers from fixed- or descriptor-format sense data.
void decodeAtaSenseRegisters(std::span<const std::uint8_t> sense, Command::ATARequest& request);

} // namespace Interface::SysMod
