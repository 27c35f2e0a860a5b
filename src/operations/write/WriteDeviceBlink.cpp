/*
 * Makes drive LEDs blink through a controller's maintenance buffer. Each visit collects the drive
 * numbers its device covers into a DriveMap, passing some through collectPhysicalDrives to leave
 * out drives on HBA-mode ports, and then calls blink with the parent array controller and the
 * visited device as the transport. blink checks the interval, reads the maintenance buffer with a
 * sense command, sets or clears the blink bit in each chosen drive's flag byte, and writes the
 * buffer back with a set command. The filter offers the operation only under an array controller
 * whose mode and ports allow blinking.
 */
#include "operations/write/WriteDeviceBlink.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "commands/PhysicalDriveMap.h"
#include "core/CapabilityClass.h"
#include "core/CapabilityInstance.h"
#include "core/Device.h"
#include "core/DeviceAssociation.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AssociationNames.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "schema/Array.h"
#include "schema/ArrayController.h"
#include "schema/DriveCage.h"
#include "schema/FilterOFAStatus.h"
#include "schema/LogicalDrive.h"
#include "schema/PhysicalDrive.h"
#include "schema/StorageEnclosure.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

namespace Operations
{

namespace
{

using Common::shared_ptr;

// A pending activation does not refuse blinking.
constexpr int AllowPendingActivation = 0;

// Largest accepted interval: a day of seconds, the same bound capability publishes as the maximum.
constexpr std::int64_t LongestInterval = 86400; // seconds

// MAINTENANCE_OPERATION: the flag array is one byte per device number, bit
// 0 asking the controller to blink the device.
namespace Maintenance
{
// 32-bit little-endian field at byte 0, rewritten from the interval.
constexpr std::size_t Duration = 0;
// 32-bit little-endian field at byte 4, reset to 0 whenever Duration is rewritten.
constexpr std::size_t Elapsed = 4;
// The legacy flag array starts at byte 8 and spans LegacyFlags bytes, so it ends at byte 263.
constexpr std::size_t Flags = 8;
constexpr std::size_t LegacyFlags = 256;
// The 16-bit little-endian offset of the extended flag array sits at 264, right after the legacy
// array (8 + 256).
constexpr std::size_t OffsetToExtendedFlags = 264;
// Where the fixed structure ends; extended flags never lie inside it.
constexpr std::size_t FixedSize = 512;
constexpr std::uint8_t Blink = 0x01;
} // namespace Maintenance

// A controller reporting more than 128 physical devices uses the extended flag array; up to 128
// uses the legacy one.
constexpr std::uint16_t LegacyPhysicalDevices = 128;

// Writes the low byte first: 301 (0x12D) becomes 2D 01 00 00. The caller keeps at + 3 inside the
// span.
void writeLe32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint16_t readLe16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Low byte first: bytes 00 02 read as 0x0200 = 512. The caller keeps at + 1 inside the span.
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

shared_ptr<Core::Device> parentArrayController(const shared_ptr<Core::Device>& device)
{
    // Searches upward from the device for the nearest array controller; null when there is none,
    // as under a plain HBA.
    Core::DeviceFinder finder(device);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    return finder.findFirst(Core::DeviceFinder::MODE_UP);
}

// Every device of the type at or below the device.
Core::DeviceList devicesBelow(const shared_ptr<Core::Device>& device, const char* type)
{
    Core::DeviceList found;
    Core::DeviceFinder finder(device);
    finder.addCriterion(ATTR_NAME_TYPE, type);
    finder.find(found, Core::DeviceFinder::MODE_DOWN);
    return found;
}

// The ports of the controller.
Core::DeviceList findControllerPorts(const shared_ptr<Core::Device>& controller)
{
    return devicesBelow(controller, ATTR_VALUE_TYPE_PORT);
}

// The drive is linked to a port in HBA mode.
bool onHbaModePort(const Core::Device& device)
{
    // A drive with no port association counts as not on an HBA-mode port; any one HBA-mode port
    // among several is enough to return true.
    const shared_ptr<Core::DeviceAssociation> ports = device.GetAssociation(ASSOCIATION_PORT_DEVICE);
    if (!ports)
    {
        return false;
    }
    for (auto it = ports->devicesBegin(); it != ports->devicesEnd(); ++it)
    {
        if ((*it)->attributeEquals(ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_HBA))
        {
            return true;
        }
    }
    return false;
}

// Without HBA-mode LED support, a controller with mixed-mode support cannot
// blink the drives behind its HBA-mode ports.
bool leavesOutHbaModeDrives(const Core::Device& controller)
{
    // Support is compared with the exact TRUE value, so a missing attribute counts as no HBA-mode
    // LED support.
    return !controller.attributeEquals(ATTR_NAME_HBA_MODE_LED_SUPPORT,
                                       ATTR_VALUE_HBA_MODE_LED_SUPPORT_TRUE) &&
           controller.isAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
}

void addAll(DriveMap& into, const DriveMap& from)
{
    // ORs byte by byte over the shorter of the two maps: a 4-byte map merged with a 2-byte one
    // changes only its first 2 bytes.
    const std::size_t bytes = std::min(into.bytes().size(), from.bytes().size());
    for (std::size_t i = 0; i < bytes; ++i)
    {
        into.bytes()[i] |= from.bytes()[i];
    }
}

class WriteDeviceBlinkFilter : public Core::Filter
{
protected:
    // The checks run in order and the first refusal decides: no parent controller, then firmware
    // activation, then, unless the controller supports HBA-mode LEDs, adapter type, current HBA
    // mode, pending HBA mode and finally the ports of a mixed-mode controller.
    Core::FilterReturn applyImpl(shared_ptr<Core::Device> device) const override
    {
        Core::FilterReturn verdict;
        const shared_ptr<Core::Device> controller = parentArrayController(device);
        if (!controller)
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            verdict.setComment("Parent controller not found - probably an HBA.");
            return verdict;
        }
        verdict = Schema::FilterOFAStatus(AllowPendingActivation).apply(controller);
        if (!verdict.isAllowed())
        {
            return verdict;
        }
        // A controller with HBA-mode LED support skips every mode and port check below.
        if (controller->isAttributeTrue(ATTR_NAME_HBA_MODE_LED_SUPPORT))
        {
            return verdict;
        }
        if (!controller->attributeEquals(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_OSTREL_ARRAY) &&
            !controller->attributeEquals(ATTR_NAME_ADAPTER_TYPE, ATTR_VALUE_ADAPTER_TYPE_OSTREL_HBA))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
            verdict.setComment(
                "Top level device must be a Ostrel RAID/HBA controller or support HBA mode blinking.");
        }
        else if (controller->attributeEquals(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_HBA_MODE);
            verdict.setComment("Cannot blink LEDs in HBA mode");
        }
        else if (controller->attributeEquals(ATTR_NAME_PENDING_CONTROLLER_MODE,
                                             ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_IN_PENDING_HBA_MODE);
            verdict.setComment(
                "Cannot blink LEDs if the controller is scheduled to be in HBA mode after the next "
                "reboot");
        }
        else if (controller->isAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
        {
            judgePorts(*controller, *device, verdict);
        }
        return verdict;
    }

private:
    static void judgePorts(Core::Device& controller, const Core::Device& device, Core::FilterReturn& verdict)
    {
        // Looks at every port of the controller: a single RAID or mixed-mode port is enough to go
        // on.
        bool raidPort = false;
        for (const shared_ptr<Core::Device>& port : findControllerPorts(controller.GetSharedPtr()))
        {
            raidPort = raidPort ||
                       port->attributeEquals(ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_OSTRELARRAY) ||
                       port->attributeEquals(ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_MIXED);
        }
        if (!raidPort)
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_ALL_PORTS_IN_HBA_MODE);
            verdict.setComment("Cannot blink LEDs if all ports are in HBA mode");
            return;
        }
        // Arrays, logical drives and other types are allowed once a RAID-capable port exists; only
        // drives, enclosures and cages are judged by their own port.
        if (!device.attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
            !device.attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) &&
            !device.attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_DRIVE_CAGE))
        {
            return;
        }
        // Without a port association the port mode is unknown, and that refuses too.
        if (!device.HasAssociation(ASSOCIATION_PORT_DEVICE))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN_PORT_MODE);
            verdict.setComment("Cannot determine mode for associated port.");
        }
        else if (onHbaModePort(device))
        {
            verdict.setUnavailable(ATTR_VALUE_UNAVAILABLE_REASON_PORT_IN_HBA_MODE);
            verdict.setComment("Device is connected to HBA mode port");
        }
    }
};

} // namespace

