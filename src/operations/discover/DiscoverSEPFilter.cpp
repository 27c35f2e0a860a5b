/*
 * Decides for each device whether SEP discovery runs. Every decision starts from the verdict on
 * the array controller's firmware activation, and a not-applicable reason is added where the
 * device type does not qualify.
 */
#include "operations/discover/DiscoverSEPFilter.h"

#include "core/Device.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/discover/CommonDiscoveryFilter.h"

namespace Operations
{

Core::FilterReturn DiscoverSEPFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    // The activation verdict is taken for every device, so each return path below starts from it.
    Core::FilterReturn verdict = activationVerdictOfArrayController(device);
    if (device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        return verdict;
    }
    if (device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))
    {
        const Common::shared_ptr<Core::Device> parent = device->GetParent();
        const bool behindAdapter = parent && parent->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA);
        // An enclosure needs a box index unless its parent is a host bus adapter, because that
        // path only publishes again the SEP the enclosure already holds.
        if (!behindAdapter && !device->hasAttribute(ATTR_NAME_BOX_INDEX))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        }
        return verdict;
    }
    verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return verdict;
}

} // namespace Operations
