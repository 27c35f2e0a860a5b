/*
 * Decides where background activity can be paused or resumed. An array controller goes through the
 * controller status filter and then the online firmware activation filter; any other device is
 * allowed only when it is a SEP or a non-array physical drive and its parent controller is an HBA
 * of the CSMI adapter type.
 */
#include "operations/write/WriteBackgroundActivityFilter.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/FilterControllerStatus.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

namespace
{

// Passed to the firmware activation filter so that a pending activation also refuses.
constexpr int RefusePendingActivation = 1;

} // namespace

Core::FilterReturn WriteBackgroundActivityFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    if (device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        Core::FilterReturn verdict = Schema::FilterControllerStatus().apply(device);
        if (verdict.isAllowed())
        {
            // The activation check runs only when the status check allowed the controller, so the
            // verdict keeps the first refusal's reason.
            verdict = Schema::FilterOFAStatus(RefusePendingActivation).apply(device);
        }
        return verdict;
    }
    Core::FilterReturn verdict;
    // With no parent controller behindCsmiAdapter is false and the device is not applicable.
    const Common::shared_ptr<Core::Device> parent = Core::findParentController(device);
    const bool behindCsmiAdapter =
        parent && parent->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA) &&
        parent->attributeEquals(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA);
    const bool csmiDevice =
        device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP) ||
        device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE);
    if (!behindCsmiAdapter || !csmiDevice)
    {
        // Both the parent and the device type must match; otherwise the default verdict, which
        // allows, is replaced by not applicable.
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    return verdict;
}

} // namespace Operations
