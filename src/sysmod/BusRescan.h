#pragma once

#include "sysmod/DeviceNode.h"

#include <cstdint>

namespace Interface::SysMod
{

// Asks the adapter's driver to rescan its buses (no buffers). True when the
// control succeeded; the rescan log line follows every control.
bool sendRescanBusControl(const DeviceNode& node, std::uint32_t& lowLevelError);

} // namespace Interface::SysMod
