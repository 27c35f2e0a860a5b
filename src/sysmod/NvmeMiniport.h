#pragma once

#include "sysmod/DeviceNode.h"

#include <cstdint>
#include <span>

namespace Interface::SysMod
{

// NVMe pass-through ("NvmeMini") of one 64-byte submission command. True
// when the control succeeded, the driver's return code is 0 and the
// completion entry reports success; only then does data come back (kinds 0
// and 4). A failed command never hands back the buffer's filler bytes.
bool sendNvmeMiniport(const DeviceNode& node, std::uint32_t transferKind,
                      std::span<const std::uint8_t, 64> command, std::uint32_t queueId,
                      std::span<std::uint8_t> data, std::uint32_t timeout, std::uint32_t& lowLevelError);

} // namespace Interface::SysMod
