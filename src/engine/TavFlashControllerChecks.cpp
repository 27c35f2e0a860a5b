/*
 * Walks one controller, either an array controller or a host bus adapter, down to its storage
 * enclosures and collects those worth flashing. CheckArray and CheckHBA both call checkController,
 * and the two paths differ only in how a missing unique ID is logged. For each enclosure with a
 * product ID, it calls CheckEnclosure with m_sepList as scratch and keeps the entries it accepts.
 * If any kept entry has SEPs to flash, addApplicableEntry appends a ControllerEntry to
 * m_applicable. Every path returns 0.
 */
#include "engine/TavFlash.h"

#include "common/FunctionTrace.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"

int TavFlash::CheckArray(const Common::shared_ptr<Core::Device>& controller)
{
    ocFunctionTrace("tavero-> TavFlash::CheckArray()");
    return checkController(controller, false);
}

int TavFlash::CheckHBA(const Common::shared_ptr<Core::Device>& controller)
{
    ocFunctionTrace("Tavero-> TavFlash::CheckHBA()");
    return checkController(controller, true);
}

// Returns true only when zoning is on and m_skipZoned is set. A zoned controller without that flag
// still gets the warning and is then checked as usual.
bool TavFlash::zonedAndSkipped(const Common::shared_ptr<Core::Device>& controller)
{
    if (attributeText(controller, ATTR_NAME_ZONING_ENABLED, "") != ATTR_VALUE_ZONING_ENABLED_TRUE)
    {
        return false;
    }
    printMessage(2, "Controller has zoning enabled...");
    printMessage(2,
                 "The component cannot be run in a blade or zoned environment.  Please flash disk enclosures "
                 "connected to blade enclosures by downloading the firmware image and using SAS switch TRM "
                 "interface.\n");
    return m_skipZoned;
}

int TavFlash::checkController(const Common::shared_ptr<Core::Device>& controller, bool hostBusAdapter)
{
    if (zonedAndSkipped(controller))
    {
        return 0;
    }
    // A controller without a unique ID is dropped. A host bus adapter logs this at level 2 and an
    // array controller at level 1.
    if (!controller->hasAttribute(ATTR_NAME_UNIQUE_ID))
    {
        if (hostBusAdapter)
        {
            printMessage(2, " - No Unique ID\n");
        }
        else
        {
            printMessage(1, " - No Unique ID");
        }
        return 0;
    }

    printMessage(1, "Finding Enclosures...");
    Core::DeviceList enclosures;
    Core::DeviceFinder finder(controller);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    finder.find(enclosures, Core::DeviceFinder::MODE_DOWN);
    printMessage(1, " - Found %d Enclosures", static_cast<int>(enclosures.size()));

    const std::string slot = controller->getAttributeString(ATTR_NAME_SLOT);
    // Falls back to a generic name for the controller's kind when there is no marketing name.
    const std::string name = controller->hasAttribute(ATTR_NAME_MARKETING_NAME)
                                 ? controller->getAttributeString(ATTR_NAME_MARKETING_NAME)
                                 : (hostBusAdapter ? "Host Bus Adapter" : "Ostrel Array");
    std::vector<EnclosureEntry> kept;
    bool anyToFlash = false;
    for (const Common::shared_ptr<Core::Device>& enclosure : enclosures)
    {
        printMessage(1, " \n");
        printMessage(1, "Parsing enclosure data:");
        const std::string productId = enclosure->getAttributeString(ATTR_NAME_PRODUCT_ID);
        if (productId.empty())
        {
            printMessage(1, " - No product ID");
            continue;
        }
        printMessage(1, "\t Enclosure ProductID: %s", productId.c_str());
        EnclosureEntry entry;
        entry.m_port = enclosure->getAttributeString(ATTR_NAME_PORT);
        entry.m_box = enclosure->getAttributeString(ATTR_NAME_BOX);
        // Port "1E" filters SEPs only when m_dualDomain is set. An entry is kept only if
        // CheckEnclosure returns true, which means something is to be flashed and the backplane
        // rule passed.
        if (CheckEnclosure(enclosure, entry, "1E", m_sepList))
        {
            anyToFlash = anyToFlash || entry.m_anyToFlash;
            kept.push_back(std::move(entry));
        }
    }

    // With no kept enclosure, query and discovery runs report the inventory as done and a flash
    // run reports nothing to do. Neither case adds to m_applicable.
    if (!anyToFlash)
    {
        if (m_query || m_discovery)
        {
            printMessage(1, "SEPs inventory Completed in slot: %s.\n", slot.c_str());
        }
        else
        {
            printMessage(2, "No applicable/flashable SEP found in slot: %s for flashing.\n", slot.c_str());
        }
        return 0;
    }

    ControllerInfo info;
    info.m_name = name;
    info.m_slot = slot;
    info.m_enclosures = std::move(kept);
    info.m_anyToFlash = true;
    // This path always records a single-domain entry.
    addApplicableEntry(controller, std::move(info), false);
    return 0;
}

void TavFlash::addApplicableEntry(const Common::shared_ptr<Core::Device>& controller, ControllerInfo info,
                                  bool dualDomain)
{
    ControllerEntry controllerEntry;
    // Collects, once each, the product IDs of SEPs marked to flash, taken only from enclosures
    // marked to flash.
    for (const EnclosureEntry& enclosure : info.m_enclosures)
    {
        if (!enclosure.m_anyToFlash)
        {
            continue;
        }
        for (const SepEntry& sep : enclosure.m_seps)
        {
            if (sep.m_toFlash)
            {
                controllerEntry.m_products.insert(sep.m_productId);
            }
        }
    }
    controllerEntry.m_controller = controller;
    controllerEntry.m_dualDomain = dualDomain;
    // Copies m_activePorts as it stands now, so it must hold this controller's ports when this is
    // called.
    controllerEntry.m_activePorts = m_activePorts;
    controllerEntry.m_info = std::move(info);
    m_applicable.push_back(std::move(controllerEntry));
}
