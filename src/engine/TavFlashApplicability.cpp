/*
 * Decides, for one enclosure, which of its SEPs get new firmware. CheckEnclosure finds the SEPs
 * below the enclosure that offer the SEP flash and keeps those whose trimmed product ID starts
 * with one of m_tags. It compares each kept SEP's firmware with m_newVersion and records a
 * SepEntry for it in the caller's EnclosureEntry. Along the way it updates the shared
 * m_versionVerdict and m_currentVersionText, and it writes an XML device line when m_discovery is
 * set. Once some SEP is to be flashed, backplaneRuleAllows checks the lowest firmware seen against
 * the new version, unless m_skipBackplaneRule is set.
 */
#include "engine/ProductNameTables.h"
#include "engine/TavFlash.h"

#include "common/FunctionTrace.h"
#include "common/Sort.h"
#include "common/TextUtil.h"
#include "common/VersionText.h"
#include "core/DeviceAttributeOrder.h"
#include "core/DeviceFinder.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

#include <algorithm>

namespace
{

// The SEP version on either side of which the backplane must match the new
// firmware.
constexpr float BackplaneThreshold = 1.49f;

} // namespace

bool TavFlash::isTaggedProduct(const std::string& text) const
{
    // Prefix match: a product ID counts when it begins with any tag, so a tag "AB" accepts "AB12".
    // An empty m_tags accepts nothing.
    return std::any_of(m_tags.begin(), m_tags.end(),
                       [&](const std::string& tag) { return text.compare(0, tag.size(), tag) == 0; });
}

