#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace Schema
{

// The current controller mode that an identify controller reply carries in
// its mode byte: 0 RAID, 1 HBA, any other value (2 included) a mode the
// system does not know. The published controller mode reads the byte through
// this meaning; the RAID flag of the controller device by raidModeOfIdentify.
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

// Whether the controller stays in RAID mode by the reply: the modes 1, 3 and 4
// take it out of RAID mode; 0 and 2 (whose published mode stays unknown) keep
// it, as does a reply without the byte.
bool raidModeOfIdentify(std::span<const std::uint8_t> identify);

} // namespace Schema
