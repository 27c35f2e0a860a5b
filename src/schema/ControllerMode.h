#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace Schema
{

// The current controller mode that an identify controller reply carries in
// its mode byte: 0 RAID, 1 HBA, any other value (2 included) a mode the
// system does not know. The RAID flag of the controller device and the
// published controller mode both read the byte through this one meaning.
enum class ControllerMode
{
    Raid,
    Hba,
    Unknown,
};

ControllerMode controllerModeOfByte(std::uint8_t mode);

// The reply carries the mode byte: bit 20 of its further controller flags is
// set and its fixed structure length reaches past the byte (above 292).
bool identifyReportsControllerMode(std::span<const std::uint8_t> identify);

// The mode the reply reports; nothing when it does not carry the byte.
std::optional<ControllerMode> controllerModeOfIdentify(std::span<const std::uint8_t> identify);

} // namespace Schema
