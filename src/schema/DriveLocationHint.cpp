/*
 * Gives a location hint only on the catalogue's one location-hint controller, and there only for
 * drives in bays 6 and 7 of box 0.
 */
#include "schema/DriveLocationHint.h"

#include "catalogue/ControllerCatalogue.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"

namespace Schema
{

std::string driveLocationHint(const Common::shared_ptr<Core::Device>& controller, const Core::Device& drive)
{
    // No hint results from a null controller, another controller name, a missing box or bay, or a
    // box other than 0. Box and bay are compared as text, so "00" does not count as box 0.
    if (!controller ||
        controller->getAttributeString(ATTR_NAME_CONTROLLER_NAME) !=
            Catalogue::locationHintControllerName() ||
        !drive.hasAttribute(ATTR_NAME_BOX) || !drive.hasAttribute(ATTR_NAME_BAY) ||
        drive.getAttributeString(ATTR_NAME_BOX) != "0")
    {
        return ATTR_VALUE_LOCATION_HINT_NONE;
    }
    const std::string bay = drive.getAttributeString(ATTR_NAME_BAY);
    if (bay == "6")
    {
        return ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY;
    }
    if (bay == "7")
    {
        return ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY;
    }
    return ATTR_VALUE_LOCATION_HINT_NONE;
}

} // namespace Schema
