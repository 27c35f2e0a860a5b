/*
 * Checks, in order, that the device is an array controller, that the platform's IPL table is
 * available, and that the controller has a known slot, a subsystem id and no cabinet attribute.
 * The first failing test sets the unavailable reason; a device that passes all of them keeps the
 * default verdict.
 */
#include "operations/read/ReadArrayControllerBootableStatusFilter.h"

#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "sysmod/IPLTable.h"

namespace Operations
{

Core::FilterReturn
ReadArrayControllerBootableStatusFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    if (!device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        return verdict;
    }
    if (!Core::SysMod::IPLTable::instance().isAvailable())
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED);
        return verdict;
    }
    if (!device->hasAttribute(ATTR_NAME_SLOT) || !device->hasAttribute(ATTR_NAME_SUBSYSTEM_ID) ||
        device->attributeEquals(ATTR_NAME_SLOT, ATTR_VALUE_SLOT_UNKNOWN) ||
        device->hasAttribute(ATTR_NAME_CABINET))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    return verdict;
}

} // namespace Operations
