#pragma once

#include "sysmod/DeviceNode.h"

#include <cstdint>
#include <span>
#include <string>

namespace Interface::SysMod
{

// Sends one SMP frame to the expander named by phy, port and SAS address
// through the protocol of the device path. `request` is the frame after its
// first four bytes (at most 1016). On success the response frame type,
// function, function result, byte 3 and at most response.size() response
// bytes come back.
bool sendSmpByProtocol(std::uint32_t& lowLevelError, const DeviceNode& node, std::uint32_t protocol,
                       const std::string& address, const std::string& parentAddress, const std::string& type,
                       std::uint8_t phy, std::uint8_t port, std::span<const std::uint8_t, 8> sasAddress,
                       std::uint8_t& frameType, std::uint8_t& function, std::uint8_t requestByte2,
                       std::uint8_t requestByte3, std::span<const std::uint8_t> request,
                       std::uint8_t& functionResult, std::uint8_t& responseByte3,
                       std::span<std::uint8_t> response);

} // namespace Interface::SysMod
