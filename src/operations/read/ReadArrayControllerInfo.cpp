/*
 * Reads an array controller's identity, capabilities and live state into controller attributes.
 * visit sends Identify Controller and, when the identify reply reports them, the sense feature
 * pages. A bottom-up pass then only counts arrays and drives, while a full pass publishes status,
 * family and adapter type and hands both replies to readTopics. readTopics gates each group of
 * readers on which replies were read, on the controller mode and on the logical drive
 * configuration check, then runs the feature decoders and the subsystem, cache, parameter, surface
 * and MNP sense commands. Most decoders read a feature page when pages are supported and fall back
 * to identify flag bits otherwise.
 */
#include "operations/read/ReadArrayControllerInfo.h"

#include "catalogue/ControllerCatalogue.h"
#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandClasses.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/EncryptionLayouts.h"
#include "commands/ExecuteAndReport.h"
#include "commands/FeaturePageMaintenanceLayouts.h"
#include "commands/LayoutTypes.h"
#include "commands/LogicalDriveCommand.h"
#include "commands/LogicalDriveLayouts.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/CacheStateDisableCodes.h"
#include "core/CapabilityMaskFlags.h"
#include "core/Filter.h"
#include "core/ReenumerateContext.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/ControllerIdentification.h"
#include "operations/discover/ControllerMarketingName.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ControllerInfoDecoding.h"
#include "operations/read/FeaturePageView.h"
#include "operations/read/IdentifyControllerFlags.h"
#include "operations/read/OFAStatus.h"
#include "operations/write/BusRescanFlags.h"
#include "schema/Array.h"
#include "schema/ArrayController.h"
#include "schema/ControllerMode.h"
#include "schema/ControllerRaidFlags.h"
#include "schema/ControllerTexts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace Operations
{

namespace
{

using Identify = ReadArrayControllerInfo::Identify;
using Pages = ReadArrayControllerInfo::Pages;
using CacheReply = Common::copy_ptr<CACHE_CONFIG_STATUS>;

// A reply shorter than this is not used: identify becomes a fresh element of this size while
// identifyRead stays true, so the decoders still run, on that element's bytes.
constexpr std::size_t IdentifySize = 1024;
// Size of the local copy of the feature pages; a longer reply is cut to its first 512 bytes.
constexpr std::size_t FeaturePagesSize = 512;
// Size of the subsystem element; a shorter reply is copied into its front, so fields past the
// reply's end are read from the element.
constexpr std::size_t SubsystemSize = 2048;

// Tests one bit, counted from the least significant: bit(0x20, 5) is true and bit(0x20, 4) is
// false.
bool bit(std::uint64_t value, unsigned n)
{
    return ((value >> n) & 1u) != 0;
}

// The further flag fields of the identify reply; 0 when the reply does not
// hold them.
std::uint32_t evenMoreFlags(const Identify& identify)
{
    return hasEvenMoreControllerFlags(identify)
               ? static_cast<std::uint32_t>(identify->dwEvenMoreControllerFlags)
               : 0;
}

std::uint32_t extraFlags(const Identify& identify)
{
    // Same rule as evenMoreFlags: it gives 0 when the reply lacks the field, so every bit test on
    // it reads false.
    return hasExtraControllerFlags(identify) ? static_cast<std::uint32_t>(identify->dwExtraControllerFlags)
                                             : 0;
}

// Byte i of the identify reply's supported-features array; the callers pass fixed indexes.
std::uint8_t feature(const Identify& identify, std::size_t i)
{
    return identify->pbFeaturesSupported[i];
}

void flag(Core::AttributeSource& target, const char* name, bool value)
{
    publishBoolean(target, name, value);
}

bool listed(std::span<const std::string_view> names, const std::string& name)
{
    // Exact, case-sensitive match of the whole name against the catalogue list.
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The bytes of the identify reply, as the schema helpers read them.
std::span<const std::uint8_t> bytesOf(const Identify& identify)
{
    return identify.bytes();
}

// Always allows: the controller information is read on every controller.
class ReadArrayControllerInfoFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device>) const override
    {
        return Core::FilterReturn();
    }
};

} // namespace

// RunInPassesAndBottomUp lets the operation run in the bottom-up pass as well; visit tells the two
// passes apart through the reenumerate context.
ReadArrayControllerInfo::ReadArrayControllerInfo() : Core::DeviceOperation(RunInPassesAndBottomUp) {}

std::string ReadArrayControllerInfo::name() const
{
    return OPERATION_READ_ARRAY_CONTROLLER_INFO;
}

Core::DeviceOperation::EnAction ReadArrayControllerInfo::action() const
{
    return ACTION_READ;
}

Common::shared_ptr<Core::Filter> ReadArrayControllerInfo::pFilterImpl() const
{
    // The filter is created anew on each call and owned by the returned shared_ptr.
    return Common::shared_ptr<Core::Filter>(new ReadArrayControllerInfoFilter());
}

Core::OperationReturn ReadArrayControllerInfo::visit(Schema::ArrayController& controller)
{
    // One result collects every command reported into it. Once one command fails, each later
    // isSuccess test on this result is false too.
    Core::OperationReturn result;

    // Identify Controller and the feature pages report into the visit's
    // result: a controller whose replies cannot be read is not taken as OK.
    SenseControllerCommand<IdentifyControllerTrait> identifyCommand;
    // Identify Controller is read first because every later decision, including whether feature
    // pages exist, reads its reply.
    executeAndReport(identifyCommand, controller, result);
    const bool identifyRead = result.isSuccess();
    // The reply is used only when it was read and is at least IdentifySize bytes; otherwise
    // identify is a fresh element of that size.
    const Identify identify = identifyRead && identifyCommand.reply().byteSize() >= IdentifySize
                                  ? identifyCommand.reply()
                                  : Identify::element(IdentifySize);

    // Captured once here and handed on, so readTopics and the bottom-up branch test the same mode.
    const bool raidMode = controller.IsRaidMode();
    const bool featurePagesSupported = supportsSenseFeaturePages(identify);
    // The pages are always read through this local buffer, also when the page command was never
    // sent or failed.
    Common::copy_ptr<std::uint8_t> pagesBuffer = Common::copy_ptr<std::uint8_t>::block(FeaturePagesSize);
    // Starts as identifyRead, so a controller without feature pages is not held back by a command
    // it was never sent.
    bool pagesRead = identifyRead;
    if (identifyRead && featurePagesSupported)
    {
        GetSenseFeaturePages pagesCommand;
        // The page command is sent only after a good identify read that reports page support.
        executeAndReport(pagesCommand, controller, result);
        pagesRead = result.isSuccess();
        if (pagesRead)
        {
            const std::span<const std::uint8_t> reply = pagesCommand.reply().bytes();
            // Copies at most FeaturePagesSize bytes: a 700-byte reply fills the whole buffer,
            // while a 300-byte one fills only its first 300 bytes.
            std::copy_n(reply.begin(), std::min(reply.size(), FeaturePagesSize), pagesBuffer.bytes().begin());
        }
    }
    const Pages pages = pagesBuffer.bytes();

    // In the bottom-up pass only the array and drive counts are refreshed, and only in RAID mode.
    // The returned result still carries the identify and page outcomes.
    const Common::shared_ptr<Core::ReenumerateContext> context = getContext();
    if (context && context->isBottomUp())
    {
        if (raidMode)
        {
            readArrayAndDriveCounts(controller);
        }
        return result;
    }

    // The bus is rescanned only when both the general and the discovery bus scan settings allow
    // it.
    if (getAllowBusScans() && getAllowDiscoveryBusScans())
    {
        controller.rescanBus();
    }

    // Status starts as OK. The state attribute is cleared so that only a state set by
    // SetNotOkState during this visit remains.
    add(controller, ATTR_NAME_STATUS, ATTR_VALUE_STATUS_OK);
    controller.removeAttribute(ATTR_NAME_CONTROLLER_STATE);

    const std::string name = controller.getAttributeString(ATTR_NAME_CONTROLLER_NAME);
    // The family is derived from the controller name; readTopics and several decoders read it back
    // from the attribute set here.
    const std::string family = getControllerFirmwareFamily(name);
    set(controller, ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
    set(controller, ATTR_NAME_CONTROLLER_OEM_ID, getControllerOemId(name));

    // An unknown family gives the generic array controller type. A PRONTIS or SEPHIN controller
    // whose name is on that family's HBA list gives the HBA type, and any other controller gives
    // the array type.
    std::string adapterType = ATTR_VALUE_ADAPTER_TYPE_OSTREL_ARRAY;
    if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN)
    {
        adapterType = ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER;
    }
    else if ((family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS &&
              listed(Catalogue::prontisHostBusAdapterNames(), name)) ||
             (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN &&
              listed(Catalogue::sephinHostBusAdapterNames(), name)))
    {
        adapterType = ATTR_VALUE_ADAPTER_TYPE_OSTREL_HBA;
    }
    set(controller, ATTR_NAME_ADAPTER_TYPE, adapterType);

    const std::string firmwareVersion = controller.getAttributeString(ATTR_NAME_FIRMWARE_VERSION);
    // This is an exact text match: a listed controller with firmware "2.04" gets the upgrade
    // state, but "2.040" or "2.04a" does not.
    if (listed(Catalogue::firmware204UpgradeControllerNames(), name) && firmwareVersion == "2.04")
    {
        controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_MANTIRO_204_FIRMWARE_NEEDS_UPGRADE);
    }
    else if (name == ATTR_VALUE_CONTROLLER_NAME_GENERIC)
    {
        // Tested only when the upgrade case did not apply; the generic name marks the controller
        // as not recognised.
        controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED);
    }

    // Controllers of unknown family get none of the topic readers, including the I2C read at the
    // end of readTopics.
    if (family != ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN)
    {
        readTopics(controller, identify, identifyRead, pages, pagesRead, featurePagesSupported, raidMode,
                   result);
    }

    // Vendor and product ids are read only when the reply's total length reaches past the start of
    // sProductID, so a reply too short to hold them adds neither.
    if (identifyRead && identify->dwTotalStructureLength > offsetof(IDENTIFY_CONTROLLER, sProductID))
    {
        add(controller, ATTR_NAME_CONTROLLER_VENDOR_ID, fieldText(identify->sVendorID));
        add(controller, ATTR_NAME_CONTROLLER_PRODUCT_ID, fieldText(identify->sProductID));
    }
    // Published on every full pass, whatever the replies.
    add(controller, ATTR_NAME_MARKETING_NAME, controllerMarketingName(controller));

    // Any command failure recorded in result, from this method or from readTopics, gives the
    // communication error state.
    if (!result.isSuccess())
    {
        controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
    }
    if (!identifyRead || !pagesRead)
    {
        // The zoning, encryption lock and activation states come from the
        // replies that could not be read: each counts as the state that
        // keeps a flash away.
        flag(controller, ATTR_NAME_ZONING_ENABLED, true);
        flag(controller, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, true);
        set(controller, ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_UNKNOWN);
    }
    // Returns the collected result, so the caller sees every reported command failure.
    return result;
}

