#include "operations/write/WriteFlashSEPFirmwareFilter.h"

#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/write/FlashProductTable.h"
#include "schema/FilterControllerStatus.h"
#include "schema/FilterOFAStatus.h"

#include <array>
#include <optional>

namespace Operations
{

namespace
{

constexpr int StrictOfaTest = 1;

// One row of the controller firmware rule: a controller named so, or of
// that firmware family, needs at least that firmware version (none: any).
struct FirmwareRule
{
    const char* attribute;
    const char* value;
    std::optional<float> minimum;
};

const std::array<FirmwareRule, 9> firmwareRules{{
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_TORVANE, 1.72f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO, 1.94f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TULVEN, 1.54f},
    {ATTR_NAME_CONTROLLER_NAME, ATTR_VALUE_CONTROLLER_NAME_PLUVIAN, 2.49f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL, 1.54f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_GARVIST, 0.02f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA, 0.01f},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS, std::nullopt},
    {ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN, std::nullopt},
}};

bool isType(const Common::shared_ptr<Core::Device>& device, const char* type)
{
    return device && device->attributeEquals(ATTR_NAME_TYPE, type);
}

bool meetsFirmwareRule(const Core::Device& controller)
{
    const float version = firmwareRevisionNumber(controller.getAttributeString(ATTR_NAME_FIRMWARE_VERSION));
    for (const FirmwareRule& rule : firmwareRules)
    {
        if (controller.attributeEquals(rule.attribute, rule.value) &&
            (!rule.minimum || version >= *rule.minimum))
        {
            return true;
        }
    }
    return false;
}

bool qualifies(const Common::shared_ptr<Core::Device>& sep)
{
    return isSEPFlashable(sep) && meetsMinimumSEPFirmware(sep);
}

} // namespace

Core::FilterReturn WriteFlashSEPFirmwareFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    const Common::shared_ptr<Core::Device> parent = Core::findParentController(device);
    const bool belowAdapter = isType(parent, ATTR_VALUE_TYPE_HBA);
    if (belowAdapter)
    {
        if (!parent->attributeEquals(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            return verdict;
        }
    }
    else if (isType(parent, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        verdict = Schema::FilterOFAStatus(StrictOfaTest).apply(parent);
        if (verdict.isAllowed())
        {
            verdict = Schema::FilterControllerStatus().apply(parent);
        }
    }
    else
    {
        // No controller, or a failed one: nothing can reach the SEPs.
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        return verdict;
    }
    if (!verdict.isAllowed())
    {
        return verdict;
    }

    if (isType(device, ATTR_VALUE_TYPE_SEP))
    {
        if (!isSEPFlashable(device))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_SEP_NOT_FLASHABLE);
        }
        else if (!meetsMinimumSEPFirmware(device))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION);
        }
    }
    else if (isType(device, ATTR_VALUE_TYPE_ARRAY_CONTROLLER) || isType(device, ATTR_VALUE_TYPE_HBA))
    {
        const Core::DeviceList seps = Core::findDevices(
            device, Common::pair<std::string, Core::AttributeValue>(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP));
        bool any = false;
        for (const Common::shared_ptr<Core::Device>& sep : seps)
        {
            if (qualifies(sep))
            {
                any = true;
                break;
            }
        }
        if (!any)
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION);
        }
    }
    else
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        return verdict;
    }
    if (!verdict.isAllowed() || belowAdapter)
    {
        return verdict;
    }

    Core::DeviceFinder finder(parent);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    const Common::shared_ptr<Core::Device> controller = finder.findFirst(2);
    if (!controller || !meetsFirmwareRule(*controller))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
    }
    return verdict;
}

} // namespace Operations
