/*
 * Decides whether an array controller's firmware allows an enclosure flash or a SEP reset by
 * testing it against alternatives, each a name or firmware family with a minimum version. Each
 * rule reads the version once and passes it to every test. The flash rule tries three fixed
 * alternatives and then the shared table. The reset rule puts two catalogue name lists, checked by
 * namedFrom, in place of two of those three. Both rules stop at the first alternative that holds.
 */
#include "operations/write/ControllerFirmwareRule.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/VersionText.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/write/FlashProductTable.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Operations
{

namespace
{

// One alternative: a controller of that name or family (an attribute and its
// value) with at least that firmware version (none: any).
struct Alternative
{
    const char* attribute;
    const char* value;
    std::optional<float> minimum;
};

const Alternative TorvaneFrom172{ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_TORVANE, 1.72f};
const Alternative MantiroFrom194{ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                 ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO, 1.94f};
const Alternative TulvenFrom154{ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TULVEN, 1.54f};
// The alternatives both rules share, after the first three of the flash rule.
const Alternative SharedAlternatives[] = {
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_PLUVIAN, 2.49f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL, 1.54f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST, 0.02f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA, 0.01f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS, std::nullopt},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN, std::nullopt},
};

// A version that reads as 0 fails every alternative with a minimum, since all minimums here are
// above 0, but it still passes the two families that have none.
float firmwareVersion(const Core::Device& controller)
{
    return Common::versionTextToFloat(controller.getAttributeString(ATTR_NAME_FIRMWARE_VERSION));
}

bool holds(const Alternative& alternative, const Core::Device& controller, float version)
{
    // Holds when the attribute equals the value and the version is not below the minimum; for
    // example, family Tulven at 1.54 passes TulvenFrom154, while at 1.50 it does not.
    return controller.attributeEquals(alternative.attribute, alternative.value) &&
           (!alternative.minimum || !Common::versionLower(version, *alternative.minimum));
}

bool holdsShared(const Core::Device& controller, float version)
{
    for (const Alternative& alternative : SharedAlternatives)
    {
        if (holds(alternative, controller, version))
        {
            return true;
        }
    }
    return false;
}

// Unlike holds, this checks the version first and then matches the controller name exactly against
// the list; an empty list matches nothing.
bool namedFrom(std::span<const std::string_view> names, const Core::Device& controller, float version,
               float minimum)
{
    if (Common::versionLower(version, minimum))
    {
        return false;
    }
    const std::string name = controller.getAttributeString(ATTR_NAME_CONTROLLER_NAME);
    for (std::string_view listed : names)
    {
        if (name == listed)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// An empty parent gives an empty result before any search is made.
Common::shared_ptr<Core::Device> firmwareRuleController(Common::shared_ptr<Core::Device> parent)
{
    if (!parent)
    {
        return Common::shared_ptr<Core::Device>();
    }
    Core::DeviceFinder finder(parent);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    return finder.findFirst(Core::DeviceFinder::MODE_DOWN);
}

bool meetsSepFlashFirmwareRule(const Core::Device& controller)
{
    const float version = firmwareVersion(controller);
    // The tests run in this order and stop at the first match, so a Torvane at 1.80 is accepted by
    // the first test and the shared table is never scanned.
    return holds(TorvaneFrom172, controller, version) || holds(MantiroFrom194, controller, version) ||
           holds(TulvenFrom154, controller, version) || holdsShared(controller, version);
}

bool meetsSepResetFirmwareRule(const Core::Device& controller)
{
    const float version = firmwareVersion(controller);
    // The 1.94 name list takes the place of MantiroFrom194 and the 1.54 list takes the place of
    // TulvenFrom154; Torvane and the shared table are the same as in the flash rule.
    return namedFrom(Catalogue::sepResetControllerNamesFrom194(), controller, version, 1.94f) ||
           holds(TorvaneFrom172, controller, version) ||
           namedFrom(Catalogue::sepResetControllerNamesFrom154(), controller, version, 1.54f) ||
           holdsShared(controller, version);
}

} // namespace Operations
