/*
 * Decides whether a device may be re-queried by looking at its nearest controller. An array
 * controller is checked for firmware activation first, and a refusal there is returned as it
 * stands. Otherwise the controller must report that it supports the re-query command.
 */
#include "operations/write/RequeryPhysicalDeviceFilter.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

namespace
{

// Passed to FilterOFAStatus; the class comment says a pending activation still allows the
// re-query.
constexpr int AllowPendingActivation = 0;

} // namespace

Core::FilterReturn RequeryPhysicalDeviceFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(device);
    if (controller && controller->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        // Only an array controller gets this check; any other controller type goes straight to the
        // support test below.
        verdict = Schema::FilterOFAStatus(AllowPendingActivation).apply(controller);
        if (!verdict.isAllowed())
        {
            return verdict;
        }
    }
    // A device with no parent controller is marked unavailable here too. An allowed verdict from
    // the check above is kept unless this marks it unavailable.
    if (!controller || !controller->isAttributeTrue(ATTR_NAME_REQUERY_COMMAND_SUPPORTED))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_UNSUPPORTED);
    }
    return verdict;
}

} // namespace Operations
