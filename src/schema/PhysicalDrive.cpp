/*
 * Defines a controller-numbered physical drive. The constructor publishes its type, its number
 * and, when the code is known, a drive type text. Equality and the unique id rest on the drive
 * number. On re-discovery, the attributes are cleared and the fresh drive's type code is taken
 * over.
 */
#include "schema/PhysicalDrive.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorPhysicalDrive.h"

namespace Schema
{

namespace
{

// Maps the controller's drive type code to a text. Codes 5 and 6 share the data and spare texts
// with 0 and 1. Any other code gives null, so the constructor sets no drive type attribute.
const char* driveTypeText(std::int32_t code)
{
    switch (code)
    {
    case 0:
    case 5:
        return ATTR_VALUE_DRIVE_TYPE_DATA;
    case 1:
    case 6:
        return ATTR_VALUE_DRIVE_TYPE_SPARE;
    case 2:
        return ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
    case 3:
        return ATTR_VALUE_DRIVE_TYPE_HBA_MODE;
    case 4:
        return ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING;
    case 7:
        return ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID;
    default:
        return nullptr;
    }
}

} // namespace

PhysicalDrive::PhysicalDrive(const std::string& devicePath, std::uint16_t driveNumber, std::int32_t driveType)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath), Interface::SysMod::ConcreteATADevice(devicePath),
      m_driveNumber(driveNumber), m_driveType(driveType)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
    setAttribute(Core::Attribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(driveNumber)));
    if (const char* text = driveTypeText(driveType))
    {
        setAttribute(Core::Attribute(ATTR_NAME_DRIVE_TYPE, text));
    }
}

bool PhysicalDrive::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const PhysicalDrive*>(&other);
    return device != nullptr && device->m_driveNumber == m_driveNumber;
}

void PhysicalDrive::UpdateFrom(Common::shared_ptr<Core::Device> fresh)
{
    // A re-discovered drive carries exactly the attributes of the new discovery,
    // which the core merges in after this.
    clearAttributes();
    // The type code is not an attribute, so it has to be copied here. A fresh device of another
    // class leaves the old code in place.
    if (const auto* drive = dynamic_cast<const PhysicalDrive*>(fresh.get()))
    {
        m_driveType = drive->m_driveType;
    }
}

std::string PhysicalDrive::BuildUniqueId() const
{
    // Reads the number from ATTR_NAME_DEVICE_NUMBER, which the constructor wrote in decimal, so
    // drive 12 gives the "PD" tag with "12" below the controller's id.
    return idBelowController(*this, "PD", getAttributeString(ATTR_NAME_DEVICE_NUMBER));
}

Core::OperationReturn PhysicalDrive::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorPhysicalDrive>(*this, visitor);
}

} // namespace Schema
