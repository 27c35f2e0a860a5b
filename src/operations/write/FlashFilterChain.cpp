/*
 * Chains the controller status filter and the online firmware activation filter into one verdict
 * for a controller-side flash, consulting the second only when the first allows.
 */
#include "operations/write/FlashFilterChain.h"

#include "schema/FilterControllerStatus.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

Core::FilterReturn controllerFlashVerdict(const Common::shared_ptr<Core::Device>& device,
                                          bool refusePendingActivation)
{
    Core::FilterReturn verdict = Schema::FilterControllerStatus().apply(device);
    if (verdict.isAllowed())
    {
        // The flag goes to the activation filter as 1 or 0, and this verdict replaces the first
        // one whole.
        verdict = Schema::FilterOFAStatus(refusePendingActivation ? 1 : 0).apply(device);
    }
    return verdict;
}

} // namespace Operations
