#include "schema/ParityGroup.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorParityGroup.h"

namespace Schema
{

ParityGroup::ParityGroup(std::uint8_t groupNumber, const Common::list<unsigned short>& memberDrives)
    : m_memberDrives(memberDrives)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PARITY_GROUP));
    setAttribute(Core::Attribute(ATTR_NAME_PARITY_GROUP_NUMBER, std::to_string(groupNumber)));
}

bool ParityGroup::IsSameDevice(const Core::Device& other) const
{
    return dynamic_cast<const ParityGroup*>(&other) != nullptr &&
           sameTypedAttribute(*this, other, ATTR_VALUE_TYPE_PARITY_GROUP, ATTR_NAME_PARITY_GROUP_NUMBER);
}

void ParityGroup::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    if (const auto* group = dynamic_cast<const ParityGroup*>(fresh.get()))
    {
        m_memberDrives = group->m_memberDrives;
    }
}

std::string ParityGroup::BuildUniqueId() const
{
    return idBelowParent(*this, "PG", getAttributeString(ATTR_NAME_PARITY_GROUP_NUMBER));
}

Core::OperationReturn ParityGroup::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorParityGroup>(*this, visitor);
}

} // namespace Schema
