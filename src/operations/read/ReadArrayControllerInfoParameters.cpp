// Controller parameters: port mode agreement, POST prompt, boot volumes,
// port-mode change warnings, sanitize lock, drive write cache and the
// RAID-mode tuning settings.
#include "operations/AttributeWriting.h"
#include "operations/read/ReadArrayControllerInfo.h"

#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ControllerInfoDecoding.h"
#include "operations/read/FeaturePageView.h"
#include "operations/read/IdentifyControllerFlags.h"
#include "schema/ArrayController.h"
#include "schema/ControllerTexts.h"

#include <array>
#include <string_view>

namespace Operations
{

namespace
{

// Stores the boolean text that booleanValue derives from the attribute name and the flag.
void addFlag(Core::AttributeSource& target, const char* name, bool value)
{
    add(target, name, booleanValue(name, value));
}

// The value of a switch: "ATTR_VALUE_" + word + "_ENABLED" or "_DISABLED".
std::string switchValue(const char* name, bool enabled)
{
    std::string value = name;
    // Builds the value from the name's own characters: the first ten, the length of "ATTR_NAME_",
    // are replaced by "ATTR_VALUE_" and the suffix is appended, so a name "ATTR_NAME_X" with
    // enabled true yields "ATTR_VALUE_X_ENABLED".
    value.replace(0, std::string_view("ATTR_NAME_").size(), "ATTR_VALUE_");
    return value + (enabled ? "_ENABLED" : "_DISABLED");
}

void addSwitch(Core::AttributeSource& target, const char* name, bool enabled)
{
    add(target, name, switchValue(name, enabled));
}

// The position of each prefix is the index of the policy byte it reads in dwcPolicyValue; the two
// NVMe kinds sit last, at 4 and 5, so addPolicies can drop them by stopping early.
constexpr std::array<std::string_view, 6> driveKinds = {
    "ATTR_NAME_DWC_POLICY_SAS_HDD",  "ATTR_NAME_DWC_POLICY_SAS_SSD",  "ATTR_NAME_DWC_POLICY_SATA_HDD",
    "ATTR_NAME_DWC_POLICY_SATA_SSD", "ATTR_NAME_DWC_POLICY_NVME_HDD", "ATTR_NAME_DWC_POLICY_NVME_SSD"};

// Publishes one attribute per drive kind, named by its prefix plus the given ending such as
// "_CONFIGURED"; without NVMe support only the first four kinds are written.
void addPolicies(Schema::ArrayController& controller, const char* ending, bool nvme,
                 std::span<const std::uint8_t, 6> policies)
{
    for (std::size_t kind = 0; kind < driveKinds.size(); ++kind)
    {
        if (kind >= 4 && !nvme)
        {
            break;
        }
        const std::string name = std::string(driveKinds[kind]) + ending;
        add(controller, name.c_str(), ReadArrayControllerInfo::dwcPolicyValue(name, policies));
    }
}

} // namespace

// Returns the index of the first prefix the name starts with, and 0 when none matches, so an
// unmatched name reads the first policy byte.
unsigned ReadArrayControllerInfo::dwcPolicyDriveKindIndex(const std::string& name)
{
    for (unsigned i = 0; i < driveKinds.size(); ++i)
    {
        if (name.starts_with(driveKinds[i]))
        {
            return i;
        }
    }
    return 0;
}

// Picks which two-bit field of a policy byte the name refers to: 0 for configured, 1 for
// unconfigured, 2 for HBA.
unsigned ReadArrayControllerInfo::dwcPolicyConfigurationIndex(const std::string& name)
{
    // "UNCONFIGURED" must be tested before "CONFIGURED", because it contains that word and would
    // otherwise map to field 0.
    if (name.find("UNCONFIGURED") != std::string::npos)
    {
        return 1;
    }
    if (name.find("CONFIGURED") != std::string::npos)
    {
        return 0;
    }
    // A name containing none of the three words falls back to field 0.
    return name.find("HBA") != std::string::npos ? 2 : 0;
}

std::string ReadArrayControllerInfo::dwcPolicyValue(const std::string& name,
                                                    std::span<const std::uint8_t, 6> policies)
{
    // Example: a SATA SSD name ending in "_UNCONFIGURED" gives index 3 and shift 2, so a policy
    // byte 0x24 yields (0x24 >> 2) & 3 = 1, the enable value.
    const unsigned shift = 2 * dwcPolicyConfigurationIndex(name);
    switch ((policies[dwcPolicyDriveKindIndex(name)] >> shift) & 3u)
    {
    case 0:
        return ATTR_VALUE_DWC_POLICY_DWC_DEFAULT;
    case 1:
        return ATTR_VALUE_DWC_POLICY_DWC_ENABLE;
    case 2:
        return ATTR_VALUE_DWC_POLICY_DWC_DISABLE;
    // A field value of 3 has no value text here and yields an empty string.
    default:
        return "";
    }
}

void ReadArrayControllerInfo::readControllerParameters(
    Schema::ArrayController& controller, const Identify& identify,
    const Common::copy_ptr<CONTROLLER_PARAMETERS>& parameters,
    const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem, Pages pages, bool featurePagesSupported)
{
    const CONTROLLER_PARAMETERS& reply = *parameters;
    // A one-byte count of 255 means the real number is in the extended count; n then decides, in
    // several places below, whether a setting is read from the reply or given its no-logical-drive
    // default.
    const unsigned n = identify->bConfiguredLogicalDrives == 255
                           ? static_cast<unsigned>(identify->wExtendedLogicalUnitCount)
                           : identify->bConfiguredLogicalDrives;
    // Left 0 when the identify data lacks these flags, so every bit read from it below is then
    // false.
    const std::uint32_t evenMore = hasEvenMoreControllerFlags(identify)
                                       ? static_cast<std::uint32_t>(identify->dwEvenMoreControllerFlags)
                                       : 0;

    if (controller.isAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
    {
        // Only controllers that support mixed mode publish whether all ports agree and the
        // controller mode that results.
        const std::vector<PortEntry> ports = subsystemPorts(subsystem);
        const PortModeAgreement agreement = portModeAgreement(ports);
        addFlag(controller, ATTR_NAME_ALL_PORTS_MATCH, agreement.allMatch);
        add(controller, ATTR_NAME_CONTROLLER_MODE, agreement.controllerMode);
    }
    add(controller, ATTR_NAME_POST_PROMPT_TIMEOUT, Common::uintToString(reply.bPOSTPromptTimeout));
    if (controller.attributeEquals(ATTR_NAME_BOOT_VOLUME_SUPPORTED, ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE))
    {
        add(controller, ATTR_NAME_BOOT_VOLUME_PRIMARY,
            bytesToHexString(reply.sPrimaryBootLUN, sizeof(reply.sPrimaryBootLUN), ""));
        add(controller, ATTR_NAME_BOOT_VOLUME_SECONDARY,
            bytesToHexString(reply.sSecondaryBootLUN, sizeof(reply.sSecondaryBootLUN), ""));
    }
    // These three are removed up front because they are added back only under support checks or in
    // RAID mode further down; otherwise an earlier value would remain.
    controller.removeAttribute(ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION);
    controller.removeAttribute(ATTR_NAME_RAID1_WRITE_BUFFERING);
    controller.removeAttribute(ATTR_NAME_FIRMWARE_REQUEST_COALESCING);

    if (controller.isAttributeTrue(ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED))
    {
        // Only the low two bits matter: 1 means the port mode changed without user input, 2 means
        // a conflict needs user input, and 0 or 3 sets neither flag.
        const unsigned change = reply.bConnectorModeFlags & 3u;
        addFlag(controller, ATTR_NAME_PORT_MODE_CHANGED_WITHOUT_USER_INPUT, change == 1);
        addFlag(controller, ATTR_NAME_PORT_MODE_CONFLICT_USER_INPUT_REQUIRED, change == 2);
    }
    if (controller.isAttributeTrue(ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED))
    {
        // The current lock is in bits 0-1 and the pending lock in bits 4-5; for example 0x21 gives
        // current 1 and pending 2, so the changed flag is true.
        const unsigned current = reply.bSanitizePolicy & 3u;
        const unsigned pending = (reply.bSanitizePolicy >> 4) & 3u;
        add(controller, ATTR_NAME_SANITIZE_LOCK, sanitizeLockText(current, false));
        add(controller, ATTR_NAME_PENDING_SANITIZE_LOCK, sanitizeLockText(pending, true));
        addFlag(controller, ATTR_NAME_SANITIZE_LOCK_CHANGED, current != pending);
    }

    // A fixed-extent span, so this compiles only while the reply field is a six-byte array.
    const std::span<const std::uint8_t, 6> policies(reply.bDriveWriteCachePolicy);
    if (controller.isAttributeTrue(ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT))
    {
        const bool raid = controller.isAttributeTrue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_RAID);
        const bool mixed = controller.isAttributeTrue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_MIXED);
        const bool hba = controller.isAttributeTrue(ATTR_NAME_CONTROLLER_PORT_SUPPORTS_HBA);
        const bool nvme = controller.isAttributeTrue(ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION);
        // Configured drives are supported in RAID or mixed port mode and unconfigured drives only
        // in mixed mode; SAS and SATA are always reported as supported here.
        addFlag(controller, ATTR_NAME_DWC_POLICY_SUPPORTS_CONFIGURED, raid || mixed);
        addFlag(controller, ATTR_NAME_DWC_POLICY_SUPPORTS_UNCONFIGURED, mixed);
        addFlag(controller, ATTR_NAME_DWC_POLICY_SUPPORTS_HBA, hba);
        addFlag(controller, ATTR_NAME_DWC_POLICY_SUPPORTS_SAS, true);
        addFlag(controller, ATTR_NAME_DWC_POLICY_SUPPORTS_SATA, true);
        addFlag(controller, ATTR_NAME_DWC_POLICY_SUPPORTS_NVME, nvme);
        if (raid || mixed)
        {
            addPolicies(controller, "_CONFIGURED", nvme, policies);
            if (mixed)
            {
                addPolicies(controller, "_UNCONFIGURED", nvme, policies);
            }
        }
        if (hba)
        {
            addPolicies(controller, "_HBA", nvme, policies);
        }
    }
    else if (!isBitSet(identify->dwYetMoreControllerFlags, 14))
    {
        // Without per-kind policy support, the single drive write cache setting is published
        // unless bit 14 of the yet-more flags is set, and with no logical drives it always reads
        // disabled.
        add(controller, ATTR_NAME_DRIVE_WRITE_CACHE,
            n != 0 && isBitSet(reply.bDriveConfigurationFlags, 0) ? ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED
                                                                  : ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED);
    }