bool TavFlash::CheckEnclosure(const Common::shared_ptr<Core::Device>& root, EnclosureEntry& entry,
                              const std::string& port, Core::DeviceList& sepList)
{
    ocFunctionTrace("Tavero-> TavFlash::CheckEnclosure()");
    const float newVersion = Common::versionTextToFloat(m_newVersion);
    // Starts above any real version so the first tagged SEP sets the minimum. If no SEP is tagged
    // it stays 1000, which is above the backplane threshold.
    float minimum = 1000.0f;
    bool anyToFlash = false;
    // Query and discovery runs only report, so every toFlash below stays false in them.
    const bool flashingAllowed = !m_query && !m_discovery;

    // The caller's list is reused, so afterwards it holds only this enclosure's SEPs.
    sepList.clear();
    Core::DeviceFinder finder(root);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_SEP);
    // With dual domain, only SEPs reached through the given active path port are taken.
    if (m_dualDomain)
    {
        finder.addCriterion(ATTR_NAME_ACTIVE_PATH_PORT, port);
    }
    finder.addOperation(OPERATION_WRITE_FLASH_SEP_FIRMWARE);
    finder.find(sepList, Core::DeviceFinder::MODE_DOWN);
    printMessage(2, "Found %d flashable SEPs", static_cast<int>(sepList.size()));
    if (m_dualDomain)
    {
        // Orders the SEPs by active path box, so the entries are recorded box by box.
        Common::sort(sepList.begin(), sepList.end(),
                     Core::DeviceAttributeOrder(ATTR_NAME_ACTIVE_PATH_BOX, true));
    }

    for (const Common::shared_ptr<Core::Device>& sep : sepList)
    {
        printMessage(1, "Inspecting SEP information:");
        if (!sep->hasAttribute(ATTR_NAME_PRODUCT_ID))
        {
            printMessage(1, " - No product ID");
            continue;
        }
        if (!sep->hasAttribute(ATTR_NAME_FIRMWARE_REVISION))
        {
            printMessage(1, " - No firmware revision");
            continue;
        }
        const std::string productId = util::trim(sep->getAttributeString(ATTR_NAME_PRODUCT_ID));
        printMessage(2, "\t Discovered: %s", enclosureDisplayName(productId).c_str());
        if (!isTaggedProduct(productId))
        {
            printMessage(2, "\t - Unsupported device");
            continue;
        }
        const std::string firmware = sep->getAttributeString(ATTR_NAME_FIRMWARE_REVISION);
        const float version = Common::versionTextToFloat(firmware);
        // Only SEPs that passed the tag check lower the minimum; unsupported ones never feed the
        // backplane rule.
        minimum = std::min(minimum, version);
        printMessage(2, "\t - Unit has ROM %s", firmware.c_str());

        bool toFlash = false;
        // m_versionVerdict is shared across every SEP and controller. An older unit always sets 0,
        // a newer one sets 4 unless 0 is already set, and an equal one sets 2 only while the
        // verdict is still undetermined. For example, SEPs at 1.40, 2.14 and 2.20 against 2.14 end
        // at 0 in any order.
        const bool older = Common::versionLower(version, newVersion);
        if (older)
        {
            printMessage(2, "\t - Unit requires firmware update");
            toFlash = flashingAllowed;
            m_versionVerdict = 0;
            m_currentVersionText = firmware;
        }
        else if (Common::versionsEqual(version, newVersion))
        {
            printMessage(2, "\t - The firmware is up to date");
            toFlash = m_reflash && flashingAllowed;
            if (m_versionVerdict == VerdictUndetermined)
            {
                m_versionVerdict = 2;
                m_currentVersionText = firmware;
            }
        }
        else
        {
            printMessage(1, "\t - Unit doesn't requires firmware update\n");
            toFlash = m_downgrade && flashingAllowed;
            // Records that a newer unit was met while neither reflash nor downgrade was asked for.
            if (!m_reflash && !m_downgrade)
            {
                m_higherWithoutOverride = true;
            }
            if (m_versionVerdict != 0)
            {
                m_versionVerdict = 4;
                m_currentVersionText = firmware;
            }
        }
        anyToFlash = anyToFlash || toFlash;
        if (m_discovery)
        {
            writeXmlDevice(productId, firmware);
        }

        SepEntry sepEntry;
        sepEntry.m_firmware = firmware;
        sepEntry.m_older = older;
        sepEntry.m_productId = productId;
        sepEntry.m_uniqueId = sep->getAttributeString(ATTR_NAME_UNIQUE_ID);
        sepEntry.m_toFlash = toFlash;
        sepEntry.m_activePort = sep->getAttributeString(ATTR_NAME_ACTIVE_PATH_PORT);
        sepEntry.m_activeBox = sep->getAttributeString(ATTR_NAME_ACTIVE_PATH_BOX);
        // Falls back to the plain port and box when either active path value is missing, so both
        // fields come from the same pair.
        if (sepEntry.m_activePort.empty() || sepEntry.m_activeBox.empty())
        {
            sepEntry.m_activePort = sep->getAttributeString(ATTR_NAME_PORT);
            sepEntry.m_activeBox = sep->getAttributeString(ATTR_NAME_BOX);
        }
        entry.m_seps.push_back(sepEntry);
    }

    // The entries were still recorded above; in report-only runs the enclosure is marked as having
    // nothing to flash.
    if (!flashingAllowed)
    {
        entry.m_anyToFlash = false;
        return false;
    }
    // Here m_anyToFlash is left as the caller made it.
    if (!anyToFlash)
    {
        return false;
    }
    entry.m_anyToFlash = true;
    // For example, a minimum of 1.40 with a new version of 2.14 fails the rule;
    // m_skipBackplaneRule bypasses the rule entirely.
    return m_skipBackplaneRule || backplaneRuleAllows(minimum, newVersion);
}

bool TavFlash::backplaneRuleAllows(float minimum, float newVersion)
{
    // The rule applies only when one of the backplane rule models is itself a tagged product;
    // otherwise any version pair passes.
    const auto& models = backplaneRuleModels();
    if (!std::any_of(models.begin(), models.end(), [&](const char* model) { return isTaggedProduct(model); }))
    {
        return true;
    }
    // Refuses an upward crossing: a minimum of 1.40 with a new version of 2.14 is refused.
    if (minimum < BackplaneThreshold && newVersion > BackplaneThreshold)
    {
        printMessage(2, "This enclosure requires a backplane replacement before updating the firmware\n");
        printMessage(2, "to version %.02f.  To order a replacement backplane, contact ZKE support and\n",
                     static_cast<double>(newVersion));
        printMessage(2, "ask for backplane kit BP-3600 (%s) or BP-4800 (%s).\n", models[0], models[1]);
        printMessage(2, "See the enclosure's backplane revision advisory for more information.\n");
        return false;
    }
    // Refuses a downward crossing: a minimum of 2.00 with a new version of 1.40 is refused.
    // Because both comparisons are strict, a value exactly at the threshold trips neither check.
    if (minimum > BackplaneThreshold && newVersion < BackplaneThreshold)
    {
        printMessage(2, "This enclosure cannot run firmware version %.02f.\n",
                     static_cast<double>(newVersion));
        printMessage(2, "Firmware version 2.14 or later should be used.\n");
        return false;
    }
    return true;
}
