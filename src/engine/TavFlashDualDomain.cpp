/*
 * Builds and carries out dual-domain flashing, where each active port of a controller is flashed
 * as its own unit. dualFlash checks every port recorded by checkDomainConfiguration through
 * CheckEnclosure. When any enclosure needs flashing, it registers the controller with its
 * enclosure entries through addApplicableEntry. flashDualDomain later rechecks each port, selects
 * the accepted tagged SEPs on it and flashes them as one unit through flashUnit. It then validates
 * them and records the outcome per port and per controller.
 */
#include "engine/TavFlash.h"

#include "common/FunctionTrace.h"
#include "common/Sort.h"
#include "core/DeviceAttributeOrder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"

namespace
{

// A fresh enclosure entry for a port of the controller.
EnclosureEntry portEntry(const Common::shared_ptr<Core::Device>& controller)
{
    EnclosureEntry entry;
    entry.m_port = controller->getAttributeString(ATTR_NAME_ACTIVE_PATH_PORT);
    entry.m_box = controller->getAttributeString(ATTR_NAME_ACTIVE_PATH_BOX);
    return entry;
}

} // namespace

int TavFlash::dualFlash(const Common::shared_ptr<Core::Device>& controller)
{
    ocFunctionTrace("Tavero-> TavFlash::dualFlash()");
    // Both early exits return 0, like the success path, so dualFlash never returns a failure code.
    if (zonedAndSkipped(controller))
    {
        return 0;
    }
    if (!controller->hasAttribute(ATTR_NAME_UNIQUE_ID))
    {
        printMessage(2, " - No Unique ID");
        return 0;
    }
    ControllerInfo info;
    info.m_slot = controller->getAttributeString(ATTR_NAME_SLOT);
    info.m_name = attributeText(controller, ATTR_NAME_MARKETING_NAME, "Ostrel Array");
    for (const std::string& port : m_activePorts)
    {
        // A fresh entry for each port keeps one port's findings out of the next.
        EnclosureEntry entry = portEntry(controller);
        printMessage(1, " \n");
        printMessage(1, "Checking Storage device at Port: %s\n", port.c_str());
        if (controller->hasOperation(OPERATION_WRITE_FLASH_SEP_FIRMWARE))
        {
            Core::DeviceList seps;
            if (CheckEnclosure(controller, entry, port, seps))
            {
                // m_anyToFlash is read before the entry is moved into the list, so this order must
                // stay.
                info.m_anyToFlash = info.m_anyToFlash || entry.m_anyToFlash;
                info.m_enclosures.push_back(std::move(entry));
            }
        }
    }
    if (!info.m_anyToFlash)
    {
        // In query or discovery runs, nothing to flash is reported as a completed inventory
        // instead of the no-flashable warning.
        if (m_query || m_discovery)
        {
            printMessage(1, "SEPs inventory Completed in slot : %s\n", info.m_slot.c_str());
        }
        else
        {
            printMessage(2, "No applicable/flashable SEP found in slot: %s for flashing\n",
                         info.m_slot.c_str());
        }
        return 0;
    }
    addApplicableEntry(controller, std::move(info), true);
    return 0;
}

int TavFlash::flashDualDomain(const ControllerEntry& entry)
{
    ocFunctionTrace("Tavero-> TavFlash::flashDualDomain()");
    const Common::shared_ptr<Core::Device>& controller = entry.m_controller;
    printPreparing(entry);
    UnitOutcome outcome;
    for (const std::string& port : entry.m_activePorts)
    {
        const std::string line = "\t Port: " + port;
        if (!controller->hasOperation(OPERATION_WRITE_FLASH_SEP_FIRMWARE))
        {
            addSummaryLine("\t - Device refused flash operation.\n");
            printMessage(2, " - Device refused OPERATION_WRITE_FLASH...\n");
            // Returns 9 at once, before recordControllerOutcome runs for this controller.
            return 9;
        }
        // The port is flashed only when its SEPs still call for it.
        EnclosureEntry check = portEntry(controller);
        Core::DeviceList checkedSeps;
        if (!CheckEnclosure(controller, check, port, checkedSeps) || !check.m_anyToFlash)
        {
            continue;
        }
        const std::set<std::string> accepted = plannedSeps(entry, "", port);
        // Once a stop is requested, each remaining port is recorded as stopped with its planned
        // SEP count instead of being flashed.
        if (stopRequested())
        {
            recordStoppedUnit(line, static_cast<int>(accepted.size()), outcome);
            continue;
        }
        Core::DeviceList seps = findSeps(controller, port);
        // Sorted by active path box in the same order resetSeps uses; selectSeps keeps this order.
        Common::sort(seps.begin(), seps.end(), Core::DeviceAttributeOrder(ATTR_NAME_ACTIVE_PATH_BOX, true));
        const std::vector<Common::shared_ptr<Core::Device>> selected = selectSeps(seps, accepted, "Dual");
        // WWID and unique id are captured before the flash because postFlashValidation needs them
        // after the SEPs restart.
        std::vector<FlashedSep> flashed;
        for (const Common::shared_ptr<Core::Device>& sep : selected)
        {
            flashed.push_back(
                {sep->getAttributeString(ATTR_NAME_WWID), sep->getAttributeString(ATTR_NAME_UNIQUE_ID)});
        }
        const FlashUnit unit{port, "PORT", "PORT"};
        const int code = flashUnit(controller, selected, unit, "Requesting flash for SEPs in port: " + port);
        // Validation runs only when flashUnit returned 0, through the short-circuit &&.
        const bool succeeded = code == 0 && postFlashValidation(controller, flashed) == 0;
        recordUnitOutcome(succeeded, line, static_cast<int>(selected.size()), outcome);
    }
    recordControllerOutcome(entry, outcome);
    return 0;
}
