/*
 * Returns the default verdict when the parent array controller's status attribute equals OK.
 * Otherwise it marks the verdict unavailable with the controller-status reason and a fixed
 * comment. FilterControllerStatus runs this check before its lock test.
 */
#include "schema/FilterControllerStatusNoEncryptionLockoutCheck.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"

namespace Schema
{

Core::FilterReturn
FilterControllerStatusNoEncryptionLockoutCheck::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(device);
    // A device without a controller has no status that could be OK.
    if (!controller || !controller->attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_STATUS_NOT_OK);
        verdict.setComment("Controller attr ATTR_NAME_STATUS is not OK");
    }
    return verdict;
}

} // namespace Schema
