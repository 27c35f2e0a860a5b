/*
 * Builds a mirror group on the shared drive-group base, tagging it with the mirror group type, the
 * mirror group number attribute and the "MG" id tag, and sends visitors to VisitorMirrorGroup.
 */
#include "schema/MirrorGroup.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/VisitorMirrorGroup.h"

namespace Schema
{

MirrorGroup::MirrorGroup(std::uint8_t groupNumber, const Common::list<unsigned short>& memberDrives)
    : CloneableInherit(Kind{ATTR_VALUE_TYPE_MIRROR_GROUP, ATTR_NAME_MIRROR_GROUP_NUMBER, "MG"}, groupNumber,
                       memberDrives)
{
}

Core::OperationReturn MirrorGroup::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorMirrorGroup>(*this, visitor);
}

} // namespace Schema
