#pragma once

namespace Operations
{

// Whether reading a RAID controller asks the operating system to rescan its
// bus: both flags are set from load, and the rescan runs only while both
// are. Only WriteBusRescanType changes them, always both at once.
bool getAllowBusScans();
bool getAllowDiscoveryBusScans();
void setBusScanFlags(bool allowBusScans, bool allowDiscoveryBusScans);

} // namespace Operations
