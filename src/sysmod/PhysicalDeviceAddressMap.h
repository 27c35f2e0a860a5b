#pragma once

#include "common/List.h"
#include "common/Map.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Interface::SysMod
{

// Device kinds under which physical device discovery files what it finds
// behind an adapter. Entries a controller reports with a device type of its
// own are filed under that raw type value.
namespace ChildKind
{
constexpr unsigned short PhysicalDrive = 0;
constexpr unsigned short TapeDrive = 1;
constexpr unsigned short Expander = 5;
constexpr unsigned short Sep = 6;
constexpr unsigned short ExternalArrayController = 7;
} // namespace ChildKind

// Device kind -> the device path texts of that kind, in discovery order.
using ChildAddressMap = Common::map<unsigned short, Common::list<std::string>>;

// Logical drive number -> device path text.
using LocalLogicalDriveMap = Common::map<unsigned short, std::string>;

// A child address map with its readers.
class PhysicalDeviceAddressMap : public ChildAddressMap
{
public:
    // The number of paths filed under the kind (0 when there are none); the
    // kind is compared on its low 8 bits.
    std::size_t count(unsigned short kind) const;
    // Appends the path to the kind's list, making the list when absent.
    static void file(ChildAddressMap& map, unsigned short kind, const std::string& path);
};

} // namespace Interface::SysMod
