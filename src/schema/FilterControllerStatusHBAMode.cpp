/*
 * Applies two HBA-related refusals to the device's parent array controller, and tests them in
 * order so at most one reason is set. A controller in HBA mode refuses outright. Otherwise a
 * mixed-mode-capable controller refuses when hasMismatchedDrive finds a live drive below it with
 * ports that do not match.
 */
#include "schema/FilterControllerStatusHBAMode.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"

namespace Schema
{

namespace
{

bool inHbaMode(const Core::Device& controller)
{
    // Either attribute alone is enough to count as HBA mode.
    return controller.attributeEquals(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA) ||
           controller.isAttributeTrue(ATTR_NAME_HBA_MODE_ENABLED);
}

// A drive that has not failed whose ports are known not to match.
bool hasMismatchedDrive(const Common::shared_ptr<Core::Device>& controller)
{
    for (const Common::shared_ptr<Core::Device>& drive : Core::findPhysicalDrives(controller))
    {
        // A failed drive is skipped, so it cannot block the operation through its port state.
        if (drive->attributeEquals(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILED))
        {
            continue;
        }
        if (drive->isAttributeFalse(ATTR_NAME_DRIVE_PORTS_MATCH))
        {
            // The first mismatched drive ends the walk; later drives are not examined.
            return true;
        }
    }
    return false;
}

} // namespace

Core::FilterReturn FilterControllerStatusHBAMode::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    const Common::shared_ptr<Core::Device> controller = Core::findParentArrayController(device);
    if (!controller)
    {
        // The default verdict, untouched, is what allows a device that has no controller.
        return verdict;
    }
    if (inHbaMode(*controller))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
        verdict.setComment("Controller is in HBA mode, or scheduled to be in HBA mode after the next reboot");
    }
    else if (controller->isAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED) &&
             hasMismatchedDrive(controller))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_HAS_MISMATCHED_PORTS);
        verdict.setComment("The controller has connected physical drives with mismatched port modes.");
    }
    return verdict;
}

} // namespace Schema
