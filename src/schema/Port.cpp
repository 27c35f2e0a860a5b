/*
 * Defines a controller port. It ignores its first constructor argument and matches other ports by
 * port number. Its unique id comes from the array controller above it, with the "Port" tag and the
 * number.
 */
#include "schema/Port.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorPort.h"

namespace Schema
{

Port::Port(const std::string& unused, std::uint16_t portNumber) : m_portNumber(portNumber)
{
    (void)unused;
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PORT));
}

bool Port::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const Port*>(&other);
    // The port number is not published as an attribute, so this field alone carries it; a device
    // of another class never matches.
    return device != nullptr && device->m_portNumber == m_portNumber;
}

std::string Port::BuildUniqueId() const
{
    return idBelowArrayController(*this, "Port", std::to_string(m_portNumber));
}

Core::OperationReturn Port::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorPort>(*this, visitor);
}

} // namespace Schema
