/*
 * Both verdicts come from the activation-status filter. applyImpl applies it to the device itself,
 * while activationVerdictOfArrayController first walks up with DeviceFinder to the nearest array
 * controller and applies it there.
 */
#include "operations/discover/CommonDiscoveryFilter.h"

#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

Core::FilterReturn CommonDiscoveryFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    return Schema::FilterOFAStatus(0).apply(device);
}

Core::FilterReturn activationVerdictOfArrayController(Common::shared_ptr<Core::Device> device)
{
    Core::DeviceFinder finder(device);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const Common::shared_ptr<Core::Device> controller = finder.findFirst(Core::DeviceFinder::MODE_UP);
    return controller ? Schema::FilterOFAStatus(1).apply(controller) : Core::FilterReturn();
}

} // namespace Operations
