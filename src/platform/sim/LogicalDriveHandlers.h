#pragma once

#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// The controller commands that report a RAID controller's logical drives
// beyond their configuration and status (LogicalDriveDetails.h): Identify
// Logical Drive 0x10 (block size, blocks, geometry, label and the page 0x83
// identifier), Sense Drive Erase Progress 0xE5 (one erase word per logical
// drive), the logical-unit cache pages of 0xC1 (statistics, selector 1, and
// settings, selector 0, of a logical drive in an SSD caching pair; other
// units are refused), the cache-disabled map of the cache configuration
// reply, the per-logical-drive arrays of Sense Surface Status 0x70 (status
// byte, parity initialisation percentage and counters, in the legacy and
// extended forms) and the usable flag of Identify Physical Drive 0x15 (every
// drive no logical drive lists as failed). Installed after the handlers they
// complete.
namespace LogicalDriveCommands
{
constexpr std::uint8_t IdentifyLogicalDrive = 0x10;
constexpr std::uint8_t SenseDriveEraseProgress = 0xE5;
} // namespace LogicalDriveCommands

void installLogicalDriveHandlers(HandlerTable& table);

} // namespace Platform::Sim
