/*
 * Decodes the current controller mode from an identify controller reply.
 * identifyReportsControllerMode gates both readers, so the mode byte is never read from a reply
 * that lacks the flag or whose fixed structure stops short of it. controllerModeOfIdentify maps
 * the byte to the published mode, while raidModeOfIdentify sets the RAID flag by its own rule. The
 * two therefore read some bytes differently: 3 and 4 publish Unknown yet clear the RAID flag.
 */
#include "schema/ControllerMode.h"

#include "commands/ControllerIdentityLayouts.h"
#include "commands/LayoutTypes.h"

#include <cstddef>

namespace Schema
{

namespace
{

constexpr std::uint32_t reportsControllerModeFlag = 0x100000;

} // namespace

ControllerMode controllerModeOfByte(std::uint8_t mode)
{
    switch (mode)
    {
    case 0:
        return ControllerMode::Raid;
    case 1:
        return ControllerMode::Hba;
    default:
        return ControllerMode::Unknown;
    }
}

bool identifyReportsControllerMode(std::span<const std::uint8_t> identify)
{
    const auto reply = Layout::decode<IDENTIFY_CONTROLLER>(identify);
    // Both tests must pass. A structure length equal to the byte's offset ends just before the
    // byte, so it fails the strict comparison.
    return (reply.dwYetMoreControllerFlags & reportsControllerModeFlag) != 0 &&
           reply.dwFixedStructureLength > offsetof(IDENTIFY_CONTROLLER, bCurrentControllerMode);
}

std::optional<ControllerMode> controllerModeOfIdentify(std::span<const std::uint8_t> identify)
{
    if (!identifyReportsControllerMode(identify))
    {
        return std::nullopt;
    }
    return controllerModeOfByte(Layout::decode<IDENTIFY_CONTROLLER>(identify).bCurrentControllerMode);
}

bool raidModeOfIdentify(std::span<const std::uint8_t> identify)
{
    if (!identifyReportsControllerMode(identify))
    {
        return true;
    }
    const std::uint8_t mode = Layout::decode<IDENTIFY_CONTROLLER>(identify).bCurrentControllerMode;
    return mode != 1 && mode != 3 && mode != 4;
}

} // namespace Schema
