/*
 * Runs three schema filters over the device, each only while the one before it allowed it, so the
 * returned verdict is the first refusal or, when none refuses, the HBA mode filter's verdict.
 */
#include "operations/discover/DiscoverArrayFilter.h"

#include "core/FilterReturn.h"
#include "schema/FilterControllerStatusHBAMode.h"
#include "schema/FilterControllerStatusNoEncryptionLockoutCheck.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

Core::FilterReturn DiscoverArrayFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict = Schema::FilterControllerStatusNoEncryptionLockoutCheck().apply(device);
    if (verdict.isAllowed())
    {
        verdict = Schema::FilterOFAStatus(0).apply(device);
    }
    if (verdict.isAllowed())
    {
        verdict = Schema::FilterControllerStatusHBAMode().apply(device);
    }
    return verdict;
}

} // namespace Operations
