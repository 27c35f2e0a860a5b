/*
 * Set operations on drive maps, byte by byte over the shorter map's length. combine applies a
 * bitwise operation to the target in place, for addDrives and removeDrives, while shareADrive only
 * reads both maps.
 */
#include "commands/DriveMapSets.h"

#include <algorithm>

namespace
{

template <class Combine>
void combine(DriveMap& target, const DriveMap& source, Combine operation)
{
    const auto bytes = target.bytes();
    const auto sourceBytes = source.bytes();
    const std::size_t length = std::min(bytes.size(), sourceBytes.size());
    for (std::size_t i = 0; i < length; ++i)
    {
        // The operands are promoted to unsigned, so ~b sets high bits. The cast cuts the result
        // back to one byte, for example 0x0F & ~0x03 = 0x0C.
        bytes[i] = static_cast<std::uint8_t>(operation(bytes[i], sourceBytes[i]));
    }
}

} // namespace

bool shareADrive(const DriveMap& map, const DriveMap& other)
{
    const auto bytes = map.bytes();
    const auto otherBytes = other.bytes();
    const std::size_t length = std::min(bytes.size(), otherBytes.size());
    for (std::size_t i = 0; i < length; ++i)
    {
        if ((bytes[i] & otherBytes[i]) != 0)
        {
            return true;
        }
    }
    return false;
}

void addDrives(DriveMap& target, const DriveMap& source)
{
    combine(target, source, [](unsigned a, unsigned b) { return a | b; });
}

void removeDrives(DriveMap& target, const DriveMap& source)
{
    combine(target, source, [](unsigned a, unsigned b) { return a & ~b; });
}

DriveMap emptyLike(const DriveMap& map)
{
    // The copy keeps the layout and length, and the fill then clears every byte.
    DriveMap empty(map);
    std::ranges::fill(empty.bytes(), std::uint8_t{0});
    return empty;
}
