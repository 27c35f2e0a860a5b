/*
 * Derives a controller's RAID capability flags either from its RAID feature page or from its
 * identify reply, and stores them together with the RAID mode in a single SetRaidFlags call.
 */
#include "schema/ControllerRaidFlags.h"

#include "commands/ControllerIdentityLayouts.h"
#include "commands/FeaturePageMaintenanceLayouts.h"
#include "commands/LayoutTypes.h"
#include "schema/ArrayController.h"
#include "schema/ControllerMode.h"
#include "schema/FeaturePage.h"

namespace Schema
{

void readControllerRaidFlags(ArrayController& controller, std::span<const std::uint8_t> identify,
                             std::span<const std::uint8_t> featurePages, bool featurePagesPresent)
{
    // The flags start from the controller's current values, so a feature-pages reply without the
    // RAID page leaves them as they were (by default parity RAID on, the others off).
    bool parityRaid = controller.IsParityRaidSupported();
    bool advancedMirroring = controller.IsAdvancedMirroringSupported();
    bool raid5 = controller.IsRaid5Supported();
    const auto identity = Layout::decode<IDENTIFY_CONTROLLER>(identify);
    if (featurePagesPresent)
    {
        const std::span<const std::uint8_t> page = findFeaturePage(featurePages, 2, 1);
        if (!page.empty())
        {
            const std::uint32_t levels =
                Layout::decode<SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1>(page).dwRAIDLevelSupportBitmap;
            // Finding the page is enough to mark parity RAID supported, whatever its bitmap holds.
            // For example, a bitmap of 0x408 has bits 10 and 3 set, so both advanced mirroring and
            // RAID 5 come out true.
            parityRaid = true;
            advancedMirroring = (levels & (1u << 10)) != 0;
            raid5 = (levels & (1u << 3)) != 0;
        }
    }
    else
    {
        parityRaid = raid5 = (identity.dwYetMoreControllerFlags & 1u) == 0;
        advancedMirroring = (identity.pbFeaturesSupported[5] & 0x02) != 0;
    }
    // In both branches the RAID mode comes from the identify reply alone, never from the feature
    // pages.
    controller.SetRaidFlags(parityRaid, advancedMirroring, raid5, raidModeOfIdentify(identify));
}

} // namespace Schema
