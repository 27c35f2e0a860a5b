/*
 * Gives a remote volume its type attribute at construction and builds its identity from its own
 * volume attributes alone. IsSameDevice needs the other device to be a RemoteVolume with the same
 * unique id, and accept dispatches to VisitorRemoteVolume.
 */
#include "schema/RemoteVolume.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/VisitorRemoteVolume.h"

namespace Schema
{

RemoteVolume::RemoteVolume()
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_REMOTE_VOLUME));
}

bool RemoteVolume::IsSameDevice(const Core::Device& other) const
{
    return dynamic_cast<const RemoteVolume*>(&other) != nullptr && sameUniqueId(*this, other);
}

std::string RemoteVolume::BuildUniqueId() const
{
    // Either attribute may be missing: identifier ABC with number 2 gives "RV:ABC,V:2", number 2
    // alone gives "RV:,V:2", and neither gives just "RV:".
    std::string id = "RV:";
    if (hasAttribute(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER))
    {
        id += getAttributeString(ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    }
    if (hasAttribute(ATTR_NAME_VOLUME_NUMBER))
    {
        id += ",V:" + getAttributeString(ATTR_NAME_VOLUME_NUMBER);
    }
    return id;
}

Core::OperationReturn RemoteVolume::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorRemoteVolume>(*this, visitor);
}

} // namespace Schema
