/*
 * Finds the array controller that serves a drive, starting from the drive's nearest parent
 * controller.
 */
#include "operations/write/DriveArrayController.h"

#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "schema/ArrayController.h"

namespace Operations
{

Common::shared_ptr<Core::Device> driveArrayController(const Common::shared_ptr<Core::Device>& drive)
{
    const Common::shared_ptr<Core::Device> parent = Core::findParentController(drive);
    if (!parent)
    {
        return Common::shared_ptr<Core::Device>();
    }
    // The dynamic_cast checks the object's real class, so a device typed as an array controller
    // but not built as a Schema::ArrayController does not count.
    if (dynamic_cast<Schema::ArrayController*>(parent.get()) != nullptr)
    {
        return parent;
    }
    // Searched only when the nearest controller is of some other kind; the first result, in
    // findDevices order, that is a real ArrayController is returned.
    const Core::DeviceList controllers =
        Core::findDevices(parent, Core::Attribute(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
    for (const Common::shared_ptr<Core::Device>& controller : controllers)
    {
        if (dynamic_cast<Schema::ArrayController*>(controller.get()) != nullptr)
        {
            return controller;
        }
    }
    return Common::shared_ptr<Core::Device>();
}

} // namespace Operations
