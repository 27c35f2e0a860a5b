/*
 * Represents an expander as a SCSI device reached by its device path. The constructor records the
 * type and a device-number attribute, equality compares the device paths of two Expanders, the
 * unique id comes from idBelowController with prefix E and the device index, and accept hands the
 * visitor on as a VisitorExpander.
 */
#include "schema/Expander.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorExpander.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Schema
{

Expander::Expander(const std::string& devicePath) : Interface::SysMod::ConcreteSCSIDevice(devicePath)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_EXPANDER));
    // The device number is fixed as an attribute once here, while GetDeviceIndex parses the path
    // again on every call.
    setAttribute(Core::Attribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(GetDeviceIndex())));
}

std::uint16_t Expander::GetDeviceIndex() const
{
    return Interface::SysMod::SysModDeviceRecord::deviceIndex(ConcreteSCSIDevice::devicePath());
}

bool Expander::IsSameDevice(const Core::Device& other) const
{
    const auto* device = dynamic_cast<const Expander*>(&other);
    return device != nullptr &&
           sameDevicePath(device->ConcreteSCSIDevice::devicePath(), ConcreteSCSIDevice::devicePath());
}

std::string Expander::BuildUniqueId() const
{
    return idBelowController(*this, "E", std::to_string(GetDeviceIndex()));
}

Core::OperationReturn Expander::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorExpander>(*this, visitor);
}

} // namespace Schema
