/*
 * Discovers the tape-like devices of an array controller or of one of its drive cages and
 * publishes each one as a tape drive device. createTapeDrives sends Identify Controller through
 * the visited device's transport. It then builds a bitmap of the device numbers behind enclosures:
 * the bus maps of all boxes, or the numbers of one cage. Next it walks the operating system's tape
 * addresses for the controller. Each address whose enclosure membership matches the visit is
 * confirmed by a pass-through special inquiry and Identify Physical Drive, and the helpers turn
 * the replies into attributes. Where no answer can be had, keepTapeDrives publishes again what the
 * parent already holds.
 */
#include "operations/discover/DiscoverTapeDrive.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMap.h"
#include "commands/DriveMapInstances.h"
#include "commands/DriveMapSets.h"
#include "commands/ExecuteAndReport.h"
#include "commands/PhysicalDeviceAddressMap.h"
#include "common/Any.h"
#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/CommonDiscoveryFilter.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/MultiPathFields.h"
#include "operations/discover/ProbeBoxes.h"
#include "schema/ArrayController.h"
#include "schema/DriveCage.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/TapeDrive.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/FixedFieldText.h"
#include "sysmod/SysModDeviceRecord.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace Operations
{

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using Interface::SysMod::ChildKind::TapeDrive;

// Brings no rule of its own: the verdict is the common discovery filter's.
class DiscoverTapeDriveFilter : public CommonDiscoveryFilter
{
};

// A controller reporting up to LegacyPhysicalDevices devices gets a fixed LegacyBitmapBytes
// bitmap; DevicesPerCage is how many numbers one cage spans in cageDevices.
constexpr std::size_t LegacyBitmapBytes = 16;
constexpr std::uint16_t LegacyPhysicalDevices = 128;
constexpr std::size_t DevicesPerCage = 16;
constexpr std::size_t WwidSize = 8;
// A box or bay byte of UnknownLocation, and a port text equal to UnknownPort, are published as the
// unknown attribute values instead.
constexpr std::uint8_t UnknownLocation = 0xFF;
constexpr char UnknownPort[] = "??";
// DeviceTypeMask strips the top bit of the device type byte before isTapeLike compares it;
// PeripheralTypeMask keeps the low five bits of the first inquiry byte for orvelMode.
constexpr std::uint8_t DeviceTypeMask = 0x7F;
constexpr std::uint8_t PeripheralTypeMask = 0x1F;
constexpr std::uint8_t SequentialAccess = 1;
constexpr std::uint8_t WriteOnce = 4;
constexpr std::uint8_t OpticalMemory = 7;
constexpr std::uint8_t OrvelPeripheralType = 5;

// One bit per device number, all clear, of the given length in bytes.
class DeviceBitmap : public DriveMap
{
public:
    // Sizes the map to the given bytes with no bits set, then allocates its storage.
    explicit DeviceBitmap(std::size_t bytes)
    {
        describe(0, bytes, false, 0);
        allocate();
    }
};

// The bitmap's length: 16 bytes up to 128 physical devices, else one bit
// per device the controller can hold.
std::size_t bitmapBytes(Interface::SysMod::BMICDevice& transport)
{
    // Example: 128 devices give 16 bytes; 130 give (130 + 7) / 8 = 17 bytes; 1024 give 128 bytes.
    // Rounding up keeps a bit for the last device when the count is not a multiple of 8.
    const std::uint16_t devices = transport.maxPhysicalDevices();
    return devices <= LegacyPhysicalDevices ? LegacyBitmapBytes : (static_cast<std::size_t>(devices) + 7) / 8;
}

// The devices behind the controller's enclosures: the bus maps of the boxes
// present. A box that fails to answer is passed over.
DriveMap enclosureDevices(Interface::SysMod::BMICDevice& transport, std::uint8_t enclosureCount)
{
    // One bitmap sized for the whole controller; each answering box adds its bus map's drives to
    // it, so the result is the union over all boxes.
    DeviceBitmap bitmap(bitmapBytes(transport));
    probeBoxes(
        transport, enclosureCount,
        [&](std::uint8_t, const BusParametersCommand& command)
        { addDrives(bitmap, SenseBusParametersBusMap(transport, command.reply())); },
        [](std::uint8_t, const BusParametersCommand&) { return false; });
    return bitmap;
}

// The devices of one drive cage: the 16 numbers of its bus and cage when
// the controller counts drives per bus, else the cage's own drive map.
DriveMap cageDevices(const Schema::DriveCage& cage, std::uint8_t drivesPerBus,
                     Interface::SysMod::BMICDevice& transport)
{
    // With drivesPerBus 0 the per-bus formula below is not used, and the cage's own drive map is
    // returned as is.
    if (drivesPerBus == 0)
    {
        return cage.GetPhysicalDriveMap();
    }
    DeviceBitmap bitmap(bitmapBytes(transport));
    // At most (15 x 255 + 255) x 16: the number fits 16 bits; numbers
    // beyond the bitmap are no devices of this controller.
    const auto first = static_cast<std::uint16_t>(
        ((drivesPerBus / 16) * cage.GetBusByte() + cage.GetCageByte()) * DevicesPerCage);
    // Example: drivesPerBus 32, bus byte 1, cage byte 2 give first = ((32 / 16) x 1 + 2) x 16 =
    // 64, so numbers 64 to 79 are set. The integer division drops any part of drivesPerBus below a
    // multiple of 16.
    for (std::size_t n = 0; n < DevicesPerCage; ++n)
    {
        bitmap.set(std::uint64_t{first} + n);
    }
    return bitmap;
}

// Gives the unknown text for the byte UnknownLocation, else the decimal number; for example 3
// gives "3".
std::string locationText(std::uint8_t value, const char* unknown)
{
    return value == UnknownLocation ? std::string(unknown) : Common::uintToString(value);
}

// Converts a fixed-size character field, passing the array's full length N, taken from its type,
// as the width.
template <std::size_t N>
std::string field(const char (&characters)[N])
{
    return fixedFieldToString(characters, N);
}

// One record per path whose present or failure bit is set, in path order.
Common::list<Core::AttributeValue> tapePathList(const PHYSICAL_DRIVE_STATUS& drive)
{
    // Example: presentMap 0x01 and failureMap 0x02 give paths 0x03, so two records follow. Path 0
    // reads OK and path 1 reads path failure. Only the path whose index equals activePath is
    // marked active. Port and box come per path, but every record carries the drive's own bay.
    const MultiPathFields fields(drive);
    const std::uint8_t paths = static_cast<std::uint8_t>(fields.failureMap | fields.presentMap);
    Common::list<Core::AttributeValue> list;
    for (std::size_t p = 0; p < MultiPathFields::PathCount; ++p)
    {
        const unsigned bit = 1u << p;
        if ((paths & bit) == 0)
        {
            continue;
        }
        Core::AttributeMap path;
        path[ATTR_NAME_PORT] = Core::AttributeValue(fields.pathPort(p));
        path[ATTR_NAME_BOX] = Core::AttributeValue(Common::uintToString(fields.pathBox(p)));
        path[ATTR_NAME_BAY] = Core::AttributeValue(Common::uintToString(drive.bPhysicalBay));
        path[ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue(
            Common::Any((fields.failureMap & bit) != 0 ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                       : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
        path[ATTR_NAME_IS_PATH_ACTIVE] = Core::AttributeValue(Common::Any(
            p == fields.activePath ? ATTR_VALUE_IS_PATH_ACTIVE_TRUE : ATTR_VALUE_IS_PATH_ACTIVE_FALSE));
        list.push_back(Core::AttributeValue(path));
    }
    return list;
}

// The ORVEL mode of a device by its standard inquiry: only devices of the
// two vendors whose vendor bytes begin "DR-" have it, enabled when they
// answer as an optical memory device. The vendor id is compared as its
// eight bytes, so a shorter id padded with NULs does not match.
const char* orvelMode(const SCSI_STANDARD_INQUIRY_DATA& inquiry)
{
    const auto vendorIs = [&inquiry](const char* text)
    { return std::memcmp(inquiry.sVendorID, text, sizeof(inquiry.sVendorID)) == 0; };
    // Only the first three vendor-specific bytes are compared, so anything may follow the prefix.
    const bool drive = std::memcmp(inquiry.bVendorSpecific2, "DR-", 3) == 0;
    if (!drive || !(vendorIs("VORNAX  ") || vendorIs("ZK      ")))
    {
        return ATTR_VALUE_ORVEL_MODE_NOT_SUPPORTED;
    }
    // The low five bits of the first inquiry byte must equal OrvelPeripheralType for enabled; any
    // other type gives disabled.
    return (inquiry.deviceInfo[0] & PeripheralTypeMask) == OrvelPeripheralType
               ? ATTR_VALUE_ORVEL_MODE_SUPPORTED_ENABLED
               : ATTR_VALUE_ORVEL_MODE_SUPPORTED_DISABLED;
}

bool isTapeLike(std::uint8_t deviceType)
{
    // Example: a type byte 0x81 masks to 1 and counts as tape-like; 0x05 masks to 5 and does not.
    const std::uint8_t type = deviceType & DeviceTypeMask;
    return type == SequentialAccess || type == WriteOnce || type == OpticalMemory;
}

void setTapeAttributes(Core::Device& tape, const Core::Device& controller,
                       const PASS_THROUGH_SPECIAL_INQUIRY& inquiry, const PHYSICAL_DRIVE_STATUS& drive)
{
    const MultiPathFields paths(drive);
    // The port text depends on whether the controller has its long-connector-names attribute set.
    const std::string port =
        paths.portText(controller.isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED));
    add(tape, ATTR_NAME_PORT, port == UnknownPort ? std::string(ATTR_VALUE_PORT_UNKNOWN) : port);
    add(tape, ATTR_NAME_BOX, locationText(drive.bPhysicalBox, ATTR_VALUE_BOX_UNKNOWN));
    add(tape, ATTR_NAME_BAY, locationText(drive.bPhysicalBay, ATTR_VALUE_BAY_UNKNOWN));
    // Per-path records are added only on a controller reporting multi-path support, and only when
    // the list is non-empty, that is, when some path bit is set.
    if (controller.attributeEquals(ATTR_NAME_MULTI_PATH_SUPPORTED, ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE))
    {
        const Common::list<Core::AttributeValue> list = tapePathList(drive);
        if (!list.empty())
        {
            tape.addAttribute(Core::Attribute(ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue(list)));
        }
    }
    // The WWID is its first WwidSize bytes written as hex text with no separator.
    add(tape, ATTR_NAME_WWID, bytesToHexString(drive.bWWID, WwidSize, ""));

    const SCSI_STANDARD_INQUIRY_DATA& standard = inquiry.standardInquiryResponse;
    add(tape, ATTR_NAME_PRODUCT_ID, field(standard.sProductID));
    add(tape, ATTR_NAME_VENDOR_ID, field(standard.sVendorID));
    add(tape, ATTR_NAME_REVISION_LEVEL, field(standard.sProductRevisionLevel));
    // The vendor inquiry identity is published beside the standard one, under attribute names of
    // its own.
    const SCSI_VENDOR_INQUIRY_DATA& vendor = inquiry.vendorInquiryResponse;
    add(tape, ATTR_NAME_VORNAX_PRODUCT_ID, field(vendor.sProductID));
    add(tape, ATTR_NAME_VORNAX_VENDOR_ID, field(vendor.sVendorID));
    add(tape, ATTR_NAME_VORNAX_REVISION_LEVEL, field(vendor.sProductRevisionLevel));
    add(tape, ATTR_NAME_SERIAL_NUMBER, field(inquiry.deviceInformationResponse.sSerialNumber));

    // ORVEL mode must be added before the status, because the status reads it back from the
    // device: enabled mode gives the ORVEL status, any other mode plain OK.
    add(tape, ATTR_NAME_ORVEL_MODE, orvelMode(standard));
    add(tape, ATTR_NAME_STATUS,
        tape.attributeEquals(ATTR_NAME_ORVEL_MODE, ATTR_VALUE_ORVEL_MODE_SUPPORTED_ENABLED)
            ? ATTR_VALUE_STATUS_OK_ORVEL_MODE
            : ATTR_VALUE_STATUS_OK);
    // Set only when some path bit is present or failed; any failure bit makes it path failure,
    // even when other paths are fine.
    if ((paths.failureMap | paths.presentMap) != 0)
    {
        tape.setAttribute(Core::Attribute(ATTR_NAME_MULTI_DOMAIN_STATUS,
                                          paths.failureMap != 0 ? ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                                : ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
    }
}

} // namespace

DiscoverTapeDrive::DiscoverTapeDrive() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverTapeDrive::name() const
{
    return OPERATION_DISCOVER_TAPE_DRIVES;
}

Core::DeviceOperation::EnAction DiscoverTapeDrive::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverTapeDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverTapeDriveFilter());
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::ArrayController& controller)
{
    // A controller visit walks with no cage, so it takes only the devices outside every enclosure.
    return createTapeDrives(controller, nullptr, controller);
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::DriveCage& cage)
{
    // A cage visit uses the cage as both parent and transport and takes only the device numbers of
    // that cage.
    return createTapeDrives(cage, &cage, cage);
}

Core::OperationReturn DiscoverTapeDrive::createTapeDrives(Core::Device& parent, const Schema::DriveCage* cage,
                                                          Interface::SysMod::BMICDevice& transport)
{
    // Holds the Identify Controller outcome and later the first Identify Physical Drive failure;
    // it is what the run returns.
    Core::OperationReturn result;
    const Common::shared_ptr<Core::Device> controller =
        Core::findParentArrayController(parent.GetSharedPtr());
    SenseControllerCommand<IdentifyControllerTrait> identify(0);
    if (!executeAndReport(identify, transport, result) || !result.isSuccess())
    {
        // Nothing tells which devices are there now: keep those found before.
        keepTapeDrives(parent, std::nullopt);
        return result;
    }
    // The parent controller is needed through both interfaces: the controller-command one for
    // Identify Physical Drive and the SCSI one for its device path. Without either, nothing is
    // published and the identify result is returned.
    auto* controllerBmic = dynamic_cast<Interface::SysMod::BMICDevice*>(controller.get());
    auto* controllerScsi = dynamic_cast<Interface::SysMod::ConcreteSCSIDevice*>(controller.get());
    if (controllerBmic == nullptr || controllerScsi == nullptr)
    {
        return result;
    }
    const IDENTIFY_CONTROLLER& identity = *identify.reply();
    const DriveMap enclosed = cage ? cageDevices(*cage, identity.bDrivesPerBus, transport)
                                   : enclosureDevices(transport, identity.bEnclosureCount);

    // The operating system's view of the controller's devices. If it cannot be enumerated, every
    // known tape drive is kept and the enumeration failure is returned.
    PhysicalDeviceAddressMap addresses(controllerScsi->devicePath());
    if (!addresses.enumerated())
    {
        keepTapeDrives(parent, std::nullopt);
        return PhysicalDeviceAddressMap::enumerationFailure();
    }
    // With no tape addresses the walk ends here with the identify result, and keepTapeDrives is
    // not called.
    if (addresses.count(TapeDrive) == 0)
    {
        return result;
    }
    for (auto it = addresses.begin(TapeDrive); it != addresses.end(TapeDrive); ++it)
    {
        // Example: in a cage visit, a number not set in that cage's bitmap is skipped; in a
        // controller visit, a number set in the enclosure bitmap is skipped.
        const std::uint16_t number = SysModDeviceRecord::deviceIndex(*it);
        // Behind an enclosure a device belongs to the cage that holds it,
        // elsewhere to the controller.
        if (enclosed.isSet(number) != (cage != nullptr))
        {
            continue;
        }
        // A device whose inquiry fails, or whose type is not tape-like, is skipped without being
        // kept.
        SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait, 0> inquiry(number);
        if (!inquiry.execute(transport) ||
            !isTapeLike(inquiry.reply()->deviceInformationResponse.bDeviceType))
        {
            continue;
        }
        // Filled by identifyPhysicalDrive and read only after that call succeeds.
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> drive;
        const Core::OperationReturn identified =
            Schema::identifyPhysicalDrive(controller, *controllerBmic, number, drive);
        if (!identified.isSuccess())
        {
            // No identity to give it: keep what an earlier run found.
            keepTapeDrives(parent, number);
            // Only the first failure is recorded; later ones do not replace it.
            if (result.isSuccess())
            {
                result = identified;
            }
            continue;
        }
        // Built from the address record and the number, filled from the inquiry and the drive
        // status, then published under the parent, which is the controller or the cage.
        const Common::shared_ptr<Core::Device> tape(new Schema::TapeDrive(*it, number));
        setTapeAttributes(*tape, *controller, *inquiry.reply(), *drive);
        publish(parent, tape);
    }
    return result;
}

void DiscoverTapeDrive::keepTapeDrives(Core::Device& parent, std::optional<std::uint16_t> deviceNumber)
{
    // An empty deviceNumber matches every tape drive the parent holds; a number matches only the
    // drive with that device number.
    keepChildren<Schema::TapeDrive>(*this, parent,
                                    [deviceNumber](const Schema::TapeDrive& tape)
                                    { return !deviceNumber || tape.GetDeviceNumber() == *deviceNumber; });
}

} // namespace Operations
