/*
 * Gates the phy discovery on finding an array controller by searching from the device upward.
 */
#include "operations/discover/WriteDiscoverPhyFilter.h"

#include "core/DeviceFinder.h"
#include "core/FilterReturn.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"

namespace Operations
{

Core::FilterReturn WriteDiscoverPhyFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    Core::DeviceFinder finder(device);
    // Only the device type is matched, so any array controller on the way up is enough, whatever
    // its other attributes.
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    if (!finder.findFirst(Core::DeviceFinder::MODE_UP))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        verdict.setComment("Parent controller not found - probably an HBA.");
    }
    return verdict;
}

} // namespace Operations
