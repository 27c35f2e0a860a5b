#pragma once

#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// The controller commands that report a RAID controller's logical drives
// beyond their configuration and status (LogicalDriveDetails.h): Identify
// Logical Drive 0x10 (block size, blocks, geometry, label and the page 0x83
// identifier), the logical-unit cache pages of 0xC1 (statistics, selector 1, and
// settings, selector 0, of a logical drive in an SSD caching pair; other
// units are refused), the cache-disabled map of the cache configuration
// reply and the per-logical-drive arrays of Sense Surface Status 0x70
// (status byte, parity initialisation percentage and counters, in the legacy
// and extended forms). Installed after the handlers they complete.
namespace LogicalDriveCommands
{
constexpr std::uint8_t IdentifyLogicalDrive = 0x10;
} // namespace LogicalDriveCommands

void installLogicalDriveHandlers(HandlerTable& table);

} // namespace Platform::Sim
