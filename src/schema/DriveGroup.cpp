/*
 * The group base stores its kind and its member drive list. The type and the group number are
 * attributes set at construction, so identity and the unique id both read the number back from the
 * kind's attribute.
 */
#include "schema/DriveGroup.h"

#include "core/vocabulary/AttributeNames.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"

#include <string_view>

namespace Schema
{

DriveGroup::DriveGroup(const Kind& kind, std::uint8_t groupNumber,
                       const Common::list<unsigned short>& memberDrives)
    : m_kind(kind), m_memberDrives(memberDrives)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, kind.type));
    setAttribute(Core::Attribute(kind.numberName, std::to_string(groupNumber)));
}

bool DriveGroup::IsSameDevice(const Core::Device& other) const
{
    return dynamic_cast<const DriveGroup*>(&other) != nullptr &&
           sameTypedAttribute(*this, other, m_kind.type, m_kind.numberName);
}

void DriveGroup::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    const auto* group = dynamic_cast<const DriveGroup*>(fresh.get());
    // Members are copied only from a group whose type text matches, so a group never takes the
    // members of a group of another kind.
    if (group != nullptr && std::string_view(group->m_kind.type) == m_kind.type)
    {
        m_memberDrives = group->m_memberDrives;
    }
}

std::string DriveGroup::BuildUniqueId() const
{
    // The id uses the number as stored, which is the decimal text of the group number byte.
    return idBelowParent(*this, m_kind.idTag, getAttributeString(m_kind.numberName));
}

} // namespace Schema
