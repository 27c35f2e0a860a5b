#include "schema/MirrorGroup.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorMirrorGroup.h"

namespace Schema
{

MirrorGroup::MirrorGroup(std::uint8_t groupNumber, const Common::list<unsigned short>& memberDrives)
    : m_memberDrives(memberDrives)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_MIRROR_GROUP));
    setAttribute(Core::Attribute(ATTR_NAME_MIRROR_GROUP_NUMBER, std::to_string(groupNumber)));
}

bool MirrorGroup::IsSameDevice(const Core::Device& other) const
{
    return dynamic_cast<const MirrorGroup*>(&other) != nullptr &&
           sameTypedAttribute(*this, other, ATTR_VALUE_TYPE_MIRROR_GROUP, ATTR_NAME_MIRROR_GROUP_NUMBER);
}

void MirrorGroup::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    if (const auto* group = dynamic_cast<const MirrorGroup*>(fresh.get()))
    {
        m_memberDrives = group->m_memberDrives;
    }
}

std::string MirrorGroup::BuildUniqueId() const
{
    return idBelowParent(*this, "MG", getAttributeString(ATTR_NAME_MIRROR_GROUP_NUMBER));
}

Core::OperationReturn MirrorGroup::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorMirrorGroup>(*this, visitor);
}

} // namespace Schema