WriteDeviceBlink::WriteDeviceBlink() : Core::DeviceOperation(RunInPasses) {}

std::string WriteDeviceBlink::name() const
{
    return OPERATION_WRITE_DEVICE_BLINK;
}

Core::DeviceOperation::EnAction WriteDeviceBlink::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Capability> WriteDeviceBlink::capability(shared_ptr<Core::Device>)
{
    // The interval class takes a time from 0 to 86400 with default "0"; the concatenate class
    // takes FALSE, the default, or TRUE. Neither marks a current value.
    shared_ptr<Core::Capability> root(new Core::Capability());
    shared_ptr<Core::Capability> interval(new Core::CapabilityClass(
        ATTR_NAME_BLINK_INTERVAL, ATTR_VALUE_INSTANCE_TYPE_TIME, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_OPEN));
    interval->setAttribute(Core::Attribute(ATTR_NAME_MAXIMUM_VALUE, "86400"));
    interval->setAttribute(Core::Attribute(ATTR_NAME_MINIMUM_VALUE, "0"));
    publishCapability(*interval,
                      shared_ptr<Core::Capability>(new Core::CapabilityInstance("0", true, false)));
    publishCapability(*root, interval);
    shared_ptr<Core::Capability> concatenate(new Core::CapabilityClass(
        ATTR_NAME_CONCATENATE, ATTR_VALUE_INSTANCE_TYPE_STRING, ATTR_VALUE_CARDINALITY_SINGLE,
        ATTR_VALUE_ACTION_ABSOLUTE, ATTR_VALUE_INSTANCE_RANGE_CLOSED));
    publishCapability(*concatenate, shared_ptr<Core::Capability>(new Core::CapabilityInstance(
                                        ATTR_VALUE_CONCATENATE_FALSE, true, false)));
    publishCapability(*concatenate, shared_ptr<Core::Capability>(new Core::CapabilityInstance(
                                        ATTR_VALUE_CONCATENATE_TRUE, false, false)));
    publishCapability(*root, concatenate);
    return root;
}

