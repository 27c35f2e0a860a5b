/*
 * Defines a phy that publishes its number as an attribute, matches another phy by that number
 * alone, and forms its unique id below its parent with the "PY" tag.
 */
#include "schema/Phy.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorPhy.h"

namespace Schema
{

Phy::Phy(std::uint16_t phyNumber) : m_phyNumber(phyNumber)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHY));
    setAttribute(Core::Attribute(ATTR_NAME_PHY_NUMBER, Core::AttributeValue(phyNumber)));
}

bool Phy::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const Phy*>(&other);
    return device != nullptr && device->m_phyNumber == m_phyNumber;
}

std::string Phy::BuildUniqueId() const
{
    // For example, phy 3 gives the "PY" tag with the text "3", placed below the parent's id.
    return idBelowParent(*this, "PY", std::to_string(m_phyNumber));
}

Core::OperationReturn Phy::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorPhy>(*this, visitor);
}

} // namespace Schema
