#pragma once

#include <string>

namespace Platform::Sim
{

// A machine of RAID controllers of one model, each in one state its
// "controller" section describes, for the controller information reading:
// "healthy", "zoned", "encryption-locked" (encryption on, the controller locked
// until its boot password is given), "activation-pending" (an online firmware
// activation waiting to start), "cache-problem" (cache permanently disabled by
// uncorrectable read errors), "mixed-mode" (four internal ports in modes RAID,
// HBA, HBA, HBA), "dual-domain", "large-cache" (a cache reported in 256 KB
// units without current or default ratio), "ssd-caching" (SSD caching with
// cache-line sizes and two caching algorithms) and "power-modes" (the low power
// modes, survival mode, reboot warnings, MCTP and parallel surface scans). The
// adapter ids are those names; each controller has one healthy logical drive.
// No enclosures.
std::string controllerProfilesJson();

} // namespace Platform::Sim
