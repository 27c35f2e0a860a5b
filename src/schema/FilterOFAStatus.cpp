/*
 * Refuses configuration work while isOfaRunning reports the parent controller busy, with an
 * exception for a pending initiation.
 */
#include "schema/FilterOFAStatus.h"

#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "schema/OnlineFirmwareActivation.h"

namespace Schema
{

Core::FilterReturn FilterOFAStatus::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(device);
    if (!isOfaRunning(controller))
    {
        return verdict;
    }
    // With refusePending zero, an initiate-pending status is allowed. Any other running state
    // refuses, and so does any state once refusePending is nonzero.
    if (m_refusePending == 0 &&
        controller->attributeEquals(ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING))
    {
        return verdict;
    }
    verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE);
    verdict.setComment("The controller is performing Online Firmware Activation or delay <= 1 minute, config "
                       "changes are disabled.");
    return verdict;
}

} // namespace Schema
