/*
 * Judges whether a SEP may be reset, starting from the controller found above it. Activation state
 * is checked for any controller, but status only for one that is not a host bus adapter. A SEP
 * must also be flashable and resettable by the product table. Below an adapter that ends the
 * checks; otherwise the firmware-rule controller must exist and pass the SEP reset rule.
 */
#include "operations/write/WriteResetSEPFilter.h"

#include "core/Device.h"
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

constexpr int RefusePendingActivation = 1;

} // namespace

Core::FilterReturn WriteResetSEPFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    Core::FilterReturn verdict;
    const Common::shared_ptr<Core::Device> parent = Core::findParentController(device);
    if (!parent)
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        return verdict;
    }
    const bool belowAdapter = parent->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA);
    // Status is skipped below an adapter and after an activation refusal, so the first refusal's
    // reason is kept.
    verdict = Schema::FilterOFAStatus(RefusePendingActivation).apply(parent);
    if (verdict.isAllowed() && !belowAdapter)
    {
        verdict = Schema::FilterControllerStatus().apply(parent);
    }
    if (!verdict.isAllowed())
    {
        return verdict;
    }
    if (device->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP) &&
        (!isSEPFlashable(device) || !isSEPResettable(device)))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET);
        return verdict;
    }
    // An adapter parent skips the controller firmware rule.
    if (belowAdapter)
    {
        return verdict;
    }
    const Common::shared_ptr<Core::Device> controller = firmwareRuleController(parent);
    if (!controller)
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    else if (!meetsSepResetFirmwareRule(*controller))
    {
        verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE);
    }
    return verdict;
}

} // namespace Operations