// Runs the topic readers in the order their inputs need. It reads expansion first, then
// identify-only flags, controller mode and disabled configuration. Next come the logical drive
// checks that decide whether the rest runs, and finally the feature decoders and the sense
// commands.
void ReadArrayControllerInfo::readTopics(Schema::ArrayController& controller, const Identify& identify,
                                         bool identifyRead, Pages pages, bool pagesRead,
                                         bool featurePagesSupported, bool raidMode,
                                         Core::OperationReturn& result)
{
    // Both replies were read. A controller without feature pages counts as having its pages read
    // when identify was read.
    const bool bothRead = identifyRead && pagesRead;
    const std::string name = controller.getAttributeString(ATTR_NAME_CONTROLLER_NAME);
    const std::string family = controller.getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);

    // Expansion ability, gated by the background page or, without pages, by
    // an identify flag.
    if (bothRead)
    {
        // decided stays true on the identify path. On the page path it follows whether the
        // background page was found, so a missing page sends no expansion command.
        bool gate = false;
        bool decided = true;
        if (featurePagesSupported)
        {
            const FeaturePageView background(pages, 4, 1);
            decided = background.found();
            // On the page path the gate is bit 0 of byte 4 of that page; without pages it is
            // yet-more flag bit 22.
            gate = background.bit(4, 0);
        }
        else
        {
            gate = bit(identify->dwYetMoreControllerFlags, 22);
        }
        if (decided && gate)
        {
            SenseControllerCommand<SenseExpansionAbilityTrait> expansion;
            // Sent with execute, not executeAndReport, so a failed expansion read is not recorded
            // in result and only leaves the expansion attributes unset.
            if (expansion.execute(controller))
            {
                const std::uint32_t support = expansion.reply()->dwSupportFlags;
                // Support bit 5 and the memory size are stored on the controller, and
                // readCacheStatus reads them back for the transformation cache attributes. Bits 0
                // to 3 become the four migration flags.
                controller.SetExpansionSupportFlag(bit(support, 5));
                controller.SetExpansionMemorySize(expansion.reply()->dwExpansionMemorySize);
                flag(controller, ATTR_NAME_SENSE_SUPPORT_VOLUME_EXPANSION, bit(support, 0));
                flag(controller, ATTR_NAME_SENSE_SUPPORT_STRIPE_MIGRATION, bit(support, 1));
                flag(controller, ATTR_NAME_SENSE_SUPPORT_RAID_MIGRATION, bit(support, 2));
                flag(controller, ATTR_NAME_SENSE_SUPPORT_VOLUME_EXTENSION, bit(support, 3));
            }
        }
    }

    if (identifyRead)
    {
        // For the lockout controller the attribute is cleared and added again only when bit 0 of
        // the encryption status is clear; otherwise it stays absent.
        if (name == Catalogue::encryptionLockoutControllerName())
        {
            controller.removeAttribute(ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT);
            if (!bit(identify->dwEncryptionStatus, 0))
            {
                add(controller, ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT,
                    ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE);
            }
        }
        // Bit 8 of the further flags marks the controller not OK. On a reply without that field
        // evenMoreFlags gives 0, so the state is never set.
        if (bit(evenMoreFlags(identify), 8))
        {
            controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_XRV_MODE);
        }
        flag(controller, ATTR_NAME_PMS_RUNNING, bit(identify->wTaskFlags, 10));
    }
    if (bothRead)
    {
        // Mode reading needs both replies because it tests a cache page bit as well as identify
        // flags.
        readControllerMode(controller, identify, pages, featurePagesSupported);
    }
    if (identifyRead && raidMode)
    {
        // The disabled configuration status needs only identify, and it is read in RAID mode only.
        readDisabledConfigStatus(controller, identify);
    }

    // A byte of 255 means the count is in the extended field: 255 with an extended count of 300
    // gives 300, while a byte of 12 gives 12.
    const std::uint16_t logicalDrives = identify->bConfiguredLogicalDrives == 255
                                            ? static_cast<std::uint16_t>(identify->wExtendedLogicalUnitCount)
                                            : identify->bConfiguredLogicalDrives;
    // Topics go on only when identify was read and the mode is not unknown; from here on, each
    // step can stop the rest.
    bool topicsGoOn = identifyRead;
    // The test reads the mode attribute as it stands, whether readControllerMode set it in this
    // visit or an earlier visit left it.
    if (controller.attributeEquals(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_UNKNOWN))
    {
        controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE);
        topicsGoOn = false;
    }
    if (topicsGoOn)
    {
        // Both checks probe logical drives one command at a time. An unsupported configuration
        // version stops every later topic.
        readLogicalDriveAbnormalState(controller, identify, logicalDrives);
        topicsGoOn = checkLogicalDriveConfigurationVersion(controller, logicalDrives);
    }
    // The decoders read the feature pages, so they also need pagesRead.
    if (topicsGoOn && pagesRead)
    {
        // readIdentifyControllerInfo runs before readFeaturePages, and readMinimumStripSizes runs
        // after it, because the strip sizes test an attribute that readRaidFeatures publishes.
        readIdentifyControllerInfo(controller, identify, pages, featurePagesSupported);
        readFeaturePages(controller, identify, pages, featurePagesSupported);
        readMinimumStripSizes(controller, identify);
        // ATTR_NAME_FAMILY_ID_SUPPORTED is published by readMiscFeatures during readFeaturePages
        // just above.
        if (controller.isAttributeTrue(ATTR_NAME_FAMILY_ID_SUPPORTED))
        {
            add(controller, ATTR_NAME_FAMILY_ID, fieldText(identify->sFamilyID));
        }
        if (raidMode && controller.attributeEquals(ATTR_NAME_SSD_CACHING_SUPPORTED,
                                                   ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE))
        {
            // Both SSD caching bounds are halved the same way; the minimum is 33554432 / 2 =
            // 16777216.
            constexpr unsigned long long MinimumCacheableKb = 33554432ULL / 2;
            add(controller, ATTR_NAME_SSD_CACHING_MAX_CACHEABLE_DATA_VOLUME_SIZE_KB,
                static_cast<unsigned long long>(
                    Schema::ssdCachingMaximumVolumeSize(controller.GetSharedPtr()) / 2));
            add(controller, ATTR_NAME_SSD_CACHING_MIN_CACHEABLE_DATA_VOLUME_SIZE_KB, MinimumCacheableKb);
        }
    }
    if (topicsGoOn)
    {
        // When the command fails, subsystem stays this fresh 2048-byte element, and it is still
        // handed to the cache and parameter readers below.
        auto subsystem = Common::copy_ptr<SUBSYSTEM_PARAMETERS>::element(SubsystemSize);
        SenseControllerCommand<SenseSubsystemInformationTrait> subsystemCommand;
        executeAndReport(subsystemCommand, controller, result);
        // Because result accumulates, this test and each later isSuccess test are false once any
        // earlier command in the visit has failed. Those replies then go undecoded, although their
        // commands are still sent.
        if (result.isSuccess())
        {
            // A full-size reply is taken as it is. A shorter one is copied into the front of the
            // element, so a 1500-byte reply fills its first 1500 bytes.
            if (subsystemCommand.reply().byteSize() >= SubsystemSize)
            {
                subsystem = subsystemCommand.reply();
            }
            else
            {
                const auto bytes = subsystemCommand.reply().bytes();
                std::copy(bytes.begin(), bytes.end(), subsystem.bytes().begin());
            }
            readSubsystemInformation(controller, subsystem);
            // Current power is published only when the identify reply holds the extra flags field.
            if (hasExtraControllerFlags(identify))
            {
                set(controller, ATTR_NAME_CONTROLLER_CURRENT_POWER_MW,
                    static_cast<unsigned int>(subsystem->dwCurrentControllerPowermW));
            }
        }

        SenseControllerCommand<SenseControllerCacheConfigStatusTrait> cacheCommand;
        executeAndReport(cacheCommand, controller, result);
        if (result.isSuccess())
        {
            CacheReply cache = cacheCommand.reply();
            // A reply shorter than CACHE_CONFIG_STATUS is copied into a full-size element, so
            // every field of the structure can be read.
            if (cache.byteSize() < sizeof(CACHE_CONFIG_STATUS))
            {
                cache = CacheReply::element();
                const auto bytes = cacheCommand.reply().bytes();
                std::copy(bytes.begin(), bytes.end(), cache.bytes().begin());
            }
            // Published before readCacheStatus, whose reported() test reads this attribute.
            flag(controller, ATTR_NAME_CACHE_OPERATIONS_SUPPORTED,
                 isCacheOperationsSupported(identify, cache, pages, featurePagesSupported));
            readCacheStatus(controller, cache, identify, subsystem, pages, featurePagesSupported);
            // readBackupPowerStatus tests
            // ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED, which readCacheFeatures
            // publishes during readFeaturePages.
            readBackupPowerStatus(controller, cache);
        }

        SenseControllerCommand<SenseControllerParametersTrait> parametersCommand;
        executeAndReport(parametersCommand, controller, result);
        if (result.isSuccess())
        {
            // The parameter reader also gets the subsystem element, whether or not the subsystem
            // command filled it.
            readControllerParameters(controller, identify, parametersCommand.reply(), subsystem, pages,
                                     featurePagesSupported);
        }
        if (raidMode)
        {
            // Surface status is read in RAID mode only.
            SenseControllerCommand<SenseSurfaceStatusTrait> surfaceCommand;
            executeAndReport(surfaceCommand, controller, result);
            if (result.isSuccess())
            {
                readSurfaceAnalysisInfo(controller, identify, surfaceCommand.reply().bytes());
            }
        }
        // MNP status is read in RAID mode, except for the KTA_ORBEL family.
        if (raidMode && family != ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL)
        {
            SenseControllerCommand<SenseMNPStatusTrait> mnpCommand;
            executeAndReport(mnpCommand, controller, result);
            if (result.isSuccess())
            {
                readMNPStatus(controller, identify, mnpCommand.reply().bytes());
            }
        }
    }
    // Runs on every controller of known family, whatever the gates above decided.
    readI2CInfo(controller);
}

// ---------------------------------------------------------------------------
// Controller mode

void ReadArrayControllerInfo::readControllerMode(Schema::ArrayController& controller,
                                                 const Identify& identify, Pages pages,
                                                 bool featurePagesSupported)
{
    // HBA support comes from bit 25 of the yet-more flags. The other two capabilities come from
    // extraFlags, which reads 0 when the field is absent.
    const bool hbaSupported = bit(identify->dwYetMoreControllerFlags, 25);
    const std::uint32_t extra = extraFlags(identify);
    const bool ostrelHbaSupported = bit(extra, 5);
    const bool mixedSupported = bit(extra, 12);
    flag(controller, ATTR_NAME_HBA_MODE_SUPPORTED, hbaSupported);
    flag(controller, ATTR_NAME_OSTREL_HBA_MODE_SUPPORTED, ostrelHbaSupported);
    flag(controller, ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, mixedSupported);
    // Mixed-mode support wins: the mode is MIXED whatever the current mode byte says. When neither
    // branch applies, the mode attribute is left as it was.
    if (mixedSupported)
    {
        set(controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_MIXED);
    }
    else if (Schema::identifyReportsControllerMode(bytesOf(identify)))
    {
        // An unknown mode byte publishes the unknown mode and returns before the parameters read;
        // readTopics then stops the remaining topics.
        switch (Schema::controllerModeOfByte(identify->bCurrentControllerMode))
        {
        case Schema::ControllerMode::Raid:
            set(controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_OSTRELARRAY);
            break;
        case Schema::ControllerMode::Hba:
            set(controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
            break;
        case Schema::ControllerMode::Unknown:
            set(controller, ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_UNKNOWN);
            return;
        }
    }
    // A controller with none of the three capabilities gets no parameters command and none of the
    // attributes below.
    if (!hbaSupported && !ostrelHbaSupported && !mixedSupported)
    {
        return;
    }
    // The parameters read reports into a result of its own, so its failure does not change the
    // visit's outcome; it only skips the attributes below.
    Core::OperationReturn own;
    SenseControllerCommand<SenseControllerParametersTrait> parameters;
    executeAndReport(parameters, controller, own);
    if (!own.isSuccess())
    {
        return;
    }
    bool thresholdSupported = false;
    if (featurePagesSupported)
    {
        const FeaturePageView cachePage(pages, 1, 1);
        // The threshold is supported when the cache page is present and bit 3 of its byte 4 is
        // set; without feature pages it is false.
        thresholdSupported = cachePage.present() && cachePage.bit(4, 3);
    }
    flag(controller, ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SUPPORTED, thresholdSupported);
    // The threshold size follows the attribute just published.
    if (controller.isAttributeTrue(ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SUPPORTED))
    {
        // A limit of 0 is published as 65, and any other value as read, so 128 stays 128.
        const std::uint32_t limit = parameters.reply()->dwBigBlockCacheLineBypassLimit;
        set(controller, ATTR_NAME_LARGE_WRITE_CACHE_BYPASS_THRESHOLD_SIZE,
            static_cast<unsigned int>(limit == 0 ? 65 : limit));
    }
    // In mixed mode the HBA enabled, changed and pending attributes are not published.
    if (mixedSupported)
    {
        return;
    }
    const std::uint8_t nvram = parameters.reply()->bNVRAMFlags;
    // The mode counts as changed when the NVRAM flags at power-up differ from the current ones:
    // 0x08 at power-up against 0x00 now gives true.
    flag(controller, ATTR_NAME_HBA_MODE_CHANGED, identify->bPowerUpNVRAMFlags != nvram);
    if (ostrelHbaSupported)
    {
        flag(controller, ATTR_NAME_HBA_MODE_ENABLED, bit(nvram, 3));
        flag(controller, ATTR_NAME_HBA_MIXED_MODE_ENABLED, bit(nvram, 2));
        const char* pending = ATTR_VALUE_PENDING_CONTROLLER_MODE_UNKNOWN;
        // The pending mode comes from bits 2 and 3. Neither set gives OSTRELARRAY, bit 3 alone
        // gives HBA, and bit 2 set, alone or with bit 3, gives UNKNOWN; so 0x08 gives HBA and 0x0C
        // gives UNKNOWN.
        if (!bit(nvram, 2) && !bit(nvram, 3))
        {
            pending = ATTR_VALUE_PENDING_CONTROLLER_MODE_OSTRELARRAY;
        }
        else if (!bit(nvram, 2))
        {
            pending = ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA;
        }
        set(controller, ATTR_NAME_PENDING_CONTROLLER_MODE, pending);
    }
    else
    {
        // Without the ostrel HBA capability, either bit counts as HBA mode enabled, and no pending
        // mode is published.
        flag(controller, ATTR_NAME_HBA_MODE_ENABLED, bit(nvram, 2) || bit(nvram, 3));
    }
}

// ---------------------------------------------------------------------------
// Logical drive checks

void ReadArrayControllerInfo::readLogicalDriveAbnormalState(Schema::ArrayController& controller,
                                                            const Identify& identify,
                                                            std::uint16_t logicalDrives)
{
    // Unit status value that marks a logical drive as abnormal.
    constexpr std::uint8_t AbnormalUnitStatus = 6;
    // Cleared first, so a condition that has gone does not leave the true value from an earlier
    // visit.
    controller.removeAttribute(ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE);
    bool found = false;
    unsigned abnormal = 0;
    // Drive numbers are probed from 0 up to maxLogicalDevices, and the loop ends at the first
    // abnormal drive. abnormal never passes 1, so its bound only matters when logicalDrives is 0,
    // and then no drive is probed at all.
    for (std::uint16_t drive = 0;
         !found && drive < controller.maxLogicalDevices() && abnormal < logicalDrives; ++drive)
    {
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(drive);
        // A drive whose status command fails counts as not abnormal.
        if (status.execute(controller) && status.reply()->bUnitStatus == AbnormalUnitStatus)
        {
            found = true;
            ++abnormal;
        }
    }
    // Bit 11 of the yet-more swapped cable flags sets the attribute even when no drive was found
    // abnormal.
    if (found || bit(identify->wYetMoreSwappedCableFlags, 11))
    {
        set(controller, ATTR_NAME_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE,
            ATTR_VALUE_HAS_LOGICAL_DRIVE_WITH_ABNORMAL_STATE_TRUE);
    }
}

bool ReadArrayControllerInfo::checkLogicalDriveConfigurationVersion(Schema::ArrayController& controller,
                                                                    std::uint16_t logicalDrives)
{
    // Newest configuration module major version accepted: 20 passes and 21 fails.
    constexpr std::uint8_t NewestConfigurationModule = 20;
    bool supported = true;
    unsigned configured = 0;
    // Probing stops at maxLogicalDevices, once as many configured drives as logicalDrives have
    // been seen, or at the first drive with too new a version. With logicalDrives 2 and drives 0
    // and 3 configured, drives 0 to 3 are probed.
    for (std::uint16_t drive = 0;
         supported && drive < controller.maxLogicalDevices() && configured < logicalDrives; ++drive)
    {
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(drive);
        // Only drives with assigned physical drives count as configured; a failed command counts
        // as not configured.
        if (configuration.execute(controller) && configuration.reply()->wAssignedDrives > 0)
        {
            ++configured;
            if (configuration.reply()->bVTLScratchPadConfigModMajorVer > NewestConfigurationModule)
            {
                supported = false;
            }
        }
    }
    if (!supported)
    {
        controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_TELVANE_VERSION);
    }
    // In readTopics, the return value decides whether the remaining topics are read.
    return supported;
}

