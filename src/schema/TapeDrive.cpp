/*
 * Builds a tape drive device named by the number its controller gives it; that number is also its
 * identity.
 */
#include "schema/TapeDrive.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorTapeDrive.h"

namespace Schema
{

TapeDrive::TapeDrive(const std::string& devicePath, std::uint16_t deviceNumber)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath), m_deviceNumber(deviceNumber)
{
    // The number is kept both as a field and as a decimal attribute.
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_TAPE_DRIVE));
    setAttribute(Core::Attribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(deviceNumber)));
}

bool TapeDrive::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const TapeDrive*>(&other);
    // Two tape drives match by number alone, whatever their device paths.
    return device != nullptr && device->m_deviceNumber == m_deviceNumber;
}

std::string TapeDrive::BuildUniqueId() const
{
    // Example: number 3 gives the controller's id followed by ",TD:3".
    return idBelowController(*this, "TD", std::to_string(m_deviceNumber));
}

Core::OperationReturn TapeDrive::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorTapeDrive>(*this, visitor);
}

} // namespace Schema
