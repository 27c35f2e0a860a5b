/*
 * Discovers the array controllers of the host and publishes each as a device below the root. visit
 * lists the controller device paths, sorts them by their slot text and passes each one to
 * discoverController. discoverController parses the system module record, derives a key and a
 * name, and leaves out any controller without a name or not allowed. For a controller whose status
 * is "OK" it sends Identify Controller to build an ArrayController. Otherwise, or when the
 * identify fails, it builds a FailedArrayController with a mapped status. publishCommonAttributes
 * then adds the driver, PCI, location, identity and name attributes to either kind.
 */
#include "operations/discover/DiscoverArrayController.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandClasses.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "common/HexConversion.h"
#include "common/Map.h"
#include "common/NumberConversion.h"
#include "common/TextUtil.h"
#include "core/ModRoot.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/ControllerIdentification.h"
#include "operations/discover/ControllerMarketingName.h"
#include "operations/discover/PciLocation.h"
#include "operations/discover/StorageAdapterIterator.h"
#include "operations/read/IdentifyControllerFlags.h"
#include "operations/write/AllowedControllerMask.h"
#include "schema/ArrayController.h"
#include "schema/ControllerRaidFlags.h"
#include "schema/FailedArrayController.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/FixedFieldText.h"
#include "sysmod/SysModDeviceRecord.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

namespace Operations
{

namespace
{

using Interface::SysMod::SysModDeviceRecord;

// Serves both as the marker a record gives for an unknown part and as the default of every parsed
// part.
constexpr char Unknown[] = "UNKNOWN";
// These defaults size the transport before any identify and replace a maximum the controller
// reports as 0.
constexpr std::uint16_t DefaultMaxLogicalDevices = 32;
constexpr std::uint16_t DefaultMaxPhysicalDevices = 128;
// The key text is hashed over a fixed block of this size, not over its own length.
constexpr std::size_t KeyBlockSize = 256;
constexpr std::size_t FeaturePagesSize = 512;
constexpr std::size_t RevisionSize = 4;

// The location text split into its kind and parts; the parts it does not
// give stay "UNKNOWN" (the blade slot "NA").
struct Location
{
    // The bare "UNKNOWN" text leaves kind empty, so no kind-specific attributes are published for
    // it.
    explicit Location(const std::string& text)
    {
        if (text == Unknown)
        {
            return;
        }
        // Splits on every colon and keeps empty parts: "S:3" gives "S" and "3", "a::b" gives "a",
        // "" and "b".
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (true)
        {
            const std::size_t colon = text.find(':', start);
            parts.push_back(
                text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos)
            {
                break;
            }
            start = colon + 1;
        }
        // The split always yields at least one part, so parts[0] exists.
        kind = parts[0];
        auto part = [&parts](std::size_t i) { return i < parts.size() ? parts[i] : std::string(Unknown); };
        if (kind == "S")
        {
            slot = part(1);
        }
        else if (kind == "T")
        {
            // "T:2" gives blade slot "2" and an UNKNOWN slot; a bare "T" keeps the blade slot at
            // "NA".
            bladeSlot = parts.size() > 1 ? parts[1] : std::string("NA");
            slot = part(2);
        }
        else if (kind == "M")
        {
            rootPort = part(1);
            slot = part(2);
            cabinet = part(3);
            blade = part(4);
            mezzanine = part(5);
        }
        else if (kind == "C")
        {
            // "C:1:2:3:4:5:6" gives cabinet 1, cell 2, I/O cabinet 3, I/O bay 4, I/O chassis 5 and
            // slot 6.
            cabinet = part(1);
            cell = part(2);
            ioCabinet = part(3);
            ioBay = part(4);
            ioChassis = part(5);
            slot = part(6);
        }
    }