// ---------------------------------------------------------------------------
// Identify Controller information

void ReadArrayControllerInfo::readDisabledConfigStatus(Schema::ArrayController& controller,
                                                       const Identify& identify)
{
    // Later tests override earlier ones, so the status is the last rule that matches. The order is
    // swapped bit 2, then the first of bits 5, 6 and 7, then more-swapped bit 3 or 4, then
    // more-swapped bit 6, then the lowest set bit among yet-more bits 2 to 6.
    const std::uint8_t swapped = identify->bSwappedCableFlags;
    const std::uint8_t moreSwapped = identify->bMoreSwappedCableFlags;
    const std::uint16_t yetMoreSwapped = identify->wYetMoreSwappedCableFlags;
    const char* status = ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK;
    if (bit(swapped, 2))
    {
        status = ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG;
    }
    if (bit(swapped, 5))
    {
        status = ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED;
    }
    else if (bit(swapped, 6))
    {
        status = ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED;
    }
    else if (bit(swapped, 7))
    {
        status = ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE;
    }
    if (bit(moreSwapped, 3) || bit(moreSwapped, 4))
    {
        status = ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID;
    }
    if (bit(moreSwapped, 6))
    {
        status = ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED;
    }
    // Checked last, lowest bit first. Swapped flags of 0x24 alone give MAX_VOLUMES_REACHED, but
    // with yet-more bit 4 also set the status becomes BAD_VOLUME_POS_ON_XRV.
    static constexpr std::array<std::pair<unsigned, const char*>, 5> xrv = {{
        {2, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_XRV},
        {3, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_XRV_MAX_VOLUMES},
        {4, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_XRV},
        {5, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_XRV_RAID},
        {6, ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_XRV},
    }};
    for (const auto& [n, text] : xrv)
    {
        if (bit(yetMoreSwapped, n))
        {
            status = text;
            break;
        }
    }
    // Published as true or false on every call.
    add(controller, ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES,
        booleanValue(ATTR_NAME_CONTROLLER_HAS_UNSUPPORTED_SAS_DRIVES, bit(yetMoreSwapped, 9)));
    // Published only when the bit is set; a clear bit leaves the attribute as it was.
    if (bit(yetMoreSwapped, 10))
    {
        add(controller, ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE,
            booleanValue(ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE, true));
    }
    add(controller, ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS, status);
}

void ReadArrayControllerInfo::readIdentifyControllerInfo(Schema::ArrayController& controller,
                                                         const Identify& identify, Pages pages,
                                                         bool featurePagesSupported)
{
    // The RAID flags come from the shared schema helper, which gets the raw identify bytes, the
    // pages and the page support flag.
    Schema::readControllerRaidFlags(controller, bytesOf(identify), pages, featurePagesSupported);
    const std::uint32_t yetMore = identify->dwYetMoreControllerFlags;
    // Cacheless RAID needs all three conditions: yet-more bit 5, ROM status bit 5, and a
    // daughterboard type of 0. It is published as the XRV mode.
    const bool cachelessRaid =
        bit(yetMore, 5) && bit(identify->bActiveROMStatus, 5) && identify->bDaughterboardType == 0;
    const std::string family = controller.getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);

    if (controller.IsRaidMode())
    {
        add(controller, ATTR_NAME_CONTROLLER_XRV_MODE,
            booleanValue(ATTR_NAME_CONTROLLER_XRV_MODE, cachelessRaid));
        const std::uint64_t safeStripe = identify->dwMaximumSafeFullStripeSizeMB;
        // A size of 0 publishes neither value; otherwise a size of 4 gives 8192 for the first
        // value and 4096 for the KB value.
        if (safeStripe != 0)
        {
            set(controller, ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE, safeStripe * 2048);
            set(controller, ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE_KB, safeStripe * 1024);
        }
        set(controller, ATTR_NAME_RAID_01_STRIPE_SIZE,
            static_cast<unsigned short>(identify->wMaximumRAID01StripeSize));
        set(controller, ATTR_NAME_RAID_45_STRIPE_SIZE,
            static_cast<unsigned short>(identify->wMaximumRAID45StripeSize));
        set(controller, ATTR_NAME_RAID_6_STRIPE_SIZE,
            static_cast<unsigned short>(identify->wMaximumRAID6StripeSize));
        flag(controller, ATTR_NAME_HAS_SWAPPED_CABLE_FLAGS,
             identify->bSwappedCableFlags != 0 || identify->bMoreSwappedCableFlags != 0);
        // Widened to 32 bits before multiplying: 4096 gives 8388608 and 4194304, and even 65535 *
        // 2048 fits.
        const std::uint32_t memory = identify->wTotalAvailableMemorySize;
        set(controller, ATTR_NAME_CONTROLLER_MEMORY_SIZE, static_cast<unsigned int>(memory * 2048));
        set(controller, ATTR_NAME_CONTROLLER_MEMORY_SIZE_KB, static_cast<unsigned int>(memory * 1024));
        // Same rule for a byte of 255 as in readTopics.
        const unsigned logicalDrives = identify->bConfiguredLogicalDrives == 255
                                           ? static_cast<unsigned>(identify->wExtendedLogicalUnitCount)
                                           : identify->bConfiguredLogicalDrives;
        add(controller, ATTR_NAME_LOGICAL_DRIVE_COUNT, Common::uintToString(logicalDrives));
        // Physical drives are the bits set in either map, so a drive in both counts once: a[0] =
        // 0x0F with b[0] = 0x30 gives 6. Only the length of the shorter map is compared.
        const IdentifyControllerDrivePresentMap present(controller, identify);
        const IdentifyControllerExternalDriveMap external(controller, identify);
        const auto a = present.bytes();
        const auto b = external.bytes();
        unsigned drives = 0;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        {
            drives += static_cast<unsigned>(std::popcount(static_cast<unsigned>(a[i] | b[i])));
        }
        add(controller, ATTR_NAME_PHYSICAL_DRIVE_COUNT, Common::uintToString(drives));

        const std::uint8_t features2 = feature(identify, 2);
        const std::uint8_t features3 = feature(identify, 3);
        // The family-specific hotplug and option ROM flags come from feature bytes 2 and 3, for
        // these three families only.
        if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELMARO ||
            family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ROSSEK ||
            family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL)
        {
            flag(controller, ATTR_NAME_FIRMWARE_SUPPORTS_PELMARO_HOTPLUG, bit(features2, 0));
            flag(controller, ATTR_NAME_FIRMWARE_ENABLES_PELMARO_HOTPLUG, bit(features2, 1));
            flag(controller, ATTR_NAME_ROSSEK_BASE_SUPPORT, bit(features2, 3));
            // Option ROM revision and build are added only when bit 3 of feature byte 2 is set.
            if (bit(features2, 3))
            {
                add(controller, ATTR_NAME_ROSSEK_OPTION_ROM_FW_REVISION,
                    fieldText(identify->sOptionRomFWRev));
                add(controller, ATTR_NAME_ROSSEK_OPTION_ROM_FW_BUILD,
                    Common::uintToString(identify->wOptionRomFWBuild));
            }
            flag(controller, ATTR_NAME_ROSSEK_ACCEL_PCI_INSTALLED, bit(features2, 4));
            flag(controller, ATTR_NAME_ROSSEK_ACCEL_PCI_FUNCTIONAL, bit(features2, 5));
            flag(controller, ATTR_NAME_ROSSEK_I2C_FUNCTIONAL, bit(features2, 6));
            flag(controller, ATTR_NAME_ROSSEK_SAS_SUPPORTED, bit(features2, 7));
            flag(controller, ATTR_NAME_ROSSEK_SAS_ENABLED, bit(features3, 0));
            flag(controller, ATTR_NAME_ROSSEK_CACHE_SUPPORTED, bit(features3, 1));
            flag(controller, ATTR_NAME_ROSSEK_CACHE_INSTALLED, bit(features3, 2));
        }
        // Hotplug is supported for every family except PELMARO, where bit 1 of feature byte 2
        // decides.
        add(controller, ATTR_NAME_HOTPLUG_SUPPORTED,
            booleanValue(ATTR_NAME_HOTPLUG_SUPPORTED,
                         family != ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELMARO || bit(features2, 1)));
    }

    // Encryption is read in every mode, RAID or not.
    readEncryptionStatus(controller, identify, pages, featurePagesSupported);

    if (family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELMORA ||
        family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS ||
        family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN)
    {
        static constexpr std::array<const char*, 3> generations = {
            ATTR_VALUE_PCIE_GEN_GEN1, ATTR_VALUE_PCIE_GEN_GEN2, ATTR_VALUE_PCIE_GEN_GEN3};
        const std::uint8_t generation = identify->bPCIEGeneration;
        // Only generations 1 to 3 are published: 2 gives GEN2, while 0 or 4 gives neither
        // generation nor width. A width of 0 is left out.
        if (generation >= 1 && generation <= 3)
        {
            set(controller, ATTR_NAME_PCIE_GEN, generations[generation - 1]);
            if (identify->bPCIEWidth != 0)
            {
                set(controller, ATTR_NAME_PCIE_WIDTH, static_cast<unsigned char>(identify->bPCIEWidth));
            }
        }
    }
    flag(controller, ATTR_NAME_BOOT_VOLUME_SUPPORTED, bit(yetMore, 28));

    if (controller.IsRaidMode())
    {
        flag(controller, ATTR_NAME_REDUNDANT_PATHS_TO_SOME_DRIVES, bit(yetMore, 6));
        flag(controller, ATTR_NAME_REDUNDANT_PATHS_TO_ALL_DRIVES, bit(yetMore, 8));
        flag(controller, ATTR_NAME_MINIMUM_MEMORY_RAID, bit(yetMore, 5));
        flag(controller, ATTR_NAME_NCQ_SUPPORTED, bit(yetMore, 9));
        flag(controller, ATTR_NAME_ALTERNATE_KTA_CACHE_ALGORITHM, bit(yetMore, 10));
        flag(controller, ATTR_NAME_ALTERNATE_KTA_SURFACE_DELAY_ALGORITHM, bit(yetMore, 11));
        flag(controller, ATTR_NAME_ALTERNATE_KTA_PREFERRED_PATH_ALGORITHM, bit(yetMore, 12));
        flag(controller, ATTR_NAME_MULTI_PATH_SUPPORTED, bit(yetMore, 17));
        const std::uint8_t rom = identify->bActiveROMStatus;
        // ROM status bit 4 clear means a recovery ROM exists, and bit 0 then picks the image: 0x01
        // gives B, 0x00 gives A, and 0x10 publishes no image.
        flag(controller, ATTR_NAME_RECOVERY_ROM_SUPPORTED, !bit(rom, 4));
        if (!bit(rom, 4))
        {
            set(controller, ATTR_NAME_RECOVERY_ROM_ACTIVE_IMAGE,
                bit(rom, 0) ? ATTR_VALUE_RECOVERY_ROM_ACTIVE_IMAGE_B
                            : ATTR_VALUE_RECOVERY_ROM_ACTIVE_IMAGE_A);
        }
        // A maximum of 0 falls back to the controller's own device limit.
        const std::uint16_t drivesPerArray = identify->wMaximumPhysicalDrivesPerLogicalUnit;
        set(controller, ATTR_NAME_MAX_DRIVES_PER_ARRAY,
            static_cast<unsigned short>(drivesPerArray != 0 ? drivesPerArray
                                                            : controller.maxPhysicalDevices()));
        const std::uint16_t volumes = identify->wMaximumLogicalDevicesSupported;
        set(controller, ATTR_NAME_MAX_LOGICAL_VOLUMES,
            static_cast<unsigned short>(volumes != 0 ? volumes : controller.maxLogicalDevices()));
        // A count of 0 is published as 256, and 8 as 8.
        const unsigned drivesPerBus = identify->bDrivesPerBus;
        add(controller, ATTR_NAME_DRIVES_PER_PORT,
            Common::uintToString(drivesPerBus == 0 ? 256 : drivesPerBus));
    }

    // A build number of 0 is not published.
    if (identify->wFirmwareBuildNumber != 0)
    {
        add(controller, ATTR_NAME_FIRMWARE_BUILD, Common::uintToString(identify->wFirmwareBuildNumber));
    }
    // Only an uppercase letter from A to Z is published; any other character gives the unknown
    // revision.
    const char revision = identify->cMarketingRevision;
    add(controller, ATTR_NAME_HARDWARE_REVISION,
        revision >= 'A' && revision <= 'Z' ? std::string(1, revision)
                                           : std::string(ATTR_VALUE_HARDWARE_REVISION_UNKNOWN));
    add(controller, ATTR_NAME_INACTIVE_FIRMWARE_REVISION, fieldText(identify->sROMInactiveRev));
    // The fixed structure length gates each later field: a field is read only when the length
    // reaches past its start, so a shorter reply skips it.
    const std::uint32_t fixedLength = identify->dwFixedStructureLength;
    if (fixedLength > offsetof(IDENTIFY_CONTROLLER, sPartNumber))
    {
        const std::string partNumber = Common::trim(fieldText(identify->sPartNumber));
        if (!partNumber.empty())
        {
            add(controller, ATTR_NAME_FIRMWARE_PART_NUMBER, partNumber);
        }
    }
    std::string tag;
    // The tag is read before the stamp because the stamp carries it: a stamp S with tag T is
    // published as "S T".
    if (fixedLength > offsetof(IDENTIFY_CONTROLLER, sFWTag))
    {
        tag = Common::trim(fieldText(identify->sFWTag));
        if (!tag.empty())
        {
            add(controller, ATTR_NAME_FIRMWARE_TAG, tag);
        }
    }
    if (fixedLength > offsetof(IDENTIFY_CONTROLLER, sFirmwareCompileTimeStamp))
    {
        std::string stamp = Common::trim(fieldText(identify->sFirmwareCompileTimeStamp));
        if (!stamp.empty())
        {
            if (!tag.empty())
            {
                stamp += " " + tag;
            }
            add(controller, ATTR_NAME_FIRMWARE_COMPILE_STAMP, stamp);
        }
    }
    if (hasEvenMoreControllerFlags(identify))
    {
        static constexpr std::array<const char*, 4> checksum = {
            ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK, ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID,
            ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP, ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED};
        // The low two bits index the table, so every value maps to a text: 2 gives USING_BACKUP.
        add(controller, ATTR_NAME_NVRAM_CHECKSUM_STATUS, checksum[evenMoreFlags(identify) & 3u]);
    }
    flag(controller, ATTR_NAME_IS_VAMO_SUPPORTED, bit(evenMoreFlags(identify), 7));
    set(controller, ATTR_NAME_CPLD_REVISION, static_cast<unsigned char>(identify->bCPLDRevision));
    set(controller, ATTR_NAME_CPU_REVISION, static_cast<unsigned char>(identify->bCPURev));
    // The whole field is taken, without stopping at a zero byte. Only an exact full-length match
    // with one of the four codes publishes a value; any other value leaves the attribute as it
    // was.
    const std::string plov(identify->sPLOVVersion, sizeof(identify->sPLOVVersion));
    if (plov == "0101" || plov == "0201")
    {
        set(controller, ATTR_NAME_PLOV_VERSION, ATTR_VALUE_PLOV_VERSION_SAS_ONLY);
    }
    else if (plov == "0102" || plov == "0202")
    {
        set(controller, ATTR_NAME_PLOV_VERSION, ATTR_VALUE_PLOV_VERSION_SAS_AND_SATA);
    }
}