Common::shared_ptr<Core::Filter> WriteDeviceBlink::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteDeviceBlinkFilter());
}

DriveMap WriteDeviceBlink::collectPhysicalDrives(shared_ptr<Core::Device> device, const DriveMap& drives)
{
    // The map is returned unchanged unless the parent controller has a BMIC transport and supports
    // HBA mixed mode.
    const shared_ptr<Core::Device> controller = Core::findParentArrayController(device);
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(controller.get());
    if (!controller || transport == nullptr ||
        !controller->isAttributeTrue(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED))
    {
        return drives;
    }
    // A new map for this controller is filled from the set bits of the given one; bits that are
    // clear are never copied.
    DriveMap collected = PhysicalDriveMap(*transport);
    const bool leaveOut = leavesOutHbaModeDrives(*controller);
    for (std::uint64_t number = 0; number < drives.bitCount(); ++number)
    {
        if (!drives.isSet(number))
        {
            continue;
        }
        if (leaveOut)
        {
            // The drive is looked up below the controller by its device number as decimal text; a
            // number with no matching drive is kept.
            Core::DeviceFinder finder(controller);
            finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
            finder.addCriterion(ATTR_NAME_DEVICE_NUMBER, std::to_string(number));
            const shared_ptr<Core::Device> drive = finder.findFirst(Core::DeviceFinder::MODE_DOWN);
            if (drive && onHbaModePort(*drive))
            {
                continue;
            }
        }
        collected.set(number);
    }
    return collected;
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // Every physical drive below the controller is chosen, except drives on HBA-mode ports when
    // the controller cannot blink them.
    DriveMap drives = PhysicalDriveMap(controller);
    const bool leaveOut = leavesOutHbaModeDrives(controller);
    for (const shared_ptr<Core::Device>& device :
         devicesBelow(controller.GetSharedPtr(), ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
    {
        const auto* drive = dynamic_cast<const Schema::PhysicalDrive*>(device.get());
        // Devices of the drive type that are not PhysicalDrive objects are skipped.
        if (drive != nullptr && !(leaveOut && onHbaModePort(*device)))
        {
            drives.set(drive->GetDeviceNumber());
        }
    }
    if (controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS) ||
        controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TASKEL) ||
        controller.attributeEquals(ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                   ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MANTIRO))
    {
        // For these three firmware families device number 0 is set as well.
        drives.set(0);
    }
    // The controller itself is passed as the transport.
    return blink(result, controller.GetSharedPtr(), controller, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::Array& array)
{
    Core::OperationReturn result;
    // Data and spare drives of the array are merged; this map goes to blink without
    // collectPhysicalDrives, so no drive is left out for its port.
    DriveMap drives = PhysicalDriveMap(array);
    addAll(drives, array.GetDataDriveMap());
    addAll(drives, array.GetSpareDriveMap());
    return blink(result, Core::findParentArrayController(array.GetSharedPtr()), array, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::DriveCage& cage)
{
    Core::OperationReturn result;
    DriveMap drives = PhysicalDriveMap(cage);
    addAll(drives, cage.GetPhysicalDriveMap());
    return blink(result, Core::findParentArrayController(cage.GetSharedPtr()), cage,
                 collectPhysicalDrives(cage.GetSharedPtr(), drives));
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result;
    DriveMap drives = PhysicalDriveMap(logicalDrive);
    const shared_ptr<Core::Device> parent = logicalDrive.GetParent();
    Core::DeviceFinder finder(parent);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY);
    // The array is searched upward from the logical drive's parent; with no parent, found stays
    // null and only the empty map is sent.
    const shared_ptr<Core::Device> found = parent ? finder.findFirst(Core::DeviceFinder::MODE_UP) : parent;
    if (const auto* array = dynamic_cast<const Schema::Array*>(found.get()))
    {
        addAll(drives, array->GetDataDriveMap());
        // Spares are added only when the RAID attribute exists and is not RAID 0; without the
        // attribute only data drives blink.
        if (logicalDrive.hasAttribute(ATTR_NAME_RAID) &&
            !logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_0))
        {
            addAll(drives, array->GetSpareDriveMap());
        }
    }
    return blink(result, Core::findParentArrayController(logicalDrive.GetSharedPtr()), logicalDrive, drives);
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::PhysicalDrive& drive)
{
    Core::OperationReturn result;
    DriveMap drives = PhysicalDriveMap(drive);
    // Even a single drive goes through collectPhysicalDrives, so on a mixed-mode controller
    // without HBA-mode LED support a drive on an HBA-mode port is left out.
    drives.set(drive.GetDeviceNumber());
    return blink(result, Core::findParentArrayController(drive.GetSharedPtr()), drive,
                 collectPhysicalDrives(drive.GetSharedPtr(), drives));
}

