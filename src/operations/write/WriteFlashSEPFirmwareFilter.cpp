/*
 * Decides where the SEP flash may be offered by checking, in order, the controller above the
 * device, the device itself and, for array controllers only, the controller firmware rule. Each
 * stage returns as soon as the verdict is unavailable, so the first reason found is the one
 * reported.
 */
#include "operations/write/WriteFlashSEPFirmwareFilter.h"

#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/write/ControllerFirmwareRule.h"
#include "operations/write/FlashProductTable.h"
#include "schema/FilterControllerStatus.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

namespace
{

// Passed unchanged as FilterOFAStatus's argument.
constexpr int StrictOfaTest = 1;

bool isType(const Common::shared_ptr<Core::Device>& device, const char* type)
{
    // A null device matches no type, so a device with no parent controller falls through to not
    // applicable.
    return device && device->attributeEquals(ATTR_NAME_TYPE, type);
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
        // Only a CSMI adapter passes; any other adapter type is not applicable.
        if (!parent->attributeEquals(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            return verdict;
        }
    }
    else if (isType(parent, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        // OFA status is checked first and controller status only when OFA allows, so an activating
        // controller reports the OFA reason.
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
        // Not flashable and below minimum get separate reasons, checked in that order.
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
        // One qualifying SEP is enough to allow the flash on the controller or adapter. When none
        // qualifies, the reason is below minimum revision even if the SEPs are simply not
        // flashable.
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
    // Adapters skip the controller firmware rule; only a verdict still allowed under an array
    // controller reaches it.
    if (!verdict.isAllowed() || belowAdapter)
    {
        return verdict;
    }

    const Common::shared_ptr<Core::Device> controller = firmwareRuleController(parent);
    // Finding no controller for the rule counts the same as failing the rule.
    if (!controller || !meetsSepFlashFirmwareRule(*controller))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
    }
    return verdict;
}

} // namespace Operations
