#pragma once

#include "common/Map.h"

#include <array>
#include <cstdint>

namespace Core::SysMod
{

// One device found behind a CSMI host bus adapter, before it is turned into
// a device path.
struct CSMIPhysicalDeviceInfo
{
    // The attached device type of CSMI (0x10 end device, 0x20 edge expander,
    // 0x30 fanout expander); for an enclosure services end device the
    // INQUIRY peripheral byte with bit 0x10 set (0x1D).
    std::uint8_t m_deviceCode = 0;
    // The adapter phy through which the device is reached.
    std::uint8_t m_phy = 0;
    std::array<std::uint8_t, 8> m_sasAddress{};
    // The expander the device hangs on; phy 0 and a zero address for a
    // device attached to the adapter itself.
    std::uint8_t m_parentPhy = 0;
    std::array<std::uint8_t, 8> m_parentSasAddress{};

    bool operator==(const CSMIPhysicalDeviceInfo&) const = default;
};

// The devices of one discovery by SAS address (its 8 bytes read as one
// little-endian number), in ascending order; one record per address.
using CSMIPhysicalDeviceMap = Common::map<unsigned long long, CSMIPhysicalDeviceInfo>;

} // namespace Core::SysMod
