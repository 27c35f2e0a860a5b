/*
 * Gives a non-array adapter an identity text taken from whichever identifying attribute comes
 * first in a fixed order. That text serves both as its unique id, prefixed HBA:, and, through
 * sameUniqueId, as the basis for equality with another HostBusAdapter.
 */
#include "schema/HostBusAdapter.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"

#include <zlib.h>

#include "schema/VisitorHostBusAdapter.h"
#include <iterator>

namespace Schema
{

std::string HostBusAdapter::identityText() const
{
    // A node name is turned into its zlib CRC-32 (seed 0) in decimal, so the id length does not
    // depend on the name's length; the IDE channel, when present, follows after a colon.
    if (hasAttribute(ATTR_NAME_DEVICE_NODE_NAME))
    {
        const std::string node = getAttributeString(ATTR_NAME_DEVICE_NODE_NAME);
        std::string text = std::to_string(
            crc32(0, reinterpret_cast<const Bytef*>(node.data()), static_cast<uInt>(node.size())));
        if (hasAttribute(ATTR_NAME_DEVICE_IDE_CHANNEL))
        {
            text += ":" + getAttributeString(ATTR_NAME_DEVICE_IDE_CHANNEL);
        }
        return text;
    }
    if (hasAttribute(ATTR_NAME_WWN_PORT))
    {
        return getAttributeString(ATTR_NAME_WWN_PORT);
    }
    if (hasAttribute(ATTR_NAME_SAS_ADDRESS))
    {
        // The first address of the list; a value that is no list, or an
        // empty one, gives an empty text.
        const Common::list<Core::AttributeValue> addresses = getAttribute(ATTR_NAME_SAS_ADDRESS).asList();
        return addresses.empty() ? std::string() : addresses.front().toString();
    }
    // PCI parts are joined in domain, bus, device, function order. An underscore follows every
    // present part except the table's last, and missing parts leave no gap: with only domain 0 and
    // bus 3 the text is 0_3_.
    const char* const location[] = {ATTR_NAME_PCI_DOMAIN, ATTR_NAME_PCI_BUS, ATTR_NAME_PCI_DEVICE,
                                    ATTR_NAME_PCI_FUNCTION};
    std::string text;
    bool anyLocation = false;
    for (std::size_t i = 0; i < std::size(location); ++i)
    {
        if (hasAttribute(location[i]))
        {
            anyLocation = true;
            text += getAttributeString(location[i]);
            if (i + 1 < std::size(location))
            {
                text += "_";
            }
        }
    }
    if (anyLocation)
    {
        return text;
    }
    // The device ID, subsystem ID and marketing name are looked at only when no PCI part exists,
    // and the first one present wins.
    for (const char* name : {ATTR_NAME_DEVICE_ID, ATTR_NAME_SUBSYSTEM_ID, ATTR_NAME_MARKETING_NAME})
    {
        if (hasAttribute(name))
        {
            return getAttributeString(name);
        }
    }
    // Every adapter with none of these attributes gets this same text and therefore the same
    // unique id.
    return ":Fallthru:";
}

HostBusAdapter::HostBusAdapter(const std::string& devicePath)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA));
}

bool HostBusAdapter::IsSameDevice(const Core::Device& other) const
{
    // Equality goes by unique id rather than device path, so two paths to adapters with the same
    // identifying attribute count as one device.
    return dynamic_cast<const HostBusAdapter*>(&other) != nullptr && sameUniqueId(*this, other);
}

std::string HostBusAdapter::BuildUniqueId() const
{
    return "HBA:" + identityText();
}

Core::OperationReturn HostBusAdapter::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorHostBusAdapter>(*this, visitor);
}

} // namespace Schema
