/*
 * Maps a target's device kind to its INQUIRY peripheral device type, and tests whether any of its
 * paths shows a given SAS address.
 */
#include "platform/sim/Target.h"

namespace Platform::Sim
{

std::uint8_t Target::peripheralType() const
{
    switch (kind)
    {
    case DeviceKind::Sep:
        return 0x0D;
    case DeviceKind::TapeDrive:
        return 0x01;
    case DeviceKind::Expander:
        return 0x1F;
    case DeviceKind::ExternalController:
        return 0x0C; // storage array controller
    default:
        // Every kind not listed above lands here, and the zoned flag alone picks between the two
        // types.
        return zoned ? 0x14 : 0x00;
    }
}

bool Target::hasSasAddress(const Address8& address) const
{
    for (const auto& p : paths)
    {
        if (p.sasAddress == address)
        {
            return true;
        }
    }
    return false;
}

} // namespace Platform::Sim
