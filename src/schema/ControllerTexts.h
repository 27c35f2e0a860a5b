#pragma once

#include <cstdint>
#include <string>

namespace Core
{
class Device;
}

namespace Schema
{

// Texts the controller and drive readers publish for controller codes.

// The expand priority: "data present" is false when the controller did not
// report it (medium then); 0 low, 1 to 117 medium, 118 and above high.
std::string expandPriorityText(bool dataPresent, std::uint8_t priority);
// The rebuild priority: without rapid rebuild as the expand priority; with
// it 0 to 64 rapid low, 68 and 72 rapid medium, 76 rapid medium-high and
// every other value (or none reported) rapid high.
std::string rebuildPriorityText(std::uint16_t rapidRebuild, std::uint16_t dataPresent, std::uint8_t priority);
// Why a controller of the storage-array family supports a drive or not.
std::string ktaDriveSupportText(std::uint8_t code);

// The controller belongs to the BRONT group: its ATTR_NAME_CONTROLLER_NAME
// contains the BRONT name, or is one of the group's further models.
bool isBrontGroupController(const Core::Device& device);

} // namespace Schema