void ReadArrayControllerInfo::readMinimumStripSizes(Schema::ArrayController& controller,
                                                    const Identify& identify)
{
    // ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED is published by readRaidFeatures in RAID mode only, so
    // outside RAID mode the strip sizes are not published.
    if (controller.isAttributeTrue(ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED))
    {
        set(controller, ATTR_NAME_MIN_RAID_0_1_STRIP_SIZE,
            static_cast<unsigned short>(identify->wMinRAID01StripSize));
        set(controller, ATTR_NAME_MIN_PARITY_STRIP_SIZE,
            static_cast<unsigned short>(identify->wMinParityStripSize));
    }
}

// ---------------------------------------------------------------------------
// Encryption status

namespace
{

// Maps a key status code from 0 to 13 to its text; 14 and above give the unknown text.
const char* initialKeyStatus(std::uint8_t code)
{
    static constexpr std::array<const char*, 14> texts = {
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_APPLICABLE,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_REQUESTED,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_OBTAINED,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_MISMATCH,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_VERIFY,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_IN_PROGRESS,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_VERIFY_FAILED,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_NEEDS_CHECK_REPLICATION,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CHECK_REPLICATION,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_FAILED_REPLICATION,
        ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_KEY_BEING_IMPORTED,
    };
    return code < texts.size() ? texts[code] : ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_UNKNOWN;
}

// Sends one encryption report under a result of its own: the encryption
// commands do not depend on one another, so a refused one does not keep the
// others from being read.
template <class Command>
bool readEncryption(Command& command, Schema::ArrayController& controller)
{
    Core::OperationReturn own;
    executeAndReport(command, controller, own);
    return own.isSuccess();
}

// Shorthand for an encryption sense command built on the controller command with its trait; N is
// passed as the class's third template argument.
template <class Trait, std::uint32_t N>
using SenseEncryption = SenseEncryptionClass<SenseControllerCommand<Trait>, Trait, N>;

} // namespace

void ReadArrayControllerInfo::readEncryptionStatus(Schema::ArrayController& controller,
                                                   const Identify& identify, Pages pages,
                                                   bool featurePagesSupported)
{
    // Supported features: the encryption page, or identify feature byte 8.
    std::array<bool, 7> supported{};
    // With pages, a missing encryption page returns before any encryption attribute is published,
    // even ENCRYPTION_SUPPORTED, so values from an earlier visit remain.
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 7, 1);
        if (!page.found())
        {
            return;
        }
        for (unsigned i = 0; i < supported.size(); ++i)
        {
            // Bits 0 to 6 of byte 4, in order; when present() is false every feature reads false.
            supported[i] = page.present() && page.bit(4, i);
        }
    }
    else
    {
        const std::uint8_t byte = feature(identify, 8);
        // Without pages, the first six features come from bits 0, 2, 3, 4, 5 and 6 of identify
        // feature byte 8; the seventh, breakout, stays false.
        static constexpr std::array<unsigned, 6> positions = {0, 2, 3, 4, 5, 6};
        for (unsigned i = 0; i < positions.size(); ++i)
        {
            supported[i] = bit(byte, positions[i]);
        }
    }
    flag(controller, ATTR_NAME_ENCRYPTION_SUPPORTED, supported[0]);
    // Without encryption support only the supported flag is published, and every other encryption
    // attribute is left as it was.
    if (!supported[0])
    {
        return;
    }
    flag(controller, ATTR_NAME_ENCRYPTION_KEYMANAGER_MODE_CONVERSION_SUPPORTED, supported[1]);
    flag(controller, ATTR_NAME_ENCRYPTION_VELTRO_MIXING_SUPPORTED, supported[2]);
    flag(controller, ATTR_NAME_ENCRYPTION_ACOUSTICS_MIXING_SUPPORTED, supported[3]);
    flag(controller, ATTR_NAME_ENCRYPTION_DYNAMIC_ROLES_SUPPORTED, supported[4]);
    flag(controller, ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED, supported[5]);
    // Feature breakout needs the page path, and its flag is published only there.
    const bool breakout = featurePagesSupported && supported[6];
    if (featurePagesSupported)
    {
        flag(controller, ATTR_NAME_ENCRYPTION_FEATURE_BREAKOUT_SUPPORTED, breakout);
    }
    flag(controller, ATTR_NAME_HBA_ENCRYPTION_SUPPORTED, false);

    controller.removeAttribute(ATTR_NAME_ENCRYPTION_MODE);
    static constexpr std::array<const char*, 3> modes = {ATTR_VALUE_ENCRYPTION_MODE_BYPASS,
                                                         ATTR_VALUE_ENCRYPTION_MODE_ALTERNATING_BYPASS,
                                                         ATTR_VALUE_ENCRYPTION_MODE_NO_BYPASS};
    // The low two bits of the extra flags pick the mode: 0, 1 and 2 each give a text, and 3 leaves
    // the attribute removed.
    const std::uint32_t mode = static_cast<std::uint32_t>(identify->dwExtraControllerFlags) & 3u;
    if (mode < modes.size())
    {
        set(controller, ATTR_NAME_ENCRYPTION_MODE, modes[mode]);
    }

    const std::uint32_t state = identify->dwEncryptionStatus;
    const bool recoveryParamsSet = bit(state, 16);
    const bool standalone = bit(state, 2);
    // Publishes the failed text when bit n of the encryption status is set, and the passed text
    // otherwise.
    auto passFail = [&controller, state](const char* name, unsigned n, const char* failed, const char* passed)
    { set(controller, name, bit(state, n) ? failed : passed); };
    flag(controller, ATTR_NAME_ENCRYPTION_ENABLED, bit(state, 0));
    flag(controller, ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, standalone);
    passFail(ATTR_NAME_ENCRYPTION_SELFTEST_STATUS, 3, ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED,
             ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_PASSED);
    passFail(ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS, 4, ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED,
             ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_PASSED);
    passFail(ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS, 5, ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED,
             ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_PASSED);
    flag(controller, ATTR_NAME_ENCRYPTION_IKEY_REKEY_IN_PROGRESS, bit(state, 8));
    flag(controller, ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_ENABLED, bit(state, 10));
    flag(controller, ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET, bit(state, 11));
    flag(controller, ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET, bit(state, 12));
    flag(controller, ATTR_NAME_ENCRYPTION_FW_LOCKED, bit(state, 14));
    flag(controller, ATTR_NAME_ENCRYPTION_RECOVERY_PARAMS_SET, recoveryParamsSet);
    flag(controller, ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET, bit(state, 17));
    flag(controller, ATTR_NAME_ENCRYPTION_HAS_LOCKED_VOLUMES_MISSING_BOOT_PASSWORD, bit(state, 18));
    flag(controller, ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, bit(state, 19));
    static constexpr std::array<const char*, 5> reasons = {
        ATTR_VALUE_ENCRYPTION_REASON_RTF_NOT_ME, ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM,
        ATTR_VALUE_ENCRYPTION_REASON_RTF_SRAM_POWER_LOST,
        ATTR_VALUE_ENCRYPTION_REASON_RTF_CACHE_MODULE_CHANGED, ATTR_VALUE_ENCRYPTION_REASON_RTF_XRV_MODE};
    // Bits 20 to 23 give the reason: status 0x00300000 gives 3, CACHE_MODULE_CHANGED, and values 5
    // to 15 give the unknown reason.
    const std::uint32_t reason = (state >> 20) & 0xFu;
    set(controller, ATTR_NAME_ENCRYPTION_REASON_RTF,
        reason < reasons.size() ? reasons[reason] : ATTR_VALUE_ENCRYPTION_REASON_RTF_UNKNOWN);
    // Volume creation is enabled when bit 24 is clear.
    flag(controller, ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED, !bit(state, 24));
    flag(controller, ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED, bit(state, 25));
    flag(controller, ATTR_NAME_ENCRYPTION_REMOTE_MODE_KEY_MISMATCH, bit(state, 26));
    flag(controller, ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET, bit(state, 27));
    flag(controller, ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_ENABLED, bit(state, 28));

    // One-button mode: the recovery question compared with the marker. The
    // question is read only for this comparison; it is wiped afterwards and
    // never stored in the command cache, published or logged.
    flag(controller, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, false);
    controller.removeAttribute(ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR);
    // questionRead records whether the recovery command succeeded; the setup error test below runs
    // only in that case.
    bool questionRead = false;
    if (recoveryParamsSet)
    {
        SenseEncryption<SetEncryptionRecoveryParamsTrait, 3> recovery;
        // Both cache lookup and cache store are off, so the question is fetched from the
        // controller and never kept in the cache.
        recovery.setNoCacheLookup(true);
        recovery.setNoCacheStore(true);
        if (readEncryption(recovery, controller))
        {
            questionRead = true;
            const std::span<std::uint8_t> reply = recovery.reply().bytes();
            // The question ends at the first zero byte within the first 256 bytes. When there is
            // none, it ends at 256 or at the end of the reply.
            const std::size_t field = std::min<std::size_t>(reply.size(), 256);
            const auto end = std::find(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(field), 0);
            const std::string_view question(reinterpret_cast<const char*>(reply.data()),
                                            static_cast<std::size_t>(end - reply.begin()));
            // One-button mode is on only when the question equals the catalogue marker exactly.
            flag(controller, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE,
                 question == Catalogue::oneButtonEncryptionMarker());
        }
        // The reply buffer is zeroed after the comparison, and also when the read failed.
        std::fill(recovery.reply().bytes().begin(), recovery.reply().bytes().end(), std::uint8_t{0});
    }

    controller.removeAttribute(ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT);
    // For the local key cache, supported bit 0 gates the rest. Persistence is published only
    // outside standalone mode, retry attempts only with supported bit 1, and the retry interval
    // only with supported bit 2.
    SenseEncryption<SenseEncryptionLocalKEKCacheAttributesTrait, 1> keyCache;
    if (readEncryption(keyCache, controller))
    {
        const ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES& reply = *keyCache.reply();
        const std::uint32_t supportedBits = reply.dwSupportedBits;
        flag(controller, ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_SUPPORTED, bit(supportedBits, 0));
        if (bit(supportedBits, 0))
        {
            if (!standalone)
            {
                flag(controller, ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT, bit(reply.dwFlags, 1));
            }
            if (bit(supportedBits, 1))
            {
                set(controller, ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS,
                    static_cast<unsigned short>(reply.wCurrentRetryAttempts));
            }
            if (bit(supportedBits, 2))
            {
                set(controller, ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL,
                    static_cast<unsigned short>(reply.wCurrentRetryInterval));
            }
        }
    }

    for (const char* name : {ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED,
                             ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD,
                             ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS})
    {
        controller.removeAttribute(name);
    }
    SenseEncryption<SenseEncryptionBootPasswordStatusTrait, 6> bootPassword;
    if (readEncryption(bootPassword, controller))
    {
        // Bits 0, 1 and 2 are the three flags, and the top four bits are the unlock attempts:
        // 0xA003 gives a set password, a locked controller and 10 attempts.
        const std::uint16_t status = bootPassword.reply()->wStatus;
        flag(controller, ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET, bit(status, 0));
        flag(controller, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, bit(status, 1));
        flag(controller, ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD, bit(status, 2));
        set(controller, ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS,
            static_cast<unsigned short>(status >> 12));
    }
    else
    {
        // A lock state that cannot be read counts as locked.
        flag(controller, ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, true);
    }

    // The setup test reads the boot password state read just above.
    if (questionRead && (!controller.isAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED) ||
                         !controller.isAttributeTrue(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED) ||
                         !controller.isAttributeTrue(ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET) ||
                         controller.isAttributeTrue(ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET) ||
                         controller.isAttributeTrue(ATTR_NAME_ENCRYPTION_FW_LOCKED)))
    {
        // Set when the question was read and any of these holds: encryption off, standalone mode
        // off, no local key set, a boot password set, or firmware locked.
        flag(controller, ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE_SETUP_ERROR, true);
    }

    for (const char* name : {ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
                             ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER,
                             ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO,
                             ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER})
    {
        controller.removeAttribute(name);
    }
    SenseEncryption<SenseEncryptionPasswordStatusTrait, 9> passwords;
    // The four counters are published only when the reply reports at least one role; otherwise
    // they stay removed.
    if (readEncryption(passwords, controller) && passwords.reply()->dwNumberOfRoles != 0)
    {
        const ENCRYPTION_PASSWORD_STATUS& reply = *passwords.reply();
        set(controller, ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO,
            static_cast<unsigned int>(reply.dwCryptoAttemptsRemaining));
        set(controller, ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER,
            static_cast<unsigned int>(reply.dwUserAttemptsRemaining));
        set(controller, ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO,
            static_cast<unsigned int>(reply.dwCryptoLockoutSecondsRemaining));
        set(controller, ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER,
            static_cast<unsigned int>(reply.dwUserLockoutSecondsRemaining));
    }

    controller.removeAttribute(ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS);
    controller.removeAttribute(ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS);
    SenseEncryption<SenseEncryptionKeyManagerStatusTrait, 10> keyManager;
    if (readEncryption(keyManager, controller))
    {
        static constexpr std::array<const char*, 4> retrieval = {
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NOT_NEEDED,
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_NEEDED,
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_REQUESTED,
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS_VALID};
        static constexpr std::array<const char*, 6> connection = {
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_CONFIGURED,
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_OK,
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_ONE_CONNECTION,
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_REDUNDANT_NO_CONNECTION,
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_OK,
            ATTR_VALUE_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS_NOT_REDUNDANT_NO_CONNECTION};
        const std::uint8_t retrievalStatus = keyManager.reply()->bRetreivalStatus;
        const std::uint8_t connectionStatus = keyManager.reply()->bConnectionStatus;
        // Retrieval values above 3 are not published.
        if (retrievalStatus < retrieval.size())
        {
            set(controller, ATTR_NAME_ENCRYPTION_KEY_MANAGER_RETRIEVAL_STATUS, retrieval[retrievalStatus]);
        }
        // The connection status is published only with retrieval value 3, VALID; retrieval 3 with
        // connection 4 gives NOT_REDUNDANT_OK.
        if (retrievalStatus == 3 && connectionStatus < connection.size())
        {
            set(controller, ATTR_NAME_ENCRYPTION_KEY_MANAGER_CONNECTION_STATUS, connection[connectionStatus]);
        }
    }

    static constexpr std::array<const char*, 5> disabledDrives = {
        ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR,
        ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_TOLK,
        ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_DEK_WONT_DECRYPT,
        ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD,
        ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH};
    for (const char* name : disabledDrives)
    {
        controller.removeAttribute(name);
    }
    SenseEncryption<SenseEncryptionBootStatusTrait, 8> bootStatus;
    // The five disabled-drive reasons are bits 0 to 4 of the boot status. They are published only
    // when the complete status is 1, and otherwise stay removed.
    if (readEncryption(bootStatus, controller) && bootStatus.reply()->dwCompleteStatus == 1)
    {
        const std::uint32_t disabled = bootStatus.reply()->dwBootStatus;
        for (unsigned i = 0; i < disabledDrives.size(); ++i)
        {
            flag(controller, disabledDrives[i], bit(disabled, i));
        }
    }

    for (const char* name :
         {ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
          ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY})
    {
        controller.removeAttribute(name);
    }
    // The initial key status is read only when encryption is enabled and standalone mode is
    // explicitly false; both flags were published earlier in this method.
    if (controller.isAttributeTrue(ATTR_NAME_ENCRYPTION_ENABLED) &&
        controller.isAttributeFalse(ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED))
    {
        SenseEncryption<SenseEncryptionIKEKStatusTrait, 7> initialKey;
        if (readEncryption(initialKey, controller))
        {
            // Each of the three codes is mapped through initialKeyStatus on its own.
            const ENCRYPTION_IKEK_STATUS& reply = *initialKey.reply();
            set(controller, ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK, initialKeyStatus(reply.bIkek));
            set(controller, ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_RESET,
                initialKeyStatus(reply.bIkekReset));
            set(controller, ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY,
                initialKeyStatus(reply.bControllerKey));
        }
    }

    static constexpr std::array<const char*, 24> features = {
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_CONFIGURABLE_USER_ROLES,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_PASSWORD_RECOVERY_USER_ROLE,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_USERS,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_FIRMWARE_LOCK,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ENCRYPTION_DISABLE,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ALLOW_PLAINTEXT_VOLUMES,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_REMOTE_MODE,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_MODE,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_EXPRESS,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DESTRUCTIVE_ENCODE,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_ENCODE,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DATA_REKEY,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DRIVE_REKEY,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_MASTER_KEY_REKEY,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_VOLATILE_KEYS,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_LOCAL_KEY_CACHE,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_BOOT_PASSWORD,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_BOOT_TIME_REMOTE_AUTH,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_CRYPTO_ERASE,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_IMPORT_FOREIGN_KEYS,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_PAUSE_RESUME_BOOT_PASSWORD,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_KEY_MANAGER_CONVERSION,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_RETURN_TO_FACTORY,
        ATTR_NAME_ENCRYPTION_FEATURE_ENABLED_DISABLE_ENCRYPTION_ON_UNIT,
    };
    for (const char* name : features)
    {
        controller.removeAttribute(name);
    }
    // With breakout, the 24 feature flags are bits 0 to 23 of the reply, and a failed read leaves
    // them removed. Without breakout, every feature is published as enabled.
    if (breakout)
    {
        SenseEncryption<SenseEncryptionFeaturesAttributesTrait, 13> available;
        if (readEncryption(available, controller))
        {
            const std::uint32_t bits = available.reply()->dwFeatures;
            for (unsigned i = 0; i < features.size(); ++i)
            {
                flag(controller, features[i], bit(bits, i));
            }
        }
    }
    else
    {
        for (const char* name : features)
        {
            flag(controller, name, true);
        }
    }

    // The recovery question is never published.
    controller.removeAttribute(ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION);
}

