/*
 * Builds an enclosure processor device from its device path. The constructor sets the type
 * attribute and a device-number attribute. IsSameDevice compares device paths, and BuildUniqueId
 * keys the SEP below its controller by either the given address key or the device index.
 */
#include "schema/SEP.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorSEP.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Schema
{

SEP::SEP(const std::string& devicePath, bool useAddressKey, const std::string& addressKey)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath), Interface::SysMod::ConcreteCSMIDevice(devicePath),
      m_useAddressKey(useAddressKey), m_addressKey(addressKey)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP));
    // Recorded once at construction; GetDeviceIndex itself reads the path again on every call.
    setAttribute(Core::Attribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(GetDeviceIndex())));
}

std::uint16_t SEP::GetDeviceIndex() const
{
    return Interface::SysMod::SysModDeviceRecord::deviceIndex(ConcreteSCSIDevice::devicePath());
}

bool SEP::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const SEP*>(&other);
    // Only another SEP can match, and only by its SCSI-side device path.
    return device != nullptr &&
           sameDevicePath(device->ConcreteSCSIDevice::devicePath(), ConcreteSCSIDevice::devicePath());
}

std::string SEP::BuildUniqueId() const
{
    // Example: device index 5 without the address key gives the key "5"; with useAddressKey the
    // stored address text is used as given.
    return idBelowController(*this, "S", m_useAddressKey ? m_addressKey : std::to_string(GetDeviceIndex()));
}

Core::OperationReturn SEP::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorSEP>(*this, visitor);
}

} // namespace Schema
