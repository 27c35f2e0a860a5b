/*
 * Admits array controllers through two filters in turn and lets CSMI host bus adapters pass with
 * an untouched verdict. Every other device is marked unavailable as not applicable.
 */
#include "operations/discover/DiscoverStorageEnclosureFilter.h"

#include "core/Device.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

Core::FilterReturn DiscoverStorageEnclosureFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    if (device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        Core::FilterReturn verdict = Schema::FilterControllerStatusNoEncryptionLockoutCheck().apply(device);
        // A refusal by the status filter is returned as is; the online firmware activation filter
        // runs only on a controller already allowed.
        if (verdict.isAllowed())
        {
            verdict = Schema::FilterOFAStatus(0).apply(device);
        }
        return verdict;
    }
    // Left as constructed for a CSMI adapter; only other devices are marked.
    Core::FilterReturn verdict;
    if (!device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA) ||
        !device->attributeEquals(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    return verdict;
}

} // namespace Operations
