/*
 * Turns the textual protocol addresses of a device and its parent into the binary fields the
 * senders use. Each form is recognised by its first four characters and read from the sixth, past
 * the tag and its separator. Text matching no form leaves every device field at its default. The
 * parent address is examined separately and is used only when it is a SCSI one.
 */
#include "sysmod/ProtocolAddress.h"

#include "common/HexConversion.h"
#include "common/NumberConversion.h"

namespace Interface::SysMod
{
namespace
{

std::string afterPrefix(const std::string& text)
{
    // Text of five characters or fewer gives an empty string; e.g. "SCSI:" alone gives "".
    return text.size() > 5 ? text.substr(5) : std::string();
}

} // namespace

void parseScsiAddress(const std::string& address, std::uint8_t& path, std::uint8_t& target, std::uint8_t& lun)
{
    // Starting at 0xFF keeps any field after a missing separator at 0xFF; e.g. "SCSI:2:5" gives
    // path 2, target 5, LUN 0xFF.
    path = 0xFF;
    target = 0xFF;
    lun = 0xFF;
    const std::string rest = afterPrefix(address);
    auto first = rest.find(':');
    // With no colon, substr takes the rest of the text, so a lone number becomes the path.
    path = Common::stringToUInt8(rest.substr(0, first));
    if (first == std::string::npos)
    {
        return;
    }
    auto second = rest.find(':', first + 1);
    target = Common::stringToUInt8(
        rest.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    if (second == std::string::npos)
    {
        return;
    }
    lun = Common::stringToUInt8(rest.substr(second + 1));
}

ProtocolAddress ProtocolAddress::parse(const std::string& address, const std::string& parentAddress,
                                       const std::string& type)
{
    ProtocolAddress parsed;
    const std::string kind = address.substr(0, 4);
    if (kind == "CISS")
    {
        // An expander's LUN address is decoded from its parent's address text instead of its own.
        const std::string& source = type == "EXPANDER" ? parentAddress : address;
        hexTextToBytes(afterPrefix(source), parsed.m_lunAddress);
        parsed.m_isCiss = true;
    }
    else if (kind == "BMIC")
    {
        parsed.m_bmicNumber = Common::stringToShortValue(afterPrefix(address));
        // The drive number is stored low byte first, then 0x00 and 0x40; e.g. "BMIC:258" (0x0102)
        // gives 02 01 00 40 00 00 00 00.
        parsed.m_lunAddress = {static_cast<std::uint8_t>(parsed.m_bmicNumber & 0xFF),
                               static_cast<std::uint8_t>(parsed.m_bmicNumber >> 8),
                               0x00,
                               0x40,
                               0,
                               0,
                               0,
                               0};
        parsed.m_isBmic = true;
        // A BMIC address also sets m_isCiss, so it passes any test of m_isCiss as well.
        parsed.m_isCiss = true;
    }
    else if (kind == "SCSI")
    {
        parseScsiAddress(address, parsed.m_path, parsed.m_target, parsed.m_lun);
        parsed.m_isScsi = true;
    }
    else if (kind == "CSMI")
    {
        const std::string rest = afterPrefix(address);
        auto colon = rest.find(':');
        const std::string phy = rest.substr(0, colon);
        if (colon != std::string::npos)
        {
            // Without a colon the SAS address keeps its default bytes.
            hexTextToBytes(rest.substr(colon + 1), parsed.m_sasAddress);
        }
        parsed.m_phy = Common::stringToUInt8(phy);
        // The phy counts only when text precedes the colon, so "CSMI::" followed by digits fills
        // the SAS address but leaves m_isCsmi false.
        parsed.m_isCsmi = !phy.empty();
    }
    // rfind at position 0 tests only for the prefix, without searching the rest of the text.
    if (parentAddress.rfind("SCSI", 0) == 0)
    {
        parseScsiAddress(parentAddress, parsed.m_parentPath, parsed.m_parentTarget, parsed.m_parentLun);
    }
    return parsed;
}

} // namespace Interface::SysMod
