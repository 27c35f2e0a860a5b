/*
 * Wraps DeviceFinder in the tree searches used to find a device's controller and the drives below
 * a device. The upward searches try a list of types in preference order and return the first hit,
 * while the downward searches collect every match into a list returned by value.
 */
#include "core/DeviceSearch.h"

#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"

#include <initializer_list>

namespace Core
{

namespace
{

// The nearest device upwards whose type is the first of the types that any
// device on the way has.
Common::shared_ptr<Device> findNearestOfTypes(Common::shared_ptr<Device> device,
                                              std::initializer_list<const char*> types)
{
    DeviceFinder finder(device);
    // Types are tried in the order given, so the list order is the preference. In
    // findParentController, an array controller anywhere above wins over a nearer host bus
    // adapter.
    for (const char* type : types)
    {
        finder.addCriterion(ATTR_NAME_TYPE, type);
        Common::shared_ptr<Device> found = finder.findFirst(DeviceFinder::MODE_UP);
        if (found)
        {
            return found;
        }
    }
    // Empty when no listed type was found on the way up, so callers must check the result before
    // using it.
    return Common::shared_ptr<Device>();
}

} // namespace

Common::shared_ptr<Device> findParentController(Common::shared_ptr<Device> device)
{
    return findNearestOfTypes(device, {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_HBA,
                                       ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER});
}

Common::shared_ptr<Device> findParentArrayController(Common::shared_ptr<Device> device)
{
    return findNearestOfTypes(device,
                              {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER});
}

DeviceList findDevices(Common::shared_ptr<Device> device, Common::pair<std::string, AttributeValue> criterion)
{
    DeviceFinder finder(device);
    finder.addCriterion(criterion);
    DeviceList found;
    // MODE_DOWN takes in the start device and its subtree, and the matches are returned by value
    // in the order found.
    finder.find(found, DeviceFinder::MODE_DOWN);
    return found;
}

DeviceList findLogicalDrives(Common::shared_ptr<Device> device)
{
    // Matches on the type attribute alone, so every logical drive below is returned whichever
    // controller it sits under.
    return findDevices(
        device, Common::pair<std::string, AttributeValue>(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE));
}

DeviceList findPhysicalDrives(Common::shared_ptr<Device> device)
{
    return findDevices(
        device, Common::pair<std::string, AttributeValue>(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
}

} // namespace Core