    // Everything below applies only to a controller in RAID mode; in other modes the attributes
    // removed above stay absent.
    if (!controller.IsRaidMode())
    {
        return;
    }
    // Expansion support governs both the expand priority here and the rebuild mode at the end.
    const bool expansion = controller.GetExpansionMemorySize() != 0 || controller.GetExpansionSupportFlag();
    if (expansion)
    {
        add(controller, ATTR_NAME_EXPAND_PRIORITY, Schema::expandPriorityText(n != 0, reply.bExpandPriority));
    }
    const bool rapidRebuild = controller.attributeEquals(ATTR_NAME_RAPID_REBUILD_SUPPORTED,
                                                         ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE);
    add(controller, ATTR_NAME_REBUILD_PRIORITY,
        Schema::rebuildPriorityText(rapidRebuild ? 1 : 0, n != 0 ? 1 : 0, reply.bRebuildPriority));
    // Sorting is reported disabled only when logical drives exist and the elevator state is
    // nonzero; with none it reads enabled.
    add(controller, ATTR_NAME_ELEVATOR_SORT,
        n != 0 && reply.bElevatorState != 0 ? ATTR_VALUE_ELEVATOR_SORT_DISABLED
                                            : ATTR_VALUE_ELEVATOR_SORT_ENABLED);

