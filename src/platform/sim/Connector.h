#pragma once

#include "platform/sim/Address.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Sim
{

// A managed cable plugged into an external connector, as the controller's
// subsystem information reports it.
struct ManagedCable
{
    // Bit 0 connected, bit 2 a cable of another maker, bit 3 link faults,
    // bit 16 firmware communication error, bit 17 firmware disabled.
    std::uint32_t state = 0x01;
    std::string partNumber;   // 16 characters at most
    std::string revision;     // 2
    std::string serialNumber; // 16
    std::uint16_t length = 0;
};

// What a RAID controller reports of one connector beyond its name and phys:
// the SAS address it shows (absent: the adapter's), its phy rate limit code
// (8 to 12, the SAS link rate codes from 1.5 Gb/s up; 0 none), whether the controller boots from it,
// the connector mode that takes effect at the next start (absent: the one in
// force) and, on an external connector, the managed cable in it.
struct Connector
{
    std::optional<Address8> sasAddress;
    std::uint8_t rateLimit = 0;
    bool boot = false;
    std::optional<std::uint8_t> pendingMode;
    std::optional<ManagedCable> cable;
};

// Connector features of a RAID controller: per-connector phy rate limits.
struct ConnectorFeatures
{
    bool rateLimits = false;
};

} // namespace Platform::Sim
