/*
 * Judges whether a raw SES download may run, starting from the controller found above the device.
 * A CSMI host bus adapter leaves the verdict untouched, and any other adapter makes it not
 * applicable. An array controller must pass its activation check and then its status check, and
 * the first refusal is returned. A SEP then needs a controller to apply the firmware rule to, and
 * that controller's firmware must pass the SEP flash rule.
 */
#include "operations/write/WriteFlashSESFirmwareFilter.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/write/ControllerFirmwareRule.h"
#include "schema/FilterControllerStatus.h"
#include "schema/FilterOFAStatus.h"

namespace Operations
{

namespace
{

constexpr int RefusePendingActivation = 1;

} // namespace

Core::FilterReturn WriteFlashSESFirmwareFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    const Common::shared_ptr<Core::Device> parent = Core::findParentController(device);
    if (parent && parent->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA))
    {
        if (!parent->attributeEquals(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        }
        return verdict;
    }
    if (parent && parent->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    {
        // Status is checked only once the activation check allows, so a refusal keeps the
        // activation reason.
        verdict = Schema::FilterOFAStatus(RefusePendingActivation).apply(parent);
        if (verdict.isAllowed())
        {
            verdict = Schema::FilterControllerStatus().apply(parent);
        }
        if (!verdict.isAllowed())
        {
            return verdict;
        }
    }
    // Devices other than a SEP skip the firmware rule and keep the verdict reached so far.
    if (!device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP))
    {
        return verdict;
    }
    const Common::shared_ptr<Core::Device> controller = firmwareRuleController(parent);
    if (!controller)
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    else if (!meetsSepFlashFirmwareRule(*controller))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
    }
    return verdict;
}

} // namespace Operations
