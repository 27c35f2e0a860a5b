/*
 * Identity tests shared by several device classes. The typed-attribute test requires the type on
 * both sides, so devices of different types never match, even when their numbers are equal.
 */
#include "schema/DeviceIdentity.h"

#include "core/vocabulary/AttributeNames.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Schema
{

bool sameTypedAttribute(const Core::Device& device, const Core::Device& other, const char* type,
                        const char* name)
{
    // Presence is checked on both devices before the texts are compared, so two devices that both
    // lack the attribute do not match.
    return device.attributeEquals(ATTR_NAME_TYPE, type) && other.attributeEquals(ATTR_NAME_TYPE, type) &&
           device.hasAttribute(name) && other.hasAttribute(name) &&
           device.getAttributeString(name) == other.getAttributeString(name);
}

bool sameDevicePath(const std::string& path, const std::string& other)
{
    return Interface::SysMod::SysModDeviceRecord::isSameDevice(path, other);
}

bool sameUniqueId(const Core::Device& device, const Core::Device& other)
{
    return device.GetUniqueId() == other.GetUniqueId();
}

} // namespace Schema
