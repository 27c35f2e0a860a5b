#pragma once

#include <string>

namespace Platform::Sim
{

// A machine of RAID controllers of one model, each in one state its
// "controller" section describes, for the controller information reading:
// "healthy", "zoned", "encryption-locked" (encryption on, the controller locked
// until its boot password is given), "activation-pending" (an online firmware
// activation waiting to start), "cache-problem" (cache permanently disabled by
// uncorrectable read errors), "mixed-mode" and "dual-domain". The adapter ids
// are those names; each controller has one healthy logical drive. No
// enclosures.
std::string controllerProfilesJson();

} // namespace Platform::Sim
