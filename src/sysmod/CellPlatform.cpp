/*
 * Reports whether any subkey of a fixed local-machine key has a name beginning with "CELL" in any
 * case, closing the key after the scan.
 */
#include "sysmod/CellPlatform.h"

#include "common/TextUtil.h"
#include "platform/HostSystem.h"
#include "platform/SystemError.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod
{
namespace
{

constexpr const char* PlatformTableKey = "HARDWARE\\ACPI\\DSDT\\ZK";
constexpr std::size_t SubkeyNameCapacity = 260;
constexpr std::uint32_t LastSubkeyIndex = 65534;

} // namespace

bool isCellPlatform()
{
    auto key = Platform::HostSystem::openLocalMachineKey(PlatformTableKey);
    if (!key)
    {
        return false;
    }
    bool cell = false;
    // The scan stops at the first match, at NoMoreItems, or after index 65534. Any other
    // enumeration error skips only that index.
    for (std::uint32_t index = 0; index <= LastSubkeyIndex && !cell; ++index)
    {
        std::string name;
        std::uint32_t error = Platform::HostSystem::enumerateSubkey(*key, index, SubkeyNameCapacity, name);
        if (error == Platform::SystemError::NoMoreItems)
        {
            break;
        }
        if (error == 0 && name.size() >= 4 && Common::toUpper(name.substr(0, 4)) == "CELL")
        {
            cell = true;
        }
    }
    // Reached on every path once the key has opened, so the key is always closed.
    Platform::HostSystem::closeKey(*key);
    return cell;
}

} // namespace Interface::SysMod
