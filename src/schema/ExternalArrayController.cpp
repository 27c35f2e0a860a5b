/*
 * Represents an external box's controller by its device path, in the same way as an expander. Its
 * unique id adds the remote box index to the device index, so controllers that share a device
 * index stay apart. The constructor records the type and device number, equality compares the
 * device paths of two such controllers, and accept dispatches to VisitorExternalArrayController.
 */
#include "schema/ExternalArrayController.h"

#include "core/AcceptAs.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/DeviceIdentity.h"
#include "schema/UniqueIdAnchor.h"
#include "schema/VisitorExternalArrayController.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Schema
{

ExternalArrayController::ExternalArrayController(const std::string& devicePath)
    : Interface::SysMod::ConcreteSCSIDevice(devicePath)
{
    setAttribute(Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER));
    setAttribute(Core::Attribute(ATTR_NAME_DEVICE_NUMBER, std::to_string(GetDeviceIndex())));
}

std::uint16_t ExternalArrayController::GetDeviceIndex() const
{
    return Interface::SysMod::SysModDeviceRecord::deviceIndex(ConcreteSCSIDevice::devicePath());
}

bool ExternalArrayController::IsSameDevice(const Core::Device& other) const
{
    // A device of any other class fails the cast and never matches, even on the same path.
    const auto* device = dynamic_cast<const ExternalArrayController*>(&other);
    return device != nullptr &&
           sameDevicePath(device->ConcreteSCSIDevice::devicePath(), ConcreteSCSIDevice::devicePath());
}

std::string ExternalArrayController::BuildUniqueId() const
{
    // The box index follows the device index after a colon: run together,
    // index 3 of box 11 and index 31 of box 1 would read alike.
    std::string key = std::to_string(GetDeviceIndex());
    // With no box index the marker is appended without a colon: device index 3 gives key 3:11 for
    // box 11, but 3noRemoteBoxIndex without one.
    key += hasAttribute(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
               ? ":" + getAttributeString(ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX)
               : std::string("noRemoteBoxIndex");
    return idBelowController(*this, "EAC", key);
}

Core::OperationReturn ExternalArrayController::accept(Core::VisitorDevice& visitor)
{
    return Core::acceptAs<VisitorExternalArrayController>(*this, visitor);
}

} // namespace Schema