Core::OperationReturn WriteDeviceBlink::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    DriveMap drives = PhysicalDriveMap(enclosure);
    // The enclosure's drives are the union of the drive maps of every cage below it.
    for (const shared_ptr<Core::Device>& device :
         devicesBelow(enclosure.GetSharedPtr(), ATTR_VALUE_TYPE_DRIVE_CAGE))
    {
        if (const auto* cage = dynamic_cast<const Schema::DriveCage*>(device.get()))
        {
            addAll(drives, cage->GetPhysicalDriveMap());
        }
    }
    return blink(result, Core::findParentArrayController(enclosure.GetSharedPtr()), enclosure,
                 collectPhysicalDrives(enclosure.GetSharedPtr(), drives));
}

Core::OperationReturn WriteDeviceBlink::blink(Core::OperationReturn& result, shared_ptr<Core::Device>,
                                              Interface::SysMod::BMICDevice& transport,
                                              const DriveMap& drives)
{
    namespace M = Maintenance;
    // A count of seconds of at most a day; text without digits reads as 0.
    const std::int64_t interval = Schema::parseDecimal(getArgumentString(ATTR_NAME_BLINK_INTERVAL));
    // Values outside 0 to 86400 are refused before anything is sent to the controller.
    if (interval < 0 || interval > LongestInterval)
    {
        Core::publishArgumentStatus(ATTR_VALUE_STATUS_ARGUMENT_INVALID, ATTR_NAME_BLINK_INTERVAL, result);
        return result;
    }
    // Only the exact TRUE text turns concatenation on; absent or any other text means a fresh
    // blink set.
    const bool concatenate = hasArgument(ATTR_NAME_CONCATENATE) &&
                             getArgumentString(ATTR_NAME_CONCATENATE) == ATTR_VALUE_CONCATENATE_TRUE;

    SenseControllerCommand<SenseMaintenanceTrait> sense;
    // Both cache flags are set so this sense neither answers from nor fills the command cache, and
    // the buffer edited below comes from this read.
    sense.setNoCacheLookup(true);
    sense.setNoCacheStore(true);
    // A failed send, a non-success status or an empty reply stops here; result already holds the
    // sense's status.
    if (!executeAndReport(sense, transport, result) || !result.isSuccess() || !sense.reply())
    {
        return result;
    }
    // The reply is held in its own buffer, which is edited in place and sent back by the set
    // command.
    Common::copy_ptr<MAINTENANCE_OPERATION> buffer = sense.reply();
    const std::span<std::uint8_t> bytes = buffer.bytes();

    // The flag array: the legacy bytes at 8, or the extended array at the
    // offset the reply holds, which must lie past the fixed structure and
    // inside the reply.
    const std::uint16_t devices = transport.maxPhysicalDevices();
    const bool extended = devices > LegacyPhysicalDevices;
    // The offset is read only when the reply reaches byte 265; a shorter reply gives 0, which
    // cannot pass the extended checks.
    const std::size_t offset =
        bytes.size() >= M::OffsetToExtendedFlags + 2 ? readLe16(bytes, M::OffsetToExtendedFlags) : 0;
    // Example: 256 devices is extended, so count is 256; 64 devices is legacy, count 64, written
    // from byte 8.
    const std::size_t count = extended ? devices : std::min<std::size_t>(devices, M::LegacyFlags);
    // offset <= size is checked before the subtraction, so size - offset cannot wrap. Example: a
    // 1024-byte reply with offset 512 fits up to 512 devices.
    const bool extendedFits =
        offset >= M::FixedSize && offset <= bytes.size() && bytes.size() - offset >= count;
    // Every reply must hold the fixed structure; only the extended layout also needs a valid
    // extended array.
    if (bytes.size() < M::FixedSize || (extended && !extendedFits))
    {
        // No place for the flags that would not overwrite the structure's
        // fixed fields: nothing is written.
        result.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILURE));
        return result;
    }
    const std::span<std::uint8_t> flags = bytes.subspan(extended ? offset : M::Flags, count);

    // Example: an interval of 30 gives 301, 0 gives 1, and 86400 gives 864001, which fits in 32
    // bits.
    const std::uint32_t duration = static_cast<std::uint32_t>(interval) * 10 + 1;
    // Without concatenation the timing restarts and every flag is cleared, so only the chosen
    // drives blink. With concatenation and a nonzero interval the timing restarts but other drives
    // keep their flags; with interval 0 the timing is left alone.
    if (!concatenate)
    {
        writeLe32(bytes, M::Duration, duration);
        writeLe32(bytes, M::Elapsed, 0);
        std::fill(flags.begin(), flags.end(), std::uint8_t{0});
    }
    else if (interval != 0)
    {
        writeLe32(bytes, M::Duration, duration);
        writeLe32(bytes, M::Elapsed, 0);
    }
    // Concatenating with interval 0 clears the blink bit of the chosen drives and sets it for
    // none.
    const bool stop = concatenate && interval == 0;
    // Drive numbers beyond the flag array are ignored; other bits of each flag byte are kept.
    for (std::uint64_t number = 0; number < drives.bitCount() && number < flags.size(); ++number)
    {
        if (drives.isSet(number))
        {
            flags[number] =
                static_cast<std::uint8_t>(stop ? flags[number] & ~M::Blink : flags[number] | M::Blink);
        }
    }

    if (extended)
    {
        // The legacy representation goes back empty.
        std::fill_n(bytes.begin() + M::Flags, M::LegacyFlags, std::uint8_t{0});
    }
    else if (offset != 0 && extendedFits)
    {
        // A legacy controller that also keeps an extended array gets the
        // flags in both places.
        std::copy(flags.begin(), flags.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    // The whole edited buffer is written back, and its status goes into result.
    SetControllerCommand<SetMaintenanceTrait> set(buffer);
    executeAndReport(set, transport, result);
    return result;
}

} // namespace Operations
