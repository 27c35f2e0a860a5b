/*
 * Builds the flash controller check in two stages on the same parent controller. The status filter
 * runs first, and only when it allows is the encryption lock tested, which can still turn the
 * verdict into a refusal.
 */
#include "schema/FilterControllerStatus.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "schema/FilterControllerStatusNoEncryptionLockoutCheck.h"

namespace Schema
{

Core::FilterReturn FilterControllerStatus::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    // A refusal from the status stage is returned as it is, so its reason is never overwritten by
    // the lock reason.
    Core::FilterReturn verdict = FilterControllerStatusNoEncryptionLockoutCheck().apply(device);
    if (!verdict.isAllowed())
    {
        return verdict;
    }
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(device);
    if (controller && controller->attributeEquals(ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                                                  ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_LOCKED);
        verdict.setComment("The controller is locked due to a missing Encryption boot password - "
                           "(pBootPasswordStatus->wStatus & BIT1)");
    }
    return verdict;
}

} // namespace Schema
