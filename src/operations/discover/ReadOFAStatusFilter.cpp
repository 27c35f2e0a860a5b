/*
 * Decides from the controller's two activation attributes whether the activation status reading
 * runs on a device.
 */
#include "operations/discover/ReadOFAStatusFilter.h"

#include "core/Device.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

namespace Operations
{

Core::FilterReturn ReadOFAStatusFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    // Support is tested first, so a controller with neither attribute true gets the not-supported
    // comment; a verdict left untouched lets the operation run.
    if (!device->isAttributeTrue(ATTR_NAME_CONTROLLER_OFA_SUPPORTED))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        verdict.setComment("OFA Not supported on this controller");
    }
    else if (!device->isAttributeTrue(ATTR_NAME_CONTROLLER_OFA_ENABLED))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        verdict.setComment("OFA supported but not Enabled on this controller");
    }
    return verdict;
}

} // namespace Operations
