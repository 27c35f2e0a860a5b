/*
 * Splits a ten-digit hexadecimal PCI location into four parts and publishes each as decimal text.
 * Parts left at their all-F defaults are skipped, so an unknown location publishes nothing.
 */
#include "operations/discover/PciLocation.h"

#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"

namespace Operations
{

namespace
{

constexpr std::size_t LocationLength = 10;

void publishPart(Core::AttributeSource& device, const char* name, const std::string& part,
                 const char* unknown)
{
    // The comparison is on exact text, so only the upper-case defaults are skipped.
    if (part == unknown)
    {
        return;
    }
    std::uint32_t value = 0;
    Common::parseHex32(part, value);
    device.addAttribute(Core::Attribute(name, Common::uintToString(value)));
}

} // namespace

PciLocation::PciLocation(const std::string& text)
{
    // Example: "00001A0003" publishes domain 0, bus 26, device 0 and function 3.
    if (text.size() == LocationLength)
    {
        m_known = true;
        m_domain = text.substr(0, 4);
        m_bus = text.substr(4, 2);
        m_device = text.substr(6, 2);
        m_function = text.substr(8, 2);
    }
}

void PciLocation::publish(Core::AttributeSource& device) const
{
    publishPart(device, ATTR_NAME_PCI_DOMAIN, m_domain, "FFFF");
    publishPart(device, ATTR_NAME_PCI_BUS, m_bus, "FF");
    publishPart(device, ATTR_NAME_PCI_DEVICE, m_device, "FF");
    publishPart(device, ATTR_NAME_PCI_FUNCTION, m_function, "FF");
}

} // namespace Operations
