#pragma once

#include "core/AttributeSource.h"

#include <string>

namespace Operations
{

// An adapter's PCI location as its device path gives it: ten hexadecimal
// digits, domain (4), bus (2), device (2) and function (2). Any other length
// leaves the location unknown: domain "FFFF", the others "FF".
class PciLocation
{
public:
    explicit PciLocation(const std::string& text);

    bool isKnown() const { return m_known; }

    // Sets ATTR_NAME_PCI_DOMAIN unless the domain is "FFFF", then
    // ATTR_NAME_PCI_BUS, ATTR_NAME_PCI_DEVICE and ATTR_NAME_PCI_FUNCTION unless
    // their part is "FF", each the decimal text of its hexadecimal part.
    void publish(Core::AttributeSource& device) const;

private:
    bool m_known = false;
    std::string m_domain = "FFFF";
    std::string m_bus = "FF";
    std::string m_device = "FF";
    std::string m_function = "FF";
};

} // namespace Operations