    const std::uint8_t configuration = reply.bControllerConfigurationFlags;
    if (controller.attributeEquals(ATTR_NAME_VOD_SUPPORTED, ATTR_VALUE_VOD_SUPPORTED_TRUE))
    {
        // With no logical drives the queue depth reads automatic, and the two switches below read
        // disabled whatever their bits hold.
        add(controller, ATTR_NAME_QUEUE_DEPTH,
            n == 0 ? std::string(ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC) : queueDepthText(reply.wQueueDepth));
        if (controller.isAttributeTrue(ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED))
        {
            addSwitch(controller, ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
                      n != 0 && isBitSet(configuration, 3));
        }
        if (controller.isAttributeTrue(ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED))
        {
            addSwitch(controller, ATTR_NAME_INCONSISTENCY_REPAIR_POLICY,
                      n != 0 && isBitSet(configuration, 2));
        }
    }
    if (controller.isAttributeTrue(ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL))
    {
        addFlag(controller, ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
                isBitSet(configuration, 4));
    }
    // The bit is inverted: bit 7 set means coalescing is off.
    addFlag(controller, ATTR_NAME_FIRMWARE_REQUEST_COALESCING, !isBitSet(configuration, 7));

    bool writeBuffering = false;
    bool predictiveSpare = false;
    // When feature pages are supported, the RAID feature page replaces the even-more flags as the
    // source of both support flags.
    if (featurePagesSupported)
    {
        const FeaturePageView raid(pages, 2, 1);
        writeBuffering = raid.bit(4, 3);
        predictiveSpare = raid.bit(6, 2);
    }
    else
    {
        writeBuffering = isBitSet(evenMore, 5);
        predictiveSpare = isBitSet(evenMore, 15);
    }
    const auto setFlag = [&controller](const char* name, bool value)
    { controller.setAttribute(Core::Attribute(name, booleanValue(name, value))); };
    // The support flags are written whether true or false, while the matching settings below
    // appear only when support is true.
    setFlag(ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING, writeBuffering);
    setFlag(ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING, isBitSet(evenMore, 6));
    // The buffering setting itself comes from bit 6 of the configuration flags and is published
    // only when the firmware supports buffering.
    if (writeBuffering)
    {
        addFlag(controller, ATTR_NAME_RAID1_WRITE_BUFFERING, isBitSet(configuration, 6));
    }
    setFlag(ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED, predictiveSpare);

