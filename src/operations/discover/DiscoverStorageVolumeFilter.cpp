/*
 * Finds the nearest array controller at or above the device (a MODE_UP search by type) and returns
 * the online firmware activation filter's verdict on it, built with argument 0; with no controller
 * found, returns a default-constructed FilterReturn.
 */
#include "operations/discover/DiscoverStorageVolumeFilter.h"

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

Core::FilterReturn DiscoverStorageVolumeFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::DeviceFinder finder(device);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const Common::shared_ptr<Core::Device> controller = finder.findFirst(Core::DeviceFinder::MODE_UP);
    if (!controller)
    {
        return Core::FilterReturn();
    }
    return Schema::FilterOFAStatus(0).apply(controller);
}

} // namespace Operations
