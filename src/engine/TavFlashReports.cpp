/*
 * Prints what discovery found before a flash: whether the SEPs share one firmware version, which
 * versions the run will replace, and the devices of each controller. printApplicableSeps filters
 * the caller's version set in place, so the caller is left holding only the versions the run acts
 * on. It also rebuilds m_currentVersionText from the full set before filtering.
 */
#include "engine/TavFlash.h"

#include "common/Format.h"
#include "common/VersionText.h"

// True only for exactly one version; an empty set gives false, like a mix, but prints no message.
bool TavFlash::reportConfigMix(const std::set<float>& versions)
{
    if (versions.empty())
    {
        return false;
    }
    if (versions.size() == 1)
    {
        printMessage(2, "Clean config detected");
        return true;
    }
    printMessage(2, "Mix config detected");
    return false;
}

void TavFlash::printApplicableSeps(std::set<float>& versions)
{
    const float newVersion = Common::versionTextToFloat(m_newVersion);
    // Rebuilt on every call from the unfiltered set, each version in %g form followed by two
    // blanks, e.g. {1.5, 3} gives "1.5  3  ".
    m_currentVersionText.clear();
    printMessage(1, "Applicable Seps List");
    for (const float version : versions)
    {
        printMessage(2, "The Seps present in SepFwVer %f ", static_cast<double>(version));
        m_currentVersionText += util::format("%g", static_cast<double>(version)) + "  ";
    }

    // The flash run replaces the versions below the new one; with reflash
    // also the new version itself, with downgrade also the higher ones.
    std::erase_if(versions,
                  [&](float version)
                  {
                      // With new version 2.0 and versions {1.5, 2.0, 3.0}: a plain run keeps
                      // {1.5}, reflash also keeps 2.0, downgrade also keeps 3.0; the equality test
                      // compares the two float conversions.
                      const bool keep = version < newVersion || (m_reflash && version == newVersion) ||
                                        (m_downgrade && version > newVersion);
                      return !keep;
                  });

    printMessage(1, "Final Seps List For Flash");
    for (const float version : versions)
    {
        printMessage(2, "The Seps present in SepFwVer %f ", static_cast<double>(version));
    }
}

void TavFlash::printApplicableDevices()
{
    printSeparator(2, '#', 80);
    printMessage(2, "Applicable devices:");
    printSeparator(2, '#', 80);
    for (const ControllerEntry& controller : m_applicable)
    {
        // Holds the last controller's value once the loop ends.
        m_dualDomain = controller.m_dualDomain;
        if (controller.m_info.m_slot.empty())
        {
            printMessage(2, "%s:", controller.m_info.m_name.c_str());
        }
        else
        {
            printMessage(2, "%s in slot %s:", controller.m_info.m_name.c_str(),
                         controller.m_info.m_slot.c_str());
        }
        for (const EnclosureEntry& enclosure : controller.m_info.m_enclosures)
        {
            for (const SepEntry& sep : enclosure.m_seps)
            {
                printMessage(2,
                             sep.m_older
                                 ? "\t Port: %s  Box: %s  Device: %s  Firmware version: %s [Update required]"
                                 : "\t Port: %s  Box: %s  Device: %s  Firmware version: %s",
                             sep.m_activePort.c_str(), sep.m_activeBox.c_str(), sep.m_productId.c_str(),
                             sep.m_firmware.c_str());
            }
        }
    }
    printSeparator(2, '#', 80);
}
