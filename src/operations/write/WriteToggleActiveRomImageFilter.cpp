/*
 * Decides whether the ROM toggle may run by chaining three checks. First comes controller status,
 * then the firmware-activation state with pending activations refused, then the recovery-ROM
 * attribute. Each later check runs only while the verdict so far still allows the operation.
 */
#include "operations/write/WriteToggleActiveRomImageFilter.h"

#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "schema/FilterControllerStatus.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

namespace
{

constexpr int RefusePendingActivation = 1;

} // namespace

Core::FilterReturn WriteToggleActiveRomImageFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict = Schema::FilterControllerStatus().apply(device);
    if (verdict.isAllowed())
    {
        // Applied only after the status check allows, so the first refusal's reason is the one
        // reported and is never overwritten.
        verdict = Schema::FilterOFAStatus(RefusePendingActivation).apply(device);
    }
    if (verdict.isAllowed() &&
        device->attributeEquals(ATTR_NAME_RECOVERY_ROM_SUPPORTED, ATTR_VALUE_RECOVERY_ROM_SUPPORTED_FALSE))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED);
    }
    return verdict;
}

} // namespace Operations
