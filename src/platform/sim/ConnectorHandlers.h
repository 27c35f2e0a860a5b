#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// What a RAID controller reports of its connectors and of the links on its
// devices' phys, around the handlers installed before (installed after the
// controller topic handlers):
// - the subsystem information (0x66): each connector's long name (its
//   "connectorName"), SAS address, phy rate limit code and boot flag, and the
//   managed cable of each external one;
// - the controller parameters (0x64): the pending connector mode per
//   connection number (the mode in force unless the port names another);
// - the feature pages (0x61): the per-connector rate limit bit of the
//   connectivity page (5/1) when the controller has "portRateLimits";
// - Identify Physical Drive (0x15): the connection numbers (the ports' places
//   in the adapter's list) of the connectors the device's paths run through,
//   0xFF for none, and the link rates of every phy with
//   something attached: negotiated at 6 Gb/s, or at the rate limit of the
//   connector the device is reached through when that is lower, with 12 Gb/s
//   as the phy's maximum.
namespace Connectors
{
// Link rate codes (SAS): 1.5, 3, 6, 12 Gb/s.
constexpr std::uint8_t LinkRate1G5 = 0x08;
constexpr std::uint8_t LinkRate6G = 0x0A;
constexpr std::uint8_t LinkRate12G = 0x0B;
// The connector mode table of the controller parameters holds 16 entries.
constexpr std::size_t ConnectorModeEntries = 16;
} // namespace Connectors

void installConnectorHandlers(HandlerTable& table);

} // namespace Platform::Sim