// ---------------------------------------------------------------------------
// Feature pages

void ReadArrayControllerInfo::readFeaturePages(Schema::ArrayController& controller, const Identify& identify,
                                               Pages pages, bool featurePagesSupported)
{
    // The order matters. readSoftwareRaidFeature runs before readRaidFeatures, which reads
    // IS_SOFTWARE_RAID on its identify path. readCacheFeatures publishes the backup power support
    // that readBackupPowerStatus later tests. readMiscFeatures publishes FAMILY_ID_SUPPORTED and
    // readRaidFeatures publishes MIN_STRIP_SIZE_SUPPORTED, both read in readTopics after this
    // call.
    readCacheFeatures(controller, identify, pages, featurePagesSupported);
    readSSDCachingInfo(controller, identify, pages, featurePagesSupported);
    readSoftwareRaidFeature(controller, identify, pages, featurePagesSupported);
    readRaidFeatures(controller, identify, pages, featurePagesSupported);
    readBackupFeatures(controller, identify, pages, featurePagesSupported);
    readConnectivityFeatures(controller, identify, pages, featurePagesSupported);
    readIOFeatures(controller, identify, pages, featurePagesSupported);
    readPowerManagement(controller, identify, pages, featurePagesSupported);
    readSMRFeatures(controller, identify, pages, featurePagesSupported);
    readDriveFeatures(controller, identify, pages, featurePagesSupported);
    readBackgroundFeatures(controller, identify, pages, featurePagesSupported);
    readMiscFeatures(controller, identify, pages, featurePagesSupported);
    readRequeryFeature(controller, identify, pages, featurePagesSupported);
    readI2CSetFeature(controller, identify, pages, featurePagesSupported);
    readControllerParameterFeatures(controller, identify, pages, featurePagesSupported);
    readOFAFeatures(controller, identify, pages, featurePagesSupported);
    readNVMeFeatures(controller, identify, pages, featurePagesSupported);
}

void ReadArrayControllerInfo::readCacheFeatures(Schema::ArrayController& controller, const Identify& identify,
                                                Pages pages, bool featurePagesSupported)
{
    bool splitCache = false;
    bool readAllocationError = false;
    bool backupPower = false;
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 1, 1);
        // A cache page that is not present reads as byte 0, so every cache feature is false.
        const std::uint8_t flags = page.present() ? page.byte(4) : 0;
        splitCache = bit(flags, 1);
        // The read allocation error needs both bits 1 and 0: flags of 0x13 give split cache, the
        // allocation error and backup power support.
        readAllocationError = bit(flags, 1) && bit(flags, 0);
        backupPower = bit(flags, 4);
    }
    else if (bit(evenMoreFlags(identify), 13))
    {
        // Without pages, further flag bit 13 means split cache, and bit 26 then gives the
        // allocation error. With neither pages nor bit 13, all three stay false.
        splitCache = true;
        readAllocationError = bit(evenMoreFlags(identify), 26);
    }
    // The allocation error is published only when true; a false value leaves the attribute as it
    // was.
    if (readAllocationError)
    {
        flag(controller, ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, true);
    }
    if (controller.IsRaidMode())
    {
        // Split cache is published in RAID mode only; readCacheStatus reads it back to decide on
        // cache sizes.
        flag(controller, ATTR_NAME_HAS_SPLITCACHE, splitCache);
    }
    flag(controller, ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED, backupPower);
}

void ReadArrayControllerInfo::readSoftwareRaidFeature(Schema::ArrayController& controller,
                                                      const Identify& identify, Pages pages,
                                                      bool featurePagesSupported)
{
    // Taken from page 10, bit 0 of byte 4, with pages, and from yet-more bit 26 without them.
    flag(controller, ATTR_NAME_IS_SOFTWARE_RAID,
         featurePagesSupported ? FeaturePageView(pages, 10, 1).bit(4, 0)
                               : bit(identify->dwYetMoreControllerFlags, 26));
}

void ReadArrayControllerInfo::readRaidFeatures(Schema::ArrayController& controller, const Identify& identify,
                                               Pages pages, bool featurePagesSupported)
{
    static constexpr std::array<const char*, 16> names = {
        ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED,
        ATTR_NAME_ROAMING_SPARES_SUPPORTED,
        ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND,
        ATTR_NAME_MPG_SUPPORTED,
        ATTR_NAME_PARITY_RAID_SUPPORTED,
        ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION_SUPPORTED,
        ATTR_NAME_NWAY_MIRRORING_SUPPORTED,
        ATTR_NAME_SPLIT_MIRROR_SUPPORTED,
        ATTR_NAME_ONLINE_SPLIT_MIRROR_SUPPORTED,
        ATTR_NAME_IS_ADG_SUPPORTED,
        ATTR_NAME_INCONSISTENCY_REPAIR_POLICY_SUPPORTED,
        ATTR_NAME_RAID_50_SUPPORTED,
        ATTR_NAME_RAID_60_SUPPORTED,
        ATTR_NAME_4K_RAID_SUPPORTED,
        ATTR_NAME_MIN_STRIP_SIZE_SUPPORTED,
        ATTR_NAME_CLEAR_CONTROLLER_CONFIG_SUPPORTED,
    };
    // Every RAID feature attribute is cleared first, so outside RAID mode the first fifteen stay
    // absent.
    for (const char* name : names)
    {
        controller.removeAttribute(name);
    }
    // flags[i] belongs to names[i], and both initialisers below keep that order.
    std::array<bool, 16> flags{};
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 2, 1);
        const std::uint8_t first = page.byte(4);
        const std::uint8_t second = page.byte(5);
        const std::uint8_t spares = page.byte(6);
        const std::uint32_t levels = page.dword(8);
        // Taken from page 2: bytes 4, 5 and 6, and the 32-bit value at byte 8. Some attributes
        // share one bit, such as parity RAID and degraded performance optimisation on byte 5 bit
        // 4.
        flags = {bit(second, 2), bit(spares, 0), bit(first, 4),   bit(first, 0),
                 bit(second, 4), bit(second, 4), bit(levels, 10), bit(first, 6),
                 bit(first, 7),  bit(levels, 4), bit(levels, 4),  bit(levels, 7),
                 bit(levels, 8), bit(second, 5), bit(second, 6),  bit(first, 1)};
    }
    else
    {
        const std::uint32_t yetMore = identify->dwYetMoreControllerFlags;
        const std::uint32_t extra = extraFlags(identify);
        // Reads the software RAID attribute that readSoftwareRaidFeature published just before.
        // Split mirror and online split mirror are false on a software RAID controller.
        const bool softwareRaid = controller.attributeEquals(ATTR_NAME_IS_SOFTWARE_RAID,
                                                             booleanValue(ATTR_NAME_IS_SOFTWARE_RAID, true));
        const std::uint8_t adg = identify->bPZTSupport;
        // The ADG and inconsistency repair flags both come from this one range test: 0xC4 passes,
        // while 0xBF and 0xCA do not.
        const bool adgSupported = adg >= 0xC0 && adg <= 0xC9;
        // On the identify path 4K RAID is always false. Parity RAID and degraded performance
        // optimisation are true when yet-more bit 0 is clear.
        flags = {bit(extra, 2),
                 bit(evenMoreFlags(identify), 18),
                 bit(yetMore, 2),
                 bit(yetMore, 4),
                 !bit(yetMore, 0),
                 !bit(yetMore, 0),
                 bit(feature(identify, 5), 0),
                 bit(feature(identify, 0), 6) && !softwareRaid,
                 bit(feature(identify, 4), 6) && !softwareRaid,
                 adgSupported,
                 adgSupported,
                 bit(feature(identify, 1), 2),
                 bit(feature(identify, 1), 4),
                 false,
                 bit(extra, 24),
                 bit(extra, 3)};
    }
    if (controller.IsRaidMode())
    {
        // In RAID mode every name but the last is published. The last, clear controller
        // configuration, is published in every mode.
        for (std::size_t i = 0; i + 1 < names.size(); ++i)
        {
            flag(controller, names[i], flags[i]);
        }
    }
    flag(controller, names.back(), flags.back());
}

void ReadArrayControllerInfo::readBackupFeatures(Schema::ArrayController& controller,
                                                 const Identify& identify, Pages pages,
                                                 bool featurePagesSupported)
{
    // Taken from page 3, bit 0 of byte 4, with pages, and from yet-more bit 27 without them.
    flag(controller, ATTR_NAME_FIRMWARE_SUPPORTS_NOBATTERY_WRITE_CACHE,
         featurePagesSupported ? FeaturePageView(pages, 3, 1).bit(4, 0)
                               : bit(identify->dwYetMoreControllerFlags, 27));
}

