/*
 * Checks after a flash that each flashed SEP came back with the new firmware. The controller is
 * re-enumerated, then under a tree lock every SEP below it is gathered once, and each FlashedSep
 * is matched against that list by WWID or unique id. A SEP that is missing, or whose firmware
 * revision does not equal m_newVersion as a version number, is counted and gets a line in
 * m_imageNotes. Any such SEP makes the result 9, otherwise 0.
 */
#include "engine/TavFlash.h"

#include "common/VersionText.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"

int TavFlash::postFlashValidation(const Common::shared_ptr<Core::Device>& controller,
                                  const std::vector<FlashedSep>& flashed)
{
    printMessage(1, "************* Post flash validation ************");
    // Re-enumeration comes before the lock and the search, so the SEP list reflects the devices as
    // they are after the flash.
    controller->Reenumerate(Core::Device::ReenumeratePredicate());

    // The walk and the reads below see one state of the tree.
    const Core::Device::TreeLock lock(*controller);
    Core::DeviceList seps;
    Core::DeviceFinder finder(controller);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP);
    finder.find(seps, Core::DeviceFinder::MODE_DOWN);

    printMessage(1, "Expected firmware version: %s", m_newVersion.c_str());
    printMessage(1, " \n");
    // The revision read back matches when it is the same version number as
    // the one asked for ("0150" after a flash to "1.50").
    const float expected = Common::versionTextToFloat(m_newVersion);
    int notFound = 0;
    int mismatched = 0;
    for (const FlashedSep& wanted : flashed)
    {
        // A SEP without a WWID is known by its unique id.
        const bool byWwid = !wanted.m_wwid.empty() || wanted.m_uniqueId.empty();
        // The unique id is searched only when the WWID is empty and the unique id is not.
        const char* name = byWwid ? ATTR_NAME_WWID : ATTR_NAME_UNIQUE_ID;
        const std::string& identity = byWwid ? wanted.m_wwid : wanted.m_uniqueId;
        printMessage(1, byWwid ? "Find SEP with WWID: %s \n" : "Find SEP with unique ID: %s \n",
                     identity.c_str());
        // The summary names the SEP as the flash's other notes do.
        const std::string note =
            "\t   SEP " + (wanted.m_uniqueId.empty() ? wanted.m_wwid : wanted.m_uniqueId) + ": ";
        bool found = false;
        for (const Common::shared_ptr<Core::Device>& sep : seps)
        {
            if (sep->getAttributeString(name) != identity)
            {
                continue;
            }
            found = true;
            printMessage(1, "\t - found");
            const std::string firmware = sep->getAttributeString(ATTR_NAME_FIRMWARE_REVISION);
            printMessage(1, "\t - firmware version is %s", firmware.c_str());
            // An empty revision counts as a mismatch, as does any revision whose number differs
            // from the expected one.
            if (!firmware.empty() && Common::versionsEqual(Common::versionTextToFloat(firmware), expected))
            {
                printMessage(1, "\t - firmware version matched");
            }
            else
            {
                printMessage(1, "\t - firmware version did not match *****");
                ++mismatched;
                m_imageNotes.push_back(note +
                                       (firmware.empty() ? std::string("found again, reporting no revision")
                                                         : "found again at revision " + firmware) +
                                       ", not " + m_newVersion + ".\n");
            }
            // Only the first SEP carrying the identity is checked.
            break;
        }
        if (!found)
        {
            printMessage(1, "\t - not found *****");
            ++notFound;
            m_imageNotes.push_back(note + "not found again after the flash.\n");
        }
    }
    printSeparator(2, '*', 48);
    // Example: three SEPs with one not found and none mismatched give notFound 1 and a return of
    // 9.
    return notFound > 0 || mismatched > 0 ? 9 : 0;
}