    const std::uint8_t drives = reply.bDriveConfigurationFlags;
    addSwitch(controller, ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS, isBitSet(drives, 6));
    if (predictiveSpare)
    {
        controller.setAttribute(
            Core::Attribute(ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                            switchValue(ATTR_NAME_PREDICTIVE_SPARE_REBUILD, isBitSet(drives, 7))));
    }
    const std::uint32_t nvram = reply.dwMoreNVRAMFlags;
    if (controller.isAttributeTrue(ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED))
    {
        addFlag(controller, ATTR_NAME_RIGHT_PHYS_ENABLED, isBitSet(nvram, 5));
    }
    if (controller.isAttributeTrue(ATTR_NAME_LOOK_FOR_SPARES_DURING_LOAD_SWITCH_SUPPORTED))
    {
        // Inverted bit: bit 9 set means missing spares are not looked for at boot.
        addFlag(controller, ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT, !isBitSet(nvram, 9));
    }
    if (controller.isAttributeTrue(ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED))
    {
        addFlag(controller, ATTR_NAME_NOTIFY_DRIVER_ON_EVENT, isBitSet(nvram, 14));
    }
    if (controller.isAttributeTrue(ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED))
    {
        add(controller, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
            latencySchedulerText(reply.wElevatorLatencySetting));
    }
    if (controller.isAttributeTrue(ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED))
    {
        add(controller, ATTR_NAME_DCACHE_ERROR_HANDLING_VALUE,
            Common::uintToString(reply.bDcacheErrorHandling));
    }
    if (controller.isAttributeTrue(ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED))
    {
        add(controller, ATTR_NAME_ICACHE_ERROR_HANDLING_VALUE,
            Common::uintToString(reply.bIcacheErrorHandling));
    }
    if (expansion)
    {
        // Manual mode needs the reply's total length to exceed 196 and bit 2 of the more-config
        // flags to be set; a shorter reply reads as automatic.
        const bool manual = reply.dwTotalStructureLength > 196 && isBitSet(reply.dwMoreConfigFlags, 2);
        add(controller, ATTR_NAME_CURRENT_REBUILD_MODE,
            manual ? ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL : ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC);
    }
}

} // namespace Operations