void ReadArrayControllerInfo::readConnectivityFeatures(Schema::ArrayController& controller,
                                                       const Identify& identify, Pages pages,
                                                       bool featurePagesSupported)
{
    // The page view is built on either path, but its bytes are used only on the page path.
    const FeaturePageView page(pages, 5, 1);
    const std::uint8_t first = page.byte(4);
    const std::uint8_t second = page.byte(5);
    const std::uint32_t yetMore = identify->dwYetMoreControllerFlags;
    const std::uint32_t extra = extraFlags(identify);
    const bool withPages = featurePagesSupported;
    // With pages, dual domain supported, dual domain enabled and multipath all follow bit 0 of
    // byte 4; without pages each has its own identify bit. MULTI_PATH_SUPPORTED is also published
    // by readIdentifyControllerInfo, which runs first.
    flag(controller, ATTR_NAME_DUAL_DOMAIN_SUPPORTED,
         withPages ? bit(first, 0) : bit(feature(identify, 1), 6));
    flag(controller, ATTR_NAME_DUAL_DOMAIN_ENABLED, withPages ? bit(first, 0) : bit(feature(identify, 1), 7));
    flag(controller, ATTR_NAME_MULTI_PATH_SUPPORTED, withPages ? bit(first, 0) : bit(yetMore, 17));
    flag(controller, ATTR_NAME_ZONING_ENABLED, withPages ? bit(first, 1) : bit(yetMore, 19));
    flag(controller, ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED, withPages ? bit(first, 3) : bit(extra, 15));
    flag(controller, ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED,
         withPages ? bit(first, 4) : bit(extra, 4));
    flag(controller, ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED,
         withPages ? bit(second, 0) : bit(extra, 25));
    // Port rate limiting exists only on the page path, from byte 5 bit 1.
    const bool rateLimit = withPages && bit(second, 1);
    flag(controller, ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_SUPPORTED, rateLimit);
    if (rateLimit)
    {
        std::string rate;
        // Byte 6 picks the default rate: 0 means not set and 8 to 12 are the speeds. Any other
        // value publishes an empty text; the bitmap comes from byte 7.
        switch (page.byte(6))
        {
        case 0:
            rate = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_NOT_SET;
            break;
        case 8:
            rate = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_1G;
            break;
        case 9:
            rate = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_3G;
            break;
        case 10:
            rate = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_6G;
            break;
        case 11:
            rate = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_12G;
            break;
        case 12:
            rate = ATTR_VALUE_CONTROLLER_PORT_RATE_LIMIT_DEFAULT_24G;
            break;
        default:
            break;
        }
        set(controller, ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_DEFAULT, rate);
        set(controller, ATTR_NAME_CONTROLLER_PORT_RATE_LIMIT_BITMAP, static_cast<unsigned int>(page.byte(7)));
    }
    // The boot connector flag is false without pages.
    flag(controller, ATTR_NAME_BOOT_CONNECTOR_SUPPORTED, withPages && bit(second, 4));
}

void ReadArrayControllerInfo::readIOFeatures(Schema::ArrayController& controller, const Identify& identify,
                                             Pages pages, bool featurePagesSupported)
{
    // Outside RAID mode neither attribute is touched.
    if (!controller.IsRaidMode())
    {
        return;
    }
    const FeaturePageView page(pages, 8, 1);
    const std::uint32_t evenMore = evenMoreFlags(identify);
    flag(controller, ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED,
         featurePagesSupported ? page.bit(4, 0) : bit(evenMore, 30));
    // Without pages, IO bypass also needs the OstrelPathSupport capability word to be enabled.
    flag(controller, ATTR_NAME_IO_BYPASS_SUPPORTED,
         featurePagesSupported
             ? page.bit(4, 1)
             : bit(evenMore, 17) && Core::isCapabilityEnabled(Core::CapabilityMaskWord::OstrelPathSupport));
}

void ReadArrayControllerInfo::readSMRFeatures(Schema::ArrayController& controller, const Identify&,
                                              Pages pages, bool featurePagesSupported)
{
    // False without pages.
    flag(controller, ATTR_NAME_SMR_VIRTUALIZATION_SUPPORTED,
         featurePagesSupported && FeaturePageView(pages, 11, 1).bit(4, 0));
}

void ReadArrayControllerInfo::readDriveFeatures(Schema::ArrayController& controller, const Identify& identify,
                                                Pages pages, bool featurePagesSupported)
{
    // Drive and carrier authentication also needs the ZKE OEM id, on both paths.
    const bool zke =
        controller.attributeEquals(ATTR_NAME_CONTROLLER_OEM_ID, ATTR_VALUE_CONTROLLER_OEM_ID_ZKE);
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 6, 1);
        const std::uint8_t first = page.byte(4);
        const std::uint8_t second = page.byte(5);
        // The first five flags are published only when page 6 is found. The two flags on byte 5
        // bits 2 and 3 are published regardless, from whatever that byte reads.
        if (page.found())
        {
            flag(controller, ATTR_NAME_NCQ_SUPPORTED, bit(first, 0));
            flag(controller, ATTR_NAME_GASGAUGE_SUPPORTED, bit(first, 1));
            flag(controller, ATTR_NAME_HBA_MODE_LED_SUPPORT, bit(second, 0));
            flag(controller, ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT, page.bit(6, 0) && zke);
            flag(controller, ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED, bit(first, 3));
        }
        flag(controller, ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT, bit(second, 2));
        flag(controller, ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT, bit(second, 3));
        return;
    }
    const std::uint32_t evenMore = evenMoreFlags(identify);
    // NCQ is also published by readIdentifyControllerInfo in RAID mode, from the same identify
    // bit.
    flag(controller, ATTR_NAME_NCQ_SUPPORTED, bit(identify->dwYetMoreControllerFlags, 9));
    flag(controller, ATTR_NAME_GASGAUGE_SUPPORTED, bit(evenMore, 12));
    flag(controller, ATTR_NAME_HBA_MODE_LED_SUPPORT, bit(extraFlags(identify), 19));
    flag(controller, ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT, bit(evenMore, 14) && zke);
    flag(controller, ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED, bit(evenMore, 9));
    // Without pages these two are always false.
    flag(controller, ATTR_NAME_BIT14_MISCFLAGS_ID_PHYS_DRIVE_SUPPORT, false);
    flag(controller, ATTR_NAME_DRIVE_WRITE_CACHE_POLICY_SUPPORT, false);
}

void ReadArrayControllerInfo::readBackgroundFeatures(Schema::ArrayController& controller,
                                                     const Identify& identify, Pages pages,
                                                     bool featurePagesSupported)
{
    // Sanitize needs the SanitizeSupport capability on both paths.
    const bool sanitizeCapability = Core::isCapabilityEnabled(Core::CapabilityMaskWord::SanitizeSupport);
    bool sanitize = false;
    bool rapidParity = false;
    bool enhancedRapidParity = false;
    bool logicalDriveErase = false;
    bool modifyRebuild = false;
    bool rollback = false;
    bool rapidRebuild = false;
    bool allRaidRapidParity = false;
    bool driveErase = false;
    bool bmicSensor = false;
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 4, 1);
        const std::uint8_t first = page.byte(4);
        sanitize = bit(first, 2) && sanitizeCapability;
        rapidParity = bit(first, 1);
        // On the page path, rapid parity and enhanced rapid parity share bit 1 of byte 4.
        enhancedRapidParity = bit(first, 1);
        logicalDriveErase = bit(first, 4);
        modifyRebuild = bit(first, 3);
        rollback = bit(first, 6);
        rapidRebuild = bit(first, 5);
        // All-RAID rapid parity comes from byte 7 bit 0 when the page covers it; otherwise it
        // follows bit 1.
        allRaidRapidParity = page.covers(4) ? page.bit(7, 0) : bit(first, 1);
        driveErase = bit(first, 7);
        bmicSensor = page.bit(5, 1);
    }
    else
    {
        const std::uint32_t evenMore = evenMoreFlags(identify);
        const std::uint32_t extra = extraFlags(identify);
        sanitize = bit(extra, 11) && sanitizeCapability;
        rapidParity = bit(evenMore, 16);
        enhancedRapidParity = bit(evenMore, 23);
        // Logical drive erase needs the extra flags field and a clear bit 6, so a reply without
        // the field gives false.
        logicalDriveErase = hasExtraControllerFlags(identify) && !bit(extra, 6);
        modifyRebuild = bit(extra, 10);
        rollback = bit(evenMore, 22);
        rapidRebuild = bit(evenMore, 29);
        allRaidRapidParity = bit(extra, 18);
        driveErase = bit(feature(identify, 0), 0);
        bmicSensor = bit(extra, 17);
    }
    // On both paths, all-RAID rapid parity also needs the catalogue's OEM id.
    allRaidRapidParity = allRaidRapidParity && controller.getAttributeString(ATTR_NAME_CONTROLLER_OEM_ID) ==
                                                   Catalogue::allRaidRapidParityOemId();

    if (featurePagesSupported)
    {
        const FeaturePageView erase(pages, 4, 2);
        // The erase page attributes are published only when the page is found, and each group only
        // when the page covers its byte. Both lock flags come from one bit.
        if (erase.found())
        {
            flag(controller, ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, sanitize);
            flag(controller, ATTR_NAME_DRIVE_ERASE_SUPPORTED, driveErase);
            if (erase.covers(1))
            {
                const std::uint8_t write = erase.byte(4);
                flag(controller, ATTR_NAME_DRIVE_ERASE_ON_RAID, bit(write, 0));
                flag(controller, ATTR_NAME_DRIVE_ERASE_ON_HBA, bit(write, 1));
                flag(controller, ATTR_NAME_DRIVE_ERASE_ON_MIXED, bit(write, 2));
            }
            if (erase.covers(2))
            {
                const std::uint8_t sanitizeOn = erase.byte(5);
                flag(controller, ATTR_NAME_SANITIZE_ON_RAID, bit(sanitizeOn, 0));
                flag(controller, ATTR_NAME_SANITIZE_ON_HBA, bit(sanitizeOn, 1));
                flag(controller, ATTR_NAME_SANITIZE_ON_MIXED, bit(sanitizeOn, 2));
            }
            const bool lock = erase.covers(3) && erase.bit(6, 0);
            flag(controller, ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED, lock);
            flag(controller, ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED, lock);
        }
    }
    else
    {
        // Without pages, drive erase is published as allowed on RAID only.
        flag(controller, ATTR_NAME_DRIVE_ERASE_ON_RAID, true);
        flag(controller, ATTR_NAME_DRIVE_ERASE_ON_HBA, false);
        flag(controller, ATTR_NAME_DRIVE_ERASE_ON_MIXED, false);
    }
    flag(controller, ATTR_NAME_BMIC_SENSOR_SUPPORTED, bmicSensor);
    if (controller.IsRaidMode())
    {
        // In RAID mode, sanitize and drive erase are published on either path, with the values
        // computed above.
        flag(controller, ATTR_NAME_CONTROLLER_SANITIZE_SUPPORTED, sanitize);
        flag(controller, ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED, logicalDriveErase);
        flag(controller, ATTR_NAME_MODIFY_REBUILD_MODE_SUPPORTED, modifyRebuild);
        flag(controller, ATTR_NAME_IS_ROLLBACK_SUPPORTED, rollback);
        flag(controller, ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED, rapidParity);
        flag(controller, ATTR_NAME_ENHANCED_RPI_SUPPORTED, enhancedRapidParity);
        flag(controller, ATTR_NAME_RAPID_REBUILD_SUPPORTED, rapidRebuild);
        flag(controller, ATTR_NAME_ALL_RAID_RPI_SUPPORTED, allRaidRapidParity);
        flag(controller, ATTR_NAME_DRIVE_ERASE_SUPPORTED, driveErase);
    }
}

void ReadArrayControllerInfo::readMiscFeatures(Schema::ArrayController& controller, const Identify& identify,
                                               Pages pages, bool featurePagesSupported)
{
    std::array<bool, 13> flags{};
    // Indexes into flags, in the order both initialisers fill it.
    enum
    {
        VodSupported,
        VodEnabled,
        AceSupported,
        AceEnabled,
        MoveLun,
        LunProfiling,
        InconsistencyEvents,
        SignedFirmware,
        DiagnosticMode,
        DCache,
        ICache,
        ClearNvram,
        FamilyId,
    };
    bool missingDriveCount = false;
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 12, 1);
        const std::uint8_t first = page.byte(4);
        const std::uint8_t second = page.byte(5);
        const std::uint8_t third = page.byte(7);
        // Taken from page 12, bytes 4, 5 and 7. VOD supported and enabled share byte 5 bit 0, and
        // ACE supported and enabled share bit 1.
        flags = {bit(second, 0), bit(second, 0), bit(second, 1), bit(second, 1), bit(second, 3),
                 bit(second, 4), bit(first, 4),  bit(second, 5), bit(first, 0),  bit(second, 6),
                 bit(second, 7), bit(third, 0),  bit(third, 1)};
        missingDriveCount = bit(third, 2);
    }
    else
    {
        // Without pages, the VOD controller model counts as VOD supported and enabled, whatever
        // the identify bits say.
        const bool vodModel = controller.getAttributeString(ATTR_NAME_CONTROLLER_NAME) ==
                              Catalogue::videoOnDemandControllerName();
        const std::uint8_t byte0 = feature(identify, 0);
        const std::uint8_t byte4 = feature(identify, 4);
        // On this path, signed firmware, clear NVRAM and family id are false, and missing drive
        // count stays false.
        flags = {vodModel || bit(byte0, 2),
                 vodModel || bit(byte0, 3),
                 bit(byte0, 4),
                 bit(byte0, 5),
                 bit(byte4, 2),
                 bit(byte4, 4),
                 bit(evenMoreFlags(identify), 4),
                 false,
                 bit(identify->bControllerFlags, 1),
                 bit(extraFlags(identify), 20),
                 bit(extraFlags(identify), 21),
                 false,
                 false};
    }
    // Signed firmware required is published only with pages.
    if (featurePagesSupported)
    {
        flag(controller, ATTR_NAME_SIGNED_FIRMWARE_REQUIRED, flags[SignedFirmware]);
    }
    if (controller.IsRaidMode())
    {
        flag(controller, ATTR_NAME_VOD_SUPPORTED, flags[VodSupported]);
        flag(controller, ATTR_NAME_VOD_ENABLED, flags[VodEnabled]);
        flag(controller, ATTR_NAME_ACE_SUPPORTED, flags[AceSupported]);
        flag(controller, ATTR_NAME_ACE_ENABLED, flags[AceEnabled]);
        flag(controller, ATTR_NAME_MOVE_LUN_SUPPORTED, flags[MoveLun]);
        flag(controller, ATTR_NAME_LUN_PROFILING_SUPPORTED, flags[LunProfiling]);
        flag(controller, ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL,
             flags[InconsistencyEvents]);
    }
    flag(controller, ATTR_NAME_DIAGNOSTIC_MODE_ENABLED, flags[DiagnosticMode]);
    flag(controller, ATTR_NAME_DCACHE_ERROR_HANDLING_SUPPORTED, flags[DCache]);
    flag(controller, ATTR_NAME_ICACHE_ERROR_HANDLING_SUPPORTED, flags[ICache]);
    flag(controller, ATTR_NAME_CLEAR_NVRAM_SUPPORTED, flags[ClearNvram]);
    // readTopics reads FAMILY_ID_SUPPORTED back right after readFeaturePages.
    flag(controller, ATTR_NAME_FAMILY_ID_SUPPORTED, flags[FamilyId]);
    flag(controller, ATTR_NAME_MISSING_DRIVE_COUNT_SUPPORTED, missingDriveCount);
}

