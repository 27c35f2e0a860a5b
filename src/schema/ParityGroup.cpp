/*
 * Builds a parity group on the shared drive-group base, tagging it with the parity group type, the
 * parity group number attribute and the "PG" id tag, and sends visitors to VisitorParityGroup.
 */
#include "schema/ParityGroup.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/VisitorParityGroup.h"

namespace Schema
{

ParityGroup::ParityGroup(std::uint8_t groupNumber, const Common::list<unsigned short>& memberDrives)
    : CloneableInherit(Kind{ATTR_VALUE_TYPE_PARITY_GROUP, ATTR_NAME_PARITY_GROUP_NUMBER, "PG"}, groupNumber,
                       memberDrives)
{
}

Core::OperationReturn ParityGroup::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorParityGroup>(*this, visitor);
}

} // namespace Schema
