#pragma once

#include "platform/HostSystem.h"
#include "sysmod/SysModDeviceRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Interface::SysMod
{

// Four upper-case hexadecimal digits, high byte first.
std::string wordToHex(std::uint16_t value);

// Fields 0 and 1 from a PCI hardware id ("PCI\VEN_vvvv&DEV_dddd&SUBSYS_
// ssssvvvv..."): vendor and device, then subsystem vendor and subsystem id,
// each as 4 upper-case hexadecimal digits. An id that is not of that form
// gives "00000000" twice when the service is "ATAPI", else false.
bool parsePciIds(const std::string& hardwareId, const std::string& service,
                 SysModDeviceRecord::Fields& fields);

// "FFFF" and bus, device and function as 2 upper-case hexadecimal digits
// each, from a location text "PCI bus B, device D, function F";
// "FFFFFFFFFF" for any other text.
std::string pciLocationFromText(const std::string& location);

// Field 5 from the node's UI number: "UNKNOWN", "S:" slot, "M:" and the five
// parts of a large number, or the slot text of a partitioned platform.
void readSlotText(Platform::DevNode node, SysModDeviceRecord::Fields& fields);

// True when the channel number of a location text ("Channel N") is the last
// part (after the last '&') of the channel's instance id.
bool ideChannelMatches(const std::string& location, std::u16string_view channelInstanceId);

} // namespace Interface::SysMod