void ReadArrayControllerInfo::readRequeryFeature(Schema::ArrayController& controller, const Identify&,
                                                 Pages pages, bool featurePagesSupported)
{
    // Lowest firmware number that gives requery support to the PRONTIS family.
    constexpr float RequeryFirmware = 4.5f;
    bool supported = false;
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 14, 2);
        // With pages, support is byte 5 bit 0, read only when the page covers it.
        supported = page.covers(2) && page.bit(5, 0);
    }
    else
    {
        const std::string name = controller.getAttributeString(ATTR_NAME_CONTROLLER_NAME);
        const std::string family = controller.getAttributeString(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
        // Without pages, support needs one of three things: a name containing BRONT followed by an
        // underscore, a name containing the catalogue requery name, or a PRONTIS family whose
        // firmware version has a leading number of 4.5 or more.
        supported = name.find(std::string(ATTR_VALUE_CONTROLLER_NAME_BRONT) + "_") != std::string::npos ||
                    name.find(Catalogue::requeryControllerName()) != std::string::npos ||
                    (controller.hasAttribute(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY) &&
                     controller.hasAttribute(ATTR_NAME_FIRMWARE_VERSION) &&
                     family.find(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS) != std::string::npos &&
                     Common::leadingDecimalNumber(
                         controller.getAttributeString(ATTR_NAME_FIRMWARE_VERSION)) >= RequeryFirmware);
    }
    flag(controller, ATTR_NAME_REQUERY_COMMAND_SUPPORTED, supported);
}

void ReadArrayControllerInfo::readI2CSetFeature(Schema::ArrayController& controller, const Identify&,
                                                Pages pages, bool featurePagesSupported)
{
    bool i2cSet = false;
    bool i2cGet = false;
    bool mctpGet = false;
    bool mctpSet = false;
    bool i2cEnabled = false;
    bool mctpEnabled = false;
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 14, 3);
        // Command support is read from byte 5 only when the page covers it, and the enabled bits
        // from byte 6 only when it covers that too.
        if (page.covers(2))
        {
            const std::uint8_t commands = page.byte(5);
            i2cSet = bit(commands, 0);
            i2cGet = bit(commands, 1);
            mctpGet = bit(commands, 2);
            mctpSet = bit(commands, 3);
            if (page.covers(3))
            {
                i2cEnabled = page.bit(6, 0);
                mctpEnabled = page.bit(6, 1);
            }
        }
    }
    // A BRONT-group controller that does not report I2C get is probed with SenseI2CInfo under its
    // own result. Success sets I2C set, get and enabled, and leaves the MCTP flags as read.
    if (!i2cGet && Schema::isBrontGroupController(controller))
    {
        Core::OperationReturn own;
        SenseI2CInfo i2c;
        executeAndReport(i2c, controller, own);
        if (own.isSuccess())
        {
            i2cSet = i2cGet = i2cEnabled = true;
        }
    }
    flag(controller, ATTR_NAME_CONTROLLER_I2C_SET_SUPPORTED, i2cSet);
    flag(controller, ATTR_NAME_CONTROLLER_I2C_GET_SUPPORTED, i2cGet);
    flag(controller, ATTR_NAME_CONTROLLER_MCTP_GET_SUPPORTED, mctpGet);
    flag(controller, ATTR_NAME_CONTROLLER_MCTP_SET_SUPPORTED, mctpSet);
    flag(controller, ATTR_NAME_CONTROLLER_I2C_ENABLED, i2cEnabled);
    flag(controller, ATTR_NAME_CONTROLLER_MCTP_ENABLED, mctpEnabled);
}

void ReadArrayControllerInfo::readControllerParameterFeatures(Schema::ArrayController& controller,
                                                              const Identify&, Pages pages,
                                                              bool featurePagesSupported)
{
    const FeaturePageView page(pages, 14, 5);
    // Without pages, or with the page absent, both flags are false.
    const std::uint8_t flags = featurePagesSupported && page.present() ? page.byte(4) : 0;
    flag(controller, ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED, bit(flags, 0));
    flag(controller, ATTR_NAME_NOTIFY_DRIVER_ON_EVENT_SUPPORTED, bit(flags, 1));
}

void ReadArrayControllerInfo::readOFAFeatures(Schema::ArrayController& controller, const Identify&,
                                              Pages pages, bool featurePagesSupported)
{
    // The activation attributes are cleared first, so an unsupported controller ends with none of
    // them.
    controller.removeAttribute(ATTR_NAME_OFA_DELAY_TIME_SET);
    controller.removeAttribute(ATTR_NAME_OFA_DELAY_TIME_REMAINING);
    controller.removeAttribute(ATTR_NAME_OFA_STATUS);
    const FeaturePageView page(pages, 14, 6);
    // Support needs pages and a page that covers(3). Byte 5 bit 0 is then support, bit 1 is
    // enabled, and byte 6 is the version.
    const bool read = featurePagesSupported && page.covers(3);
    const std::uint8_t support = read ? page.byte(5) : 0;
    const bool supported = bit(support, 0);
    flag(controller, ATTR_NAME_CONTROLLER_OFA_SUPPORTED, supported);
    if (supported)
    {
        flag(controller, ATTR_NAME_CONTROLLER_OFA_ENABLED, bit(support, 1));
        set(controller, ATTR_NAME_CONTROLLER_OFA_VERSION, static_cast<unsigned char>(page.byte(6)));
        Core::OperationReturn own;
        // publishOFAStatus reads the supported and enabled flags published just above. It reports
        // into a result of its own, so a failed status read does not mark the visit as failed.
        publishOFAStatus(controller, own);
    }
}

void ReadArrayControllerInfo::readNVMeFeatures(Schema::ArrayController& controller, const Identify&,
                                               Pages pages, bool featurePagesSupported)
{
    // NVMe support needs pages; a supporting controller is published as not supporting NVMe
    // configuration.
    const bool nvme = featurePagesSupported && FeaturePageView(pages, 13, 1).bit(4, 0);
    flag(controller, ATTR_NAME_CONTROLLER_SUPPORTS_NVME, nvme);
    if (nvme)
    {
        flag(controller, ATTR_NAME_CONTROLLER_SUPPORTS_NVME_CONFIGURATION, false);
    }
}

// ---------------------------------------------------------------------------
// Cache configuration and backup power status

namespace
{

// Bits of the cache status word. Bit 0 means configured, either of bits 1 and 2 means disabled,
// and bit 2 makes the disable permanent: 0x6 is permanently disabled and 0x2 temporarily disabled.
constexpr std::uint32_t CacheConfigured = 1u << 0;
constexpr std::uint32_t CacheDisabled = (1u << 1) | (1u << 2);
constexpr std::uint32_t CachePermanentlyDisabled = 1u << 2;
// Any set bit under this mask gives the error state in readCacheStatus. Bits 3, 4, 16, 17 and 19
// lie outside it and are tested on their own.
constexpr std::uint32_t CacheErrorBits = 0xFFF4EFE0u;

// A disable code's state text, and whether that code marks the controller with the cache problem
// state.
struct CacheState
{
    const char* state;
    bool cacheProblem;
};

CacheState cacheStateOfCode(std::uint16_t code)
{
    // Codes 0, 17 and 18 mark a cache problem. Codes not listed, such as 9 or 40, give the RUN_KDV
    // state.
    switch (code)
    {
    case 0:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD, true};
    case 1:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES, false};
    case 2:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT, false};
    case 3:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES, false};
    case 4:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED, false};
    case 5:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS, false};
    case 6:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS, false};
    case 7:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER, false};
    case 8:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH, false};
    case 10:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_PZT_ENABLER_MISSING, false};
    case 12:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LUMVAR_CAPACITOR_CHARGE_IS_LOW, false};
    case 13:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LUMVAR_FLASH_MEMORY_ERASING, false};
    case 17:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR, true};
    case 18:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR, true};
    case 20:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS, false};
    case 21:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST, false};
    case 22:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED, false};
    case 23:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES, false};
    case 24:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE, false};
    case 25:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES, false};
    case 26:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LUMVAR_CAPACITOR_NOT_ATTACHED, false};
    case 27:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LUMVAR_BACKUP_OPERATION_FAILED, false};
    case 28:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LUMVAR_RESTORE_OPERATION_FAILED, false};
    case 29:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LUMVAR_HARDWARE_FAILURE, false};
    case 30:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_LUMVAR_CAPACITOR_CHARGE_FAILED, false};
    case 31:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE, false};
    case 32:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED, false};
    case 33:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR, false};
    default:
        return {ATTR_VALUE_CACHE_STATE_DISABLED_RUN_KDV, false};
    }
}

std::string_view disableCodeText(std::uint16_t code)
{
    // The usable table ends at its end marker. With the marker at index N, codes 0 to N-1 get
    // their text and N or more get the unknown text; without a marker the whole table counts.
    const auto end = std::find(Core::cacheStateDisableCodes.begin(), Core::cacheStateDisableCodes.end(),
                               std::string_view(Core::CACHE_STATE_DISABLE_CODE_TABLE_END));
    const auto count = static_cast<std::size_t>(end - Core::cacheStateDisableCodes.begin());
    return code < count ? Core::cacheStateDisableCodes[code]
                        : std::string_view(ATTR_VALUE_CACHE_STATE_DISABLE_CODE_UNKNOWN_OR_DEPRECATED);
}

} // namespace

bool ReadArrayControllerInfo::isCacheOperationsSupported(const Identify& identify, const CacheReply& cache,
                                                         Pages pages, bool featurePagesSupported)
{
    // Three sources are tried in order: the cache page, bit 2 of byte 4, when pages are supported;
    // then a clear bit 7 of the extra flags when the reply holds them; else whether a cache board
    // is present.
    if (featurePagesSupported)
    {
        const FeaturePageView page(pages, 1, 1);
        return page.present() && page.bit(4, 2);
    }
    if (hasExtraControllerFlags(identify))
    {
        return !bit(identify->dwExtraControllerFlags, 7);
    }
    return cache->bBoardPresent != 0;
}

