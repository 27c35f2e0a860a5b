/*
 * Counts and appends entries of the kind-to-paths map that physical device discovery fills.
 */
#include "sysmod/PhysicalDeviceAddressMap.h"

namespace Interface::SysMod
{

std::size_t PhysicalDeviceAddressMap::count(unsigned short kind) const
{
    const unsigned short wanted = kind & 0xFF;
    for (const auto& entry : *this)
    {
        // Keys match on their low byte, so 0x0105 finds kind 5; the first match in key order gives
        // the count.
        if ((entry.first & 0xFF) == wanted)
        {
            return entry.second.size();
        }
    }
    return 0;
}

void PhysicalDeviceAddressMap::file(ChildAddressMap& map, unsigned short kind, const std::string& path)
{
    // operator[] creates an empty list for a new kind before the append.
    map[kind].push_back(path);
}

} // namespace Interface::SysMod
