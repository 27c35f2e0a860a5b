#pragma once

namespace Interface::SysMod
{

// True on a partitioned (cell-based) platform: the firmware's table key
// "HARDWARE\ACPI\DSDT\ZK" has a subkey whose name begins with "CELL" (any
// case).
bool isCellPlatform();

} // namespace Interface::SysMod