void ReadArrayControllerInfo::readCacheStatus(Schema::ArrayController& controller, const CacheReply& cache,
                                              const Identify& identify,
                                              const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem,
                                              Pages pages, bool featurePagesSupported)
{
    const CACHE_CONFIG_STATUS& reply = *cache;
    // Status, state and wait attributes are cleared first. Status starts as OK and state as empty,
    // and both are added at the end.
    controller.removeAttribute(ATTR_NAME_CACHE_STATUS);
    controller.removeAttribute(ATTR_NAME_CACHE_STATE);
    controller.removeAttribute(ATTR_NAME_WAIT_FOR_CACHE_ROOM);
    std::string status = ATTR_VALUE_CACHE_STATUS_OK;
    std::string state;
    bool dirty = false;

    // The dirty cache test needs feature byte 3 bits 1 and 2, hardware status bit 0, and a
    // non-zero logical drive count. That count is published by readIdentifyControllerInfo in RAID
    // mode only.
    if (bit(feature(identify, 3), 1) && bit(feature(identify, 3), 2))
    {
        add(controller, ATTR_NAME_CACHE_AUTO_REVISION, static_cast<unsigned char>(reply.bCacheAutoRev));
        dirty = bit(reply.bDetailedLumvarHardwareStatus[2], 0) &&
                controller.hasAttribute(ATTR_NAME_LOGICAL_DRIVE_COUNT) &&
                parseInteger(controller.getAttributeString(ATTR_NAME_LOGICAL_DRIVE_COUNT)) != 0;
    }
    const bool boardPresent = reply.bBoardPresent != 0;
    add(controller, ATTR_NAME_CACHE_BOARD_PRESENT, booleanValue(ATTR_NAME_CACHE_BOARD_PRESENT, boardPresent));

    const std::uint32_t cacheStatus = reply.dwStatus;
    const std::uint16_t code = reply.wCacheDisableCode;
    const bool disabled = (cacheStatus & CacheDisabled) != 0;
    // Cache details count as reported when cache operations are supported and the controller is
    // either not software RAID or has a board. Each call reads the attributes afresh, and
    // CACHE_BOARD_PRESENT is added just above the first call.
    auto reported = [&controller]
    {
        return controller.attributeEquals(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED,
                                          booleanValue(ATTR_NAME_CACHE_OPERATIONS_SUPPORTED, true)) &&
               (controller.attributeEquals(ATTR_NAME_IS_SOFTWARE_RAID,
                                           booleanValue(ATTR_NAME_IS_SOFTWARE_RAID, false)) ||
                controller.attributeEquals(ATTR_NAME_CACHE_BOARD_PRESENT,
                                           booleanValue(ATTR_NAME_CACHE_BOARD_PRESENT, true)));
    };
    if (reported())
    {
        add(controller, ATTR_NAME_CACHE_DISABLED, booleanValue(ATTR_NAME_CACHE_DISABLED, disabled));
        controller.removeAttribute(ATTR_NAME_CACHE_STATE_DISABLE_CODE);
        if (disabled)
        {
            add(controller, ATTR_NAME_CACHE_STATE_DISABLE_CODE, std::string(disableCodeText(code)));
        }
        // When reported, a set configured bit keeps OK, and a clear one gives NOT_CONFIGURED, or
        // PERMANENTLY or TEMPORARILY DISABLED with a disable bit. For example, 0x2 with code 17
        // gives TEMPORARILY_DISABLED, the read error state and the cache problem state, while 0x6
        // with code 1 gives PERMANENTLY_DISABLED with low batteries.
        if ((cacheStatus & CacheConfigured) == 0)
        {
            status = ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED;
            if (disabled)
            {
                status = (cacheStatus & CachePermanentlyDisabled) != 0
                             ? ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED
                             : ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED;
                // Code 0 on a dirty cache skips the code table, so neither the wrong-board state
                // nor its cache problem mark is set; the dirty state is set further down.
                if (!(code == 0 && dirty))
                {
                    const CacheState byCode = cacheStateOfCode(code);
                    state = byCode.state;
                    if (byCode.cacheProblem)
                    {
                        controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM);
                    }
                }
            }
        }
    }
    // From here the last matching test sets the state. The order is valid data, low battery loss,
    // the error mask, an incompatible module, a dirty cache, then further flag bit 27; these apply
    // whether or not the details are reported.
    if (bit(cacheStatus, 3))
    {
        state = ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE;
    }
    if (bit(cacheStatus, 4))
    {
        state = ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT;
    }
    if ((cacheStatus & CacheErrorBits) != 0)
    {
        state = ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_KDV;
    }
    // Bit 19 also marks the controller with the incompatible module state.
    if (bit(cacheStatus, 19))
    {
        state = ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE;
        controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED);
    }
    if (bit(cacheStatus, 17))
    {
        add(controller, ATTR_NAME_FLASH_MEMORY_DETACHED, booleanValue(ATTR_NAME_FLASH_MEMORY_DETACHED, true));
    }

    const std::uint8_t support = reply.bCacheSupportFlags;
    flag(controller, ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM, bit(support, 2));
    // Wait for cache room is added only when the firmware can wait, from configuration flag bit 2.
    if (bit(support, 2))
    {
        add(controller, ATTR_NAME_WAIT_FOR_CACHE_ROOM,
            booleanValue(ATTR_NAME_WAIT_FOR_CACHE_ROOM, bit(reply.bCacheConfigurationFlags, 2)));
    }
    flag(controller, ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_CACHE_MODULE, bit(support, 5));
    const bool backupModule = bit(identify->dwYetMoreControllerFlags, 31);
    // The backup module flag comes from identify yet-more bit 31. Installed comes from cache
    // status bit 16 and is published only when the module is supported.
    flag(controller, ATTR_NAME_LUMVAR_SUPPORTED, backupModule);
    if (backupModule)
    {
        add(controller, ATTR_NAME_LUMVAR_INSTALLED,
            booleanValue(ATTR_NAME_LUMVAR_INSTALLED, bit(cacheStatus, 16)));
    }
    if (dirty)
    {
        state = ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_ROSSEK_CACHE;
    }
    if (bit(evenMoreFlags(identify), 27))
    {
        state = ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED;
    }
    add(controller, ATTR_NAME_CACHE_STATUS, status);
    add(controller, ATTR_NAME_CACHE_STATE, state);

    // Size and battery attributes are cleared, so only the values published now remain.
    for (const char* name :
         {ATTR_NAME_CACHE_SIZE_READ, ATTR_NAME_CACHE_SIZE_WRITE, ATTR_NAME_CACHE_SIZE_TOTAL,
          ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, ATTR_NAME_CACHE_RATIO,
          ATTR_NAME_BATTERY_PACK_COUNT, ATTR_NAME_BATTERY_GOOD_COUNT, ATTR_NAME_BATTERY_STATUS,
          ATTR_NAME_BATTERY_FAILED_LIST})
    {
        controller.removeAttribute(name);
    }
    const std::uint16_t batteries = reply.wBatteryCount;
    // With no batteries, none of the battery attributes is published.
    if (batteries != 0)
    {
        add(controller, ATTR_NAME_BATTERY_PACK_COUNT, Common::uintToString(batteries));
        if (controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                       ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PRONTIS) ||
            controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                       ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN))
        {
            // The good count is published for PRONTIS and SEPHIN only, from the raw battery status
            // word.
            add(controller, ATTR_NAME_BATTERY_GOOD_COUNT, Common::uintToString(reply.wBatteryStatus));
        }
        const std::uint16_t failed = reply.wFailedBatteries;
        if (failed != 0)
        {
            Common::list<Core::AttributeValue> list;
            // The failed list holds the index of each set bit: 0x0005 gives [0, 2].
            for (unsigned i = 0; i < 16; ++i)
            {
                if (bit(failed, i))
                {
                    list.push_back(Core::AttributeValue(static_cast<unsigned char>(i)));
                }
            }
            add(controller, ATTR_NAME_BATTERY_FAILED_LIST, Core::AttributeValue(list));
        }
        add(controller, ATTR_NAME_BATTERY_STATUS, batteryStatus(controller, cache));
    }

    const bool splitCache =
        controller.attributeEquals(ATTR_NAME_HAS_SPLITCACHE, booleanValue(ATTR_NAME_HAS_SPLITCACHE, true));
    const std::uint32_t subsystemLength = subsystem->dwTotalStructureLength;
    // Each module field is read only when the subsystem structure's length reaches past the
    // field's start.
    if (subsystemLength > offsetof(SUBSYSTEM_PARAMETERS, wCacheModuleDataWidth))
    {
        add(controller, ATTR_NAME_CACHE_MODULE_MEMORY_DATA_WIDTH,
            static_cast<unsigned short>(subsystem->wCacheModuleDataWidth));
    }
    if (subsystemLength > offsetof(SUBSYSTEM_PARAMETERS, wCacheModuleXferRate))
    {
        add(controller, ATTR_NAME_CACHE_MODULE_MEMORY_TRANSFER_RATE,
            static_cast<unsigned short>(subsystem->wCacheModuleXferRate));
    }
    // When the details are reported, cache sizes and the no-battery write cache setting follow.
    // Otherwise the status is removed again, sizes are read only with split cache, and the
    // transformation cache attributes come from the expansion values stored in readTopics.
    if (reported())
    {
        readCacheSizes(controller, cache, identify, pages, featurePagesSupported, splitCache);
        add(controller, ATTR_NAME_NO_BATTERY_WRITE_CACHE,
            bit(reply.bCacheConfigurationFlags, 1) ? ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED
                                                   : ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED);
    }
    else
    {
        controller.removeAttribute(ATTR_NAME_CACHE_STATUS);
        if (splitCache)
        {
            readCacheSizes(controller, cache, identify, pages, featurePagesSupported, splitCache);
        }
        // Published doubled as the size, and unchanged as the KB value: 1024 gives 2048 and 1024.
        const std::uint64_t memory = controller.GetExpansionMemorySize();
        set(controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE, uint64ToString(memory * 2u));
        set(controller, ATTR_NAME_TRANSFORMATION_CACHE_SIZE_KB, uint64ToString(memory));
        flag(controller, ATTR_NAME_POWERLESS_TRANSFORMATION_SUPPORT, controller.GetExpansionSupportFlag());
    }
}

std::string ReadArrayControllerInfo::batteryStatus(Schema::ArrayController&, const CacheReply& cache)
{
    const CACHE_CONFIG_STATUS& reply = *cache;
    // No batteries, or no board, gives an empty status.
    if (reply.wBatteryCount == 0 || reply.bBoardPresent == 0)
    {
        return "";
    }
    if (reply.wFailedBatteries != 0)
    {
        return ATTR_VALUE_BATTERY_STATUS_FAILED;
    }
    // A disabled cache reports charge only through codes 1 and 12; any other code counts as OK.
    if ((reply.dwStatus & CacheDisabled) != 0)
    {
        const std::uint16_t code = reply.wCacheDisableCode;
        return code == 1 || code == 12 ? ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED
                                       : ATTR_VALUE_BATTERY_STATUS_OK;
    }
    // Charged batteries are the set bits of the status word. Required ones are the set bits of the
    // installed word when the reply holds it, else the battery count: status 0x3 against installed
    // 0x7 gives 2 < 3, NOT_FULLY_CHARGED.
    const int charged =
        std::popcount(static_cast<unsigned>(static_cast<std::uint16_t>(reply.wBatteryStatus)));
    const int required =
        reply.dwFixedStructureLength > offsetof(CACHE_CONFIG_STATUS, wInstalledBatteries)
            ? std::popcount(static_cast<unsigned>(static_cast<std::uint16_t>(reply.wInstalledBatteries)))
            : static_cast<int>(static_cast<std::uint16_t>(reply.wBatteryCount));
    return charged < required ? ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED : ATTR_VALUE_BATTERY_STATUS_OK;
}

void ReadArrayControllerInfo::readBackupPowerStatus(Schema::ArrayController& controller,
                                                    const CacheReply& cache)
{
    // Cleared first, so a controller whose support attribute is not true ends with none of them.
    for (const char* name :
         {ATTR_NAME_BACKUP_POWER_STATUS, ATTR_NAME_TOTAL_NUMBER_OF_BACKUPS, ATTR_NAME_LAST_BACKUP_TIME,
          ATTR_NAME_LAST_RESTORE_TIME, ATTR_NAME_GREEN_BACKUP_VERSION_MAJOR,
          ATTR_NAME_GREEN_BACKUP_VERSION_MINOR, ATTR_NAME_BACKUP_HARDWARE_ERROR,
          ATTR_NAME_GREEN_BACKUP_PRESERVATION_ENABLE, ATTR_NAME_GREEN_BACKUP_PRESERVATION_SET})
    {
        controller.removeAttribute(name);
    }
    // This support attribute is published by readCacheFeatures.
    if (!controller.isAttributeTrue(ATTR_NAME_BACKUP_POWER_AND_GREEN_BACKUP_STATUS_SUPPORTED))
    {
        return;
    }
    const CACHE_CONFIG_STATUS& reply = *cache;
    static constexpr std::array<const char*, 8> powerStatus = {
        ATTR_VALUE_BACKUP_POWER_STATUS_UNINITIALIZED,  ATTR_VALUE_BACKUP_POWER_STATUS_DISCONNECTED,
        ATTR_VALUE_BACKUP_POWER_STATUS_CHARGING,       ATTR_VALUE_BACKUP_POWER_STATUS_CHARGED,
        ATTR_VALUE_BACKUP_POWER_STATUS_NOT_CHARGED,    ATTR_VALUE_BACKUP_POWER_STATUS_HOT_REMOVED,
        ATTR_VALUE_BACKUP_POWER_STATUS_CHARGE_TIMEOUT, ATTR_VALUE_BACKUP_POWER_STATUS_FAILURE};
    // Power status values 0 to 7 get a text; 8 and above publish an empty text.
    const std::uint8_t power = reply.bBackupPowerStatus;
    set(controller, ATTR_NAME_BACKUP_POWER_STATUS, power < powerStatus.size() ? powerStatus[power] : "");
    set(controller, ATTR_NAME_TOTAL_NUMBER_OF_BACKUPS,
        Common::uintToString(static_cast<std::uint16_t>(reply.wTotalNumberOfBackups)));
    set(controller, ATTR_NAME_LAST_BACKUP_TIME, Common::uintToString(reply.dwLastBackupTime));
    set(controller, ATTR_NAME_LAST_RESTORE_TIME, Common::uintToString(reply.dwLastRestoreTime));
    set(controller, ATTR_NAME_GREEN_BACKUP_VERSION_MAJOR,
        Common::uintToString(reply.bGreenBackupProcessorVersionMajor));
    set(controller, ATTR_NAME_GREEN_BACKUP_VERSION_MINOR,
        Common::uintToString(reply.bGreenBackupProcessorVersionMinor));
    static constexpr std::array<const char*, 8> hardwareErrors = {
        ATTR_VALUE_BACKUP_HARDWARE_ERROR_NOT_RESPONDING,
        ATTR_VALUE_BACKUP_HARDWARE_ERROR_REGION_ERROR,
        ATTR_VALUE_BACKUP_HARDWARE_ERROR_ENABLE_PROTECTION_ERROR,
        ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_FLASH_CLEANUP_ERROR,
        ATTR_VALUE_BACKUP_HARDWARE_ERROR_SET_PRESERVATION_ERROR,
        ATTR_VALUE_BACKUP_HARDWARE_ERROR_CHARGE_START_ERROR,
        ATTR_VALUE_BACKUP_HARDWARE_ERROR_CHECK_PRESERVATION_ERROR,
        ATTR_VALUE_BACKUP_HARDWARE_ERROR_NAND_ERASE_ERROR};
    const std::uint16_t hardware = reply.wBackupHardwareError;
    std::string error = ATTR_VALUE_BACKUP_HARDWARE_ERROR_NO_ERROR;
    // The lowest set bit of the low byte picks the error, so 0x0006 gives REGION_ERROR. Bits only
    // in the high byte, as in 0x0100, give the unknown error, and 0 gives no error.
    if (hardware != 0)
    {
        const unsigned low = hardware & 0xFFu;
        error = low != 0 ? hardwareErrors[static_cast<std::size_t>(std::countr_zero(low))]
                         : ATTR_VALUE_BACKUP_HARDWARE_ERROR_UNKNOWN_ERROR;
    }
    set(controller, ATTR_NAME_BACKUP_HARDWARE_ERROR, error);
    // Preservation enable and preservation set are bits 0 and 1 of the green backup flags.
    flag(controller, ATTR_NAME_GREEN_BACKUP_PRESERVATION_ENABLE, bit(reply.bGreenBackupFlags, 0));
    flag(controller, ATTR_NAME_GREEN_BACKUP_PRESERVATION_SET, bit(reply.bGreenBackupFlags, 1));
}

} // namespace Operations
