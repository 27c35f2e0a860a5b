/*
 * Turns host device properties and text into the fixed text forms of an adapter record's fields:
 * hexadecimal PCI ids, a PCI location, a slot text from the UI number, and the check that an IDE
 * channel location names a given channel. Every function except readSlotText works on its
 * arguments alone. readSlotText reads the node's UI number and asks isCellPlatform which slot form
 * to use.
 */
#include "sysmod/AdapterPathFields.h"

#include "common/HexConversion.h"
#include "sysmod/CellPlatform.h"
#include "sysmod/DevNodeProperty.h"

#include <cstdio>

namespace Interface::SysMod
{
namespace
{

// The slot text of a partitioned platform whose UI number does not have
// five digits.
constexpr const char* UnknownCellSlot = "C:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN";
constexpr std::uint32_t LargestPlainSlot = 128;
constexpr std::size_t ChannelPrefixLength = 8; // "Channel "

std::string cellSlotText(std::uint32_t number)
{
    // The number is zero-padded to five digits and split as three single digits and then the last
    // two. For example, 1203 gives "01203" and "C:0:0:0:1:2:03", and a number of six or more
    // digits gives the unknown text.
    std::string digits = std::to_string(number);
    if (digits.size() < 5)
    {
        digits.insert(0, 5 - digits.size(), '0');
    }
    if (digits.size() != 5)
    {
        return UnknownCellSlot;
    }
    return std::string("C:0:0:") + digits[0] + ":" + digits[1] + ":" + digits[2] + ":" + digits.substr(3);
}

} // namespace

std::string wordToHex(std::uint16_t value)
{
    // High byte first, so 0x1A2B gives "1A" then "2B".
    return byteToHexString(static_cast<std::uint8_t>(value >> 8)) +
           byteToHexString(static_cast<std::uint8_t>(value));
}

bool parsePciIds(const std::string& hardwareId, const std::string& service,
                 SysModDeviceRecord::Fields& fields)
{
    unsigned vendor = 0;
    unsigned device = 0;
    unsigned subsystemId = 0;
    unsigned subsystemVendor = 0;
    // Each %4x reads up to four hex digits. The subsystem part is read as id then vendor, but it
    // is stored as vendor then id: SUBSYS_12345678 gives "56781234".
    if (std::sscanf(hardwareId.c_str(), "PCI\\VEN_%4x&DEV_%4x&SUBSYS_%4x%4x", &vendor, &device, &subsystemId,
                    &subsystemVendor) == 4)
    {
        fields[SysModDeviceRecord::PciIds] =
            wordToHex(static_cast<std::uint16_t>(vendor)) + wordToHex(static_cast<std::uint16_t>(device));
        fields[SysModDeviceRecord::PciSubsystemIds] = wordToHex(static_cast<std::uint16_t>(subsystemVendor)) +
                                                      wordToHex(static_cast<std::uint16_t>(subsystemId));
        return true;
    }
    if (service == "ATAPI")
    {
        fields[SysModDeviceRecord::PciIds] = "00000000";
        fields[SysModDeviceRecord::PciSubsystemIds] = "00000000";
        return true;
    }
    return false;
}

std::string pciLocationFromText(const std::string& location)
{
    int bus = 0;
    int device = 0;
    int function = 0;
    // All three numbers must parse. For example, "PCI bus 3, device 0, function 1" gives
    // "FFFF030001"; the cast keeps only the low byte of each number.
    if (std::sscanf(location.c_str(), "PCI bus %d, device %d, function %d", &bus, &device, &function) != 3)
    {
        return "FFFFFFFFFF";
    }
    return "FFFF" + byteToHexString(static_cast<std::uint8_t>(bus)) +
           byteToHexString(static_cast<std::uint8_t>(device)) +
           byteToHexString(static_cast<std::uint8_t>(function));
}

void readSlotText(Platform::DevNode node, SysModDeviceRecord::Fields& fields)
{
    std::string& slot = fields[SysModDeviceRecord::Slot];
    auto number = Platform::HostSystem::nodeNumberProperty(node, Platform::DevicePropertyKeys::UINumber);
    // A missing or zero UI number gives "UNKNOWN".
    if (!number || *number == 0)
    {
        slot = "UNKNOWN";
        return;
    }
    const std::uint32_t n = *number;
    if (isCellPlatform())
    {
        slot = cellSlotText(n);
    }
    else if (n <= LargestPlainSlot)
    {
        // Numbers from 1 to 128 give a plain slot, for example "S:7".
        slot = "S:" + std::to_string(n);
    }
    else
    {
        // Larger numbers split into bits 31-24, 23-16, 15-12, 11-8 and 7-0. For example,
        // 0x01020304 gives "M:1:2:0:3:4".
        slot = "M:" + std::to_string((n >> 24) & 0xFF) + ":" + std::to_string((n >> 16) & 0xFF) + ":" +
               std::to_string((n >> 12) & 0xF) + ":" + std::to_string((n >> 8) & 0xF) + ":" +
               std::to_string(n & 0xFF);
    }
}

bool ideChannelMatches(const std::string& location, std::u16string_view channelInstanceId)
{
    // Drops the "Channel " prefix; a location of 8 characters or fewer gives an empty channel.
    const std::string channel =
        location.size() > ChannelPrefixLength ? location.substr(ChannelPrefixLength) : std::string();
    const std::string id = wideToUtf8(channelInstanceId);
    const auto amp = id.rfind('&');
    // An id with no '&' is compared whole. For example, "Channel 1" matches an id ending in "&1".
    return channel == (amp == std::string::npos ? id : id.substr(amp + 1));
}

} // namespace Interface::SysMod
