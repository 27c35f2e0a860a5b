#include "schema/LogicalDrive.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorLogicalDrive.h"

namespace Schema
{

LogicalDrive::LogicalDrive(std::uint16_t logicalDriveNumber, const std::string& devicePath)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath), Interface::SysMod::ConcreteLogicalIODevice(
                                                             devicePath)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE));
    setAttribute(Core::Attribute(ATTR_NAME_DRIVE_NUMBER, std::to_string(logicalDriveNumber)));
}

bool LogicalDrive::IsSameDevice(const Core::Device& other) const
{
    return dynamic_cast<const LogicalDrive*>(&other) != nullptr &&
           sameTypedAttribute(*this, other, ATTR_VALUE_TYPE_LOGICAL_DRIVE, ATTR_NAME_DRIVE_NUMBER);
}

std::string LogicalDrive::BuildUniqueId() const
{
    return idBelowController(*this, "LD", getAttributeString(ATTR_NAME_DRIVE_NUMBER));
}

Core::OperationReturn LogicalDrive::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorLogicalDrive>(*this, visitor);
}

} // namespace Schema
