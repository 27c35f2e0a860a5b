/*
 * Starts from the activation verdict of the array controller and, when that allows, narrows it to
 * array controllers and to storage enclosures that carry a box index. Any other device is marked
 * not applicable, and an activation refusal returns before this check with its own reason.
 */
#include "operations/discover/DiscoverExpanderFilter.h"

#include "core/Device.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/discover/CommonDiscoveryFilter.h"

namespace Operations
{

Core::FilterReturn DiscoverExpanderFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict = activationVerdictOfArrayController(device);
    if (!verdict.isAllowed())
    {
        return verdict;
    }
    const bool enclosure = device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    if ((enclosure && !device->hasAttribute(ATTR_NAME_BOX_INDEX)) ||
        (!enclosure && !device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER)))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    return verdict;
}

} // namespace Operations
