#pragma once

#include "sysmod/DeviceNode.h"

#include <cstdint>
#include <span>
#include <string>

namespace Interface::SysMod
{

// Reads (kind 0) or writes (any other kind) whole blocks of a logical drive
// starting at `startingBlock`; the block count is dataLength / blockSize
// (block size 0 means 512). The low-level error is always set.
bool SendLogicalIOCommand(std::uint32_t& lowLevelError, const DeviceNode& node, std::uint32_t protocol,
                          const std::string& address, const std::string& parentAddress,
                          std::uint32_t transferKind, std::uint64_t startingBlock,
                          std::span<std::uint8_t> data, std::uint32_t& dataLength, std::uint16_t blockSize);

} // namespace Interface::SysMod