    std::string kind;
    std::string slot = Unknown;
    std::string bladeSlot = "NA";
    std::string rootPort = Unknown;
    std::string cabinet = Unknown;
    std::string blade = Unknown;
    std::string mezzanine = Unknown;
    std::string cell = Unknown;
    std::string ioCabinet = Unknown;
    std::string ioBay = Unknown;
    std::string ioChassis = Unknown;
};

std::string failedStatus(const std::string& statusText)
{
    static const std::array<std::pair<const char*, const char*>, 5> exact = {{
        {"FAILED_COMMUNICATION", ATTR_VALUE_STATUS_COMMUNICATION_FAILED},
        {"OFFLINE", ATTR_VALUE_STATUS_OFFLINE},
        {"POWEROFF", ATTR_VALUE_STATUS_POWEROFF},
        {"BAD_DRIVER", ATTR_VALUE_STATUS_SYS_PQI_DRIVER_CONFLICT},
        {"MISSING_NODE", ATTR_VALUE_STATUS_MISSING_NODE},
    }};
    // Exact texts are tested first, so "FAILED_COMMUNICATION" becomes a communication failure
    // before the FAILED prefix test could call it a lock-up.
    for (const auto& [text, status] : exact)
    {
        if (statusText == text)
        {
            return status;
        }
    }
    // Any other text that starts with FAILED, such as "FAILED:1A2B", is a lock-up. A text shorter
    // than six characters compares unequal here.
    if (statusText.compare(0, 6, "FAILED") == 0)
    {
        return ATTR_VALUE_STATUS_LOCKED_UP;
    }
    return ATTR_VALUE_STATUS_UNKNOWN;
}

// The location part's value: "-1" for a part that reads "UNKNOWN".
std::string part(const std::string& value)
{
    return value == Unknown ? std::string("-1") : value;
}

void publishCommonAttributes(Core::Device& device, const SysModDeviceRecord::Fields& fields,
                             const IdentifySlot& identifySlot, const std::string& controllerName,
                             std::uint32_t subsystem, std::uint32_t pciIds)
{
    // The support flag needs only the "YES" prefix; the enables flag needs exactly "YES:ENABLED".
    // So "YES:DISABLED" is supported but not enabled.
    const std::string& veltro = fields[SysModDeviceRecord::EncryptionSupport];
    add(device, ATTR_NAME_DRIVER_VERSION, fields[SysModDeviceRecord::DriverVersion]);
    add(device, ATTR_NAME_DRIVER_NAME, fields[SysModDeviceRecord::DriverFile]);
    add(device, ATTR_NAME_DRIVER_SUPPORTS_VELTRO,
        veltro.compare(0, 3, "YES") == 0 ? ATTR_VALUE_DRIVER_SUPPORTS_VELTRO_TRUE
                                         : ATTR_VALUE_DRIVER_SUPPORTS_VELTRO_FALSE);
    add(device, ATTR_NAME_DRIVER_ENABLES_VELTRO,
        veltro == "YES:ENABLED" ? ATTR_VALUE_DRIVER_ENABLES_VELTRO_TRUE
                                : ATTR_VALUE_DRIVER_ENABLES_VELTRO_FALSE);
    add(device, ATTR_NAME_BUS_TYPE, ATTR_VALUE_BUS_TYPE_PCI);
    PciLocation(fields[SysModDeviceRecord::PciLocation]).publish(device);
    publishControllerLocation(device, fields[SysModDeviceRecord::Slot], identifySlot);
    add(device, ATTR_NAME_SUBSYSTEM_ID, Common::uintToString(subsystem));
    add(device, ATTR_NAME_SUBSYSTEM_ID_HEX, fields[SysModDeviceRecord::PciSubsystemIds]);
    add(device, ATTR_NAME_DEVICE_ID, Common::uintToString(pciIds));
    add(device, ATTR_NAME_DEVICE_ID_HEX, fields[SysModDeviceRecord::PciIds]);
    // Added after the location's slot has been published.
    if (getControllerFirmwareFamily(controllerName) == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUIVEL)
    {
        add(device, ATTR_NAME_SLOT, "0b");
    }
    // Added before the marketing name is asked for, because controllerMarketingName reads this
    // attribute from the device.
    add(device, ATTR_NAME_CONTROLLER_NAME, controllerName);
    std::string marketingName = controllerMarketingName(device);
    // The record's description replaces a marketing name that is empty, as for the generic Sephin
    // name, or only the product-line default.
    if ((marketingName.empty() || marketingName == DefaultMarketingName) &&
        !fields[SysModDeviceRecord::Description].empty())
    {
        marketingName = fields[SysModDeviceRecord::Description];
    }
    add(device, ATTR_NAME_MARKETING_NAME, marketingName);
}

// Discovers the controller of one device path: its device, or an empty
// pointer when it is left out.
Common::shared_ptr<Core::Device> discoverController(const std::string& devicePath)
{
    const SysModDeviceRecord::Fields fields = SysModDeviceRecord::parse(devicePath);
    std::string statusText = fields[SysModDeviceRecord::Status];
    std::uint32_t subsystem = 0;
    std::uint32_t pciIds = 0;
    // The parse results are not checked; an unparsed field leaves its value at 0.
    Common::parseHex32(fields[SysModDeviceRecord::PciSubsystemIds], subsystem);
    Common::parseHex32(fields[SysModDeviceRecord::PciIds], pciIds);
    const std::string key =
        controllerKey(fields[SysModDeviceRecord::Slot], fields[SysModDeviceRecord::PciLocation],
                      fields[SysModDeviceRecord::InstanceId]);
    // Passed as decimal texts, the form the subsystem map's keys use.
    const std::string name =
        lookupControllerName(Common::uintToString(subsystem), Common::uintToString(pciIds));
    // A controller left out here is not published at all, not even as a failed controller.
    if (name.empty() || !isControllerDiscoveryAllowed(name))
    {
        return Common::shared_ptr<Core::Device>();
    }

    IdentifySlot identifySlot;
    Common::shared_ptr<Core::Device> device;
    std::string runningFirmware;
    std::string pendingFirmware;
    // Why the identify failed, kept on the failed controller for its report.
    Core::OperationReturn identifyFailure;
    // Only a record status of "OK" is identified; any other status goes straight to a failed
    // controller.
    if (statusText == "OK")
    {
        Interface::SysMod::ConcreteBMICDevice transport(devicePath, DefaultMaxLogicalDevices,
                                                        DefaultMaxPhysicalDevices);
        SenseControllerCommand<IdentifyControllerTrait> identify(0);
        if (!identify.execute(transport))
        {
            // An identify that fails turns an OK controller into a communication failure, and the
            // command's low-level status is kept for the report.
            statusText = "FAILED_COMMUNICATION";
            ExecuteAndReportDetail::reportFailure(identify, identifyFailure);
        }
        else
        {
            const Common::copy_ptr<IDENTIFY_CONTROLLER>& reply = identify.reply();
            const bool featurePagesSupported = supportsSenseFeaturePages(reply);
            std::vector<std::uint8_t> featurePages(FeaturePagesSize, 0);
            if (featurePagesSupported)
            {
                // Two reads are sent and only the second reply is used. If the second fails, the
                // zero-filled 512 bytes go on to the flag reading.
                GetSenseFeaturePages first;
                first.execute(transport);
                GetSenseFeaturePages second;
                if (second.execute(transport))
                {
                    const auto bytes = second.reply().bytes();
                    featurePages.assign(bytes.begin(), bytes.end());
                }
            }
            std::uint16_t maxLogical = DefaultMaxLogicalDevices;
            std::uint16_t maxPhysical = DefaultMaxPhysicalDevices;
            if (reply->wMaximumLogicalDevicesSupported != 0)
            {
                maxLogical = reply->wMaximumLogicalDevicesSupported;
            }
            if (reply->wMaximumPhysicalDevicesSupported != 0)
            {
                maxPhysical = reply->wMaximumPhysicalDevicesSupported;
            }
            runningFirmware = formatControllerFirmwareVersion(name, reply);
            pendingFirmware = fixedFieldToString(reply->sROMFirmwareRev, RevisionSize);
            // The two-byte slot field is used only when the reply's fixed length reaches beyond
            // its offset; fromOneByteField is then set false, so 65535 means "no slot".
            if (reply->dwFixedStructureLength > offsetof(IDENTIFY_CONTROLLER, wExtendedPCISlot))
            {
                identifySlot.text = Common::uintToString(reply->wExtendedPCISlot);
                identifySlot.fromOneByteField = false;
            }
            else
            {
                identifySlot.text = Common::uintToString(reply->bPCISlot);
            }
            // The device takes the limits the controller reported or the defaults, and the derived
            // key.
            auto* controller = new Schema::ArrayController(devicePath, maxLogical, maxPhysical, key);
            device = Common::shared_ptr<Core::Device>(controller);
            Schema::readControllerRaidFlags(*controller, reply.bytes(), featurePages, featurePagesSupported);
        }
    }
    if (!device)
    {
        // Reached for a non-OK status and for a failed identify; the failed controller has the key
        // but no identify data.
        device = Common::shared_ptr<Core::Device>(new Schema::FailedArrayController(key));
        publishFailedControllerStatus(*device, statusText);
        if (identifyFailure.hasAttribute(ATTR_NAME_LOW_LEVEL_STATUS))
        {
            add(*device, ATTR_NAME_LOW_LEVEL_STATUS,
                identifyFailure.getAttributeString(ATTR_NAME_LOW_LEVEL_STATUS));
        }
    }
    publishCommonAttributes(*device, fields, identifySlot, name, subsystem, pciIds);
    // Empty for a failed controller, so only a controller that answered
    // carries them.
    add(*device, ATTR_NAME_FIRMWARE_VERSION, runningFirmware);
    add(*device, ATTR_NAME_FIRMWARE_VERSION_PENDING, pendingFirmware);
    return device;
}

} // namespace

bool IdentifySlot::isSlot() const
{
    // "UNKNOWN" and the field's all-ones value mean no slot: "255" for the one-byte field, "65535"
    // for the two-byte one.
    return text != Unknown && text != (fromOneByteField ? "255" : "65535");
}

void publishControllerLocation(Core::AttributeSource& device, const std::string& locationText,
                               const IdentifySlot& identifySlot)
{
    const Location location(locationText);
    if (location.bladeSlot != "NA")
    {
        add(device, ATTR_NAME_BLADE_SLOT, location.bladeSlot);
    }
    // The identify slot stands in for a location without one, and wins over
    // an S location; a slot the controller did not give counts as unknown.
    std::string slot = location.slot;
    // For "S:3" with an identify slot "5", the slot is 5. With an identify slot of "255" from the
    // one-byte field it stays 3. An "UNKNOWN" location with "255" gives ATTR_VALUE_SLOT_UNKNOWN.
    if (slot == Unknown || (location.kind == "S" && identifySlot.isSlot()))
    {
        slot = identifySlot.isSlot() ? identifySlot.text : std::string(Unknown);
    }
    add(device, ATTR_NAME_SLOT, slot == Unknown ? std::string(ATTR_VALUE_SLOT_UNKNOWN) : slot);
    // A C location adds its slot again through part, so an unknown slot reads "-1" there.
    if (location.kind == "C")
    {
        add(device, ATTR_NAME_CABINET, part(location.cabinet));
        add(device, ATTR_NAME_CELL, part(location.cell));
        add(device, ATTR_NAME_IO_CABINET, part(location.ioCabinet));
        add(device, ATTR_NAME_IO_BAY, part(location.ioBay));
        add(device, ATTR_NAME_IO_CHASSIS, part(location.ioChassis));
        add(device, ATTR_NAME_SLOT, part(location.slot));
    }
    else if (location.kind == "M")
    {
        // M parts are added as parsed, so an unknown part is added as "UNKNOWN" rather than "-1".
        add(device, ATTR_NAME_CABINET, location.cabinet);
        add(device, ATTR_NAME_BLADE, location.blade);
        add(device, ATTR_NAME_ROOT_PORT, location.rootPort);
        add(device, ATTR_NAME_MEZZ_INFO, location.mezzanine);
    }
}

void publishFailedControllerStatus(Core::AttributeSource& device, const std::string& statusText)
{
    const std::string status = failedStatus(statusText);
    device.setAttribute(Core::Attribute(ATTR_NAME_STATUS, status));
    std::uint32_t lockupCode = 0;
    // The hexadecimal code starts after the seventh character, and that separator is not checked.
    // "FAILED:1A2B" gives code 6699.
    if (status == ATTR_VALUE_STATUS_LOCKED_UP && statusText.size() > 7 &&
        Common::parseHex32(statusText.substr(7), lockupCode) == Common::ParseHex32Ok)
    {
        add(device, ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE, Common::uintToString(lockupCode));
    }
}

bool compareAdapterLocations(const std::string& first, const std::string& second)
{
    auto location = [](const std::string& devicePath)
    {
        std::string text = SysModDeviceRecord::parse(devicePath)[SysModDeviceRecord::Slot];
        // Paths without a slot sort as "S:0". The order is by text, so "S:10" comes before "S:2".
        return text == Unknown ? std::string("S:0") : text;
    };
    return Common::less<std::string>()(location(first), location(second));
}

std::string formatControllerFirmwareVersion(const std::string& controllerName,
                                            const Common::copy_ptr<IDENTIFY_CONTROLLER>& identify)
{
    const std::string revision = fixedFieldToString(identify->sRAMFirmwareRev, RevisionSize);
    if (getControllerFirmwareFamily(controllerName) != ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL)
    {
        return revision;
    }
    const std::string trimmed = Common::trim(revision);
    // Only a revision that trims to four characters is reformatted. "0123" gives "1.23" because a
    // leading zero is dropped, and "1234" gives "12.34". Any other length is returned untrimmed.
    if (trimmed.size() != RevisionSize)
    {
        return revision;
    }
    std::string version;
    if (trimmed[0] != '0')
    {
        version += trimmed[0];
    }
    return version + trimmed[1] + "." + trimmed.substr(2);
}

std::string controllerKey(const std::string& location, const std::string& pciLocation,
                          const std::string& instanceId)
{
    // Only the location is trimmed. The text is copied into a zeroed 256-byte block and cut at 255
    // bytes. The CRC covers the whole block, padding included, and the key is its decimal text.
    const std::string source = Common::trim(location) + ":" + pciLocation + ":" + instanceId;
    std::array<unsigned char, KeyBlockSize> block{};
    std::memcpy(block.data(), source.data(), std::min(source.size(), KeyBlockSize - 1));
    const uLong crc = crc32(0, block.data(), static_cast<uInt>(block.size()));
    return Common::uintToString(static_cast<unsigned>(crc));
}

DiscoverArrayController::DiscoverArrayController() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverArrayController::name() const
{
    return OPERATION_DISCOVER_ARRAY_CONTROLLERS;
}

Core::DeviceOperation::EnAction DiscoverArrayController::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverArrayController::visit(Schema::ModRoot& root)
{
    Core::OperationReturn result;
    Common::list<std::string> controllers = StorageAdapterIterator().arrayControllers();
    // The sort fixes the order in which the controllers are published.
    controllers.sort(compareAdapterLocations);
    for (const std::string& devicePath : controllers)
    {
        Common::shared_ptr<Core::Device> device = discoverController(devicePath);
        if (device)
        {
            publish(root, device);
        }
    }
    // Nothing sets the result here; each controller's failure is carried on its failed-controller
    // device instead.
    return result;
}

} // namespace Operations
