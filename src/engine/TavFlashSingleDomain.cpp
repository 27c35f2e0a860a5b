/*
 * Flashes the SEPs of a single-domain controller one product id at a time. For each unit,
 * flashSingleDomain plans the SEPs with plannedSeps and checks for a stop request. It then calls
 * FlashSEP with the id padded to 16 characters, validates the flashed SEPs, and records the unit's
 * outcome, then the controller's. FlashSEP picks the accepted SEPs and hands them to flashUnit.
 * singleFlash dispatches a controller to the array or HBA check by its type.
 */
#include "engine/TavFlash.h"

#include "common/Format.h"
#include "common/FunctionTrace.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

int TavFlash::singleFlash(const Common::shared_ptr<Core::Device>& controller)
{
    ocFunctionTrace("Tavero-> TavFlash::singleFlash()");
    printMessage(1, " \n");
    if (!controller->hasAttribute(ATTR_NAME_TYPE))
    {
        printMessage(1, "Missing Name attribute - api error");
        // A missing type, like an unknown one, yields 0.
        return 0;
    }
    const std::string type = controller->getAttributeString(ATTR_NAME_TYPE);
    if (type == ATTR_VALUE_TYPE_ARRAY_CONTROLLER)
    {
        printMessage(1, "Inspecting array controller..");
        return CheckArray(controller);
    }
    if (type == ATTR_VALUE_TYPE_HBA)
    {
        printMessage(1, "Inspecting host bus adapter...");
        return CheckHBA(controller);
    }
    return 0;
}

int TavFlash::flashSingleDomain(const ControllerEntry& entry)
{
    ocFunctionTrace("Tavero-> TavFlash::flashSingleDomain()");
    const Common::shared_ptr<Core::Device>& controller = entry.m_controller;
    printPreparing(entry);
    UnitOutcome outcome;
    for (const std::string& productId : entry.m_products)
    {
        const std::string line = "\t Device: " + productId;
        const std::set<std::string> accepted = plannedSeps(entry, productId, "");
        // Checked before each unit, so a stop skips only the units not yet started; their planned
        // SEPs are counted as failed.
        if (stopRequested())
        {
            recordStoppedUnit(line, static_cast<int>(accepted.size()), outcome);
            continue;
        }
        // Left-aligned to 16 characters: "ABC" gets 13 trailing blanks.
        const std::string padded = util::format("%-16s", productId.c_str());
        std::vector<FlashedSep> flashed;
        int selected = 0;
        const int code = FlashSEP(controller, padded, accepted, flashed, selected);
        // Validation runs only when the flash returned 0.
        const bool succeeded = code == 0 && postFlashValidation(controller, flashed) == 0;
        recordUnitOutcome(succeeded, line, selected, outcome);
    }
    recordControllerOutcome(entry, outcome);
    // Always 0, whatever the units' outcomes.
    return 0;
}

int TavFlash::FlashSEP(const Common::shared_ptr<Core::Device>& controller, const std::string& paddedProductId,
                       const std::set<std::string>& accepted, std::vector<FlashedSep>& flashed,
                       int& selectedCount)
{
    ocFunctionTrace("Tavero-> TavFlash::FlashSEP()");
    // Reset first, so the early refusal below reports no SEPs selected.
    selectedCount = 0;
    if (!controller->hasOperation(OPERATION_WRITE_FLASH_SEP_FIRMWARE))
    {
        printMessage(2, "Device refused OPERATION_WRITE_FLASH...");
        return 9;
    }

    // The SEPs of this product id that discovery accepted, with the flash
    // parameters of that one model.
    const std::string productId = util::trim(paddedProductId);
    const std::vector<Common::shared_ptr<Core::Device>> selected =
        selectSeps(findSeps(controller, ""), accepted, "Single");
    for (const Common::shared_ptr<Core::Device>& sep : selected)
    {
        // Appended to the caller's vector before the injection check, so an injected failure still
        // lists the selected SEPs.
        flashed.push_back(
            {sep->getAttributeString(ATTR_NAME_WWID), sep->getAttributeString(ATTR_NAME_UNIQUE_ID)});
    }
    selectedCount = static_cast<int>(selected.size());
    // An injected error fails the flash of the SEPs selected with nothing
    // sent to any device.
    if (m_errorInjection != 0)
    {
        printMessage(1, "######## BOGUS ERROR STATE TRIGGERED  #############");
        printMessage(1, "### requested failure was 0x%08x #############", m_errorInjection);
        decodeInternalFailure(static_cast<std::int32_t>(m_errorInjection));
        return 7;
    }

    // The unit carries the padded id; the trimmed id only labels the request message.
    const FlashUnit unit{paddedProductId, "Device", "DEVICE"};
    return flashUnit(controller, selected, unit, "Requesting flash for " + productId);
}
