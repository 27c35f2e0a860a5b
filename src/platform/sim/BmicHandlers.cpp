// The controller commands of the RAID controllers.
#include "platform/sim/BmicHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/BoxRecords.h"
#include "platform/sim/ControllerActivity.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/DriveStateHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Offsets of the fields the controller fills, by structure.
namespace IdentifyControllerField
{
// Offsets are byte positions in the reply buffer; every multi-byte field is written little-endian
// through the Reply helpers.
constexpr std::size_t ConfiguredLogicalDrives = 0;
constexpr std::size_t RamFirmwareRevision = 5; // 4 characters
constexpr std::size_t RomFirmwareRevision = 9; // 4 characters
constexpr std::size_t DrivePresentMap = 18;    // 32-bit
constexpr std::size_t ExternalDriveMap = 22;   // 32-bit
constexpr std::size_t NonDiskMap = 31;         // 32-bit
constexpr std::size_t BigDrivePresentMap = 54; // 16 bytes
constexpr std::size_t BigExternalDriveMap = 70;
constexpr std::size_t BigNonDiskMap = 86;
constexpr std::size_t MaximumLogicalDevices = 152;
constexpr std::size_t ExtendedLogicalUnitCount = 154; // 16-bit, when the byte count says 255
constexpr std::size_t MaximumPhysicalDevices = 156;
constexpr std::size_t EnclosureCount = 160;
constexpr std::size_t ExpanderCount = 161;
// Bit 0: the second firmware ROM image is active; bit 4: the controller has
// no recovery ROM (and bit 0 means nothing).
constexpr std::size_t ActiveRomStatus = 133;
constexpr std::uint8_t SecondRomImageActive = 0x01;
constexpr std::uint8_t NoRecoveryRom = 0x10;
// Each of these 16-bit fields receives the position of its extended map within the reply;
// placeExtendedMap leaves it zero when the controller needs no extended maps.
constexpr std::size_t OffsetToExtendedDrivePresentMap = 162;
constexpr std::size_t OffsetToExtendedExternalDriveMap = 164;
constexpr std::size_t OffsetToExtendedNonDiskMap = 166;
constexpr std::size_t YetMoreControllerFlags = 184;
constexpr std::size_t PciSlot = 189;
constexpr std::size_t VendorId = 200;  // 8 characters
constexpr std::size_t ProductId = 208; // 16 characters
// Receives the constant FixedLength, whereas Sense Bus Parameters writes its reply's default size
// into its own fixed-length field.
constexpr std::size_t FixedStructureLength = 240;
constexpr std::size_t EvenMoreControllerFlags = 268;
constexpr std::size_t PciDeviceId = 365;
constexpr std::size_t PciVendorId = 367;
constexpr std::size_t PciSubsystemDeviceId = 369;
constexpr std::size_t PciSubsystemVendorId = 371;
constexpr std::size_t ExtendedPciSlot = 453;
// The fixed part the controller fills: up to and including the extended slot.
constexpr std::uint32_t FixedLength = 455;

// identifyController writes each of the two 32-bit flag words with only its one bit set, before
// applyControllerState runs on the finished bytes.
constexpr std::uint32_t HasEvenMoreControllerFlags = 1u << 20;
constexpr std::uint32_t HasFeaturePages = 1u << 31;
} // namespace IdentifyControllerField

namespace PhysicalDriveField
{
constexpr std::size_t ScsiBus = 0;
constexpr std::size_t ScsiId = 1;
constexpr std::size_t LogicalBlockSize = 2; // 16-bit
constexpr std::size_t TotalBlocks = 4;      // 32-bit
constexpr std::size_t DriveModel = 12;      // 40 characters: vendor 8, product 16
constexpr std::size_t DriveSerialNumber = 52;
constexpr std::size_t DriveFirmwareRevision = 92; // 8 characters
constexpr std::size_t PhysicalPort = 112;         // 2 characters
constexpr std::size_t PhysicalBox = 114;
constexpr std::size_t PhysicalBay = 115;
constexpr std::size_t Rpm = 116; // 32-bit
constexpr std::size_t BigTotalBlockCount = 122;
constexpr std::size_t Wwid = 142; // 20 bytes, the first 8 used
constexpr std::size_t PhyCount = 194;
// Both phy tables are indexed by the same phy number: the type byte sits at 196 + phy and the
// device index at 708 + 2 × phy, so phy 255 ends at byte 1219, inside the 3072-byte reply.
constexpr std::size_t PhyConnectedDeviceType = 196;   // 256 bytes
constexpr std::size_t PhyToAttachedDeviceIndex = 708; // 256 16-bit words
// Caps the phy count, so a device with more phys or paths reports only the first 256.
constexpr std::size_t MaxPhys = 256;
// Every phy's type byte is set to this first, so a phy that no path reaches reports nothing
// attached.
constexpr std::uint8_t NothingAttached = 0xFF;
} // namespace PhysicalDriveField

namespace SenseBusField
{
constexpr std::size_t PeripheralType = 0;
constexpr std::size_t Versions = 2;
constexpr std::size_t AdditionalLength = 4;
constexpr std::size_t VendorId = 8;         // 8 characters, blank-padded
constexpr std::size_t ProductId = 16;       // 16 characters, blank-padded
constexpr std::size_t ProductRevision = 32; // 4 characters, blank-padded
// Set to 1 only when an enclosure occupies the requested box; an empty record leaves it zero.
constexpr std::size_t InquiryValid = 36;
constexpr std::size_t InstalledDriveMap = 37; // 32-bit
constexpr std::size_t PhysicalBox = 105;
constexpr std::size_t ConnectionFlags = 128; // 16-bit; bit 0 external box
constexpr std::size_t BusMap = 200;          // 32-bit
constexpr std::size_t PhysicalPort = 214;    // 2 characters
constexpr std::size_t BigInstalledDriveMap = 216;
constexpr std::size_t BigBusMap = 232;
constexpr std::size_t BayCount = 266;
constexpr std::size_t ExpanderCount = 267;
constexpr std::size_t ChassisSerialNumber = 268;   // 40 characters
constexpr std::size_t ExpanderDeviceNumbers = 373; // 16 words
constexpr std::size_t OffsetToExtendedInstalledDriveMap = 405;
constexpr std::size_t OffsetToExtendedBusMap = 407;
constexpr std::size_t MaximumPhysicalDevices = 418;
constexpr std::size_t FixedStructureLength = 482;
// At most 16 expander device numbers fit, so the expanders of any further modules are dropped.
constexpr std::size_t MaxDevices = 16;
constexpr std::uint8_t EnclosureServicesDevice = 0x0D;
constexpr std::uint8_t Spc4 = 0x06;
constexpr std::uint16_t ExternalBox = 0x0001;
} // namespace SenseBusField

namespace SubsystemField
{
constexpr std::size_t ControllerSlotNumber = 0;
constexpr std::size_t ChassisSerialNumber = 4;     // 32 characters
constexpr std::size_t ControllerSerialNumber = 44; // 32 characters
constexpr std::size_t InternalPortCount = 492;
constexpr std::size_t ExternalPortCount = 493;
// Internal and external ports are counted separately, each side filling its own table of up to
// MaxPorts records in the order the adapter lists its ports.
constexpr std::size_t InternalPortInfo = 496; // 8 records of 12 bytes
constexpr std::size_t ExternalPortInfo = 592;
constexpr std::size_t PortInfoSize = 12; // 64-bit phy map, 2-character name
constexpr std::size_t PortInfoName = 8;
constexpr std::size_t ProductId = 688;                  // 16 characters
constexpr std::size_t AdditionalInternalPortInfo = 708; // 8 records of 32 bytes
constexpr std::size_t AdditionalExternalPortInfo = 964;
constexpr std::size_t AdditionalPortInfoSize = 32; // SAS address 8, connection number
constexpr std::size_t AdditionalPortConnectionNumber = 8;
constexpr std::size_t LongConnectorNameInternal = 1584; // 8 entries of 8 characters
constexpr std::size_t LongConnectorNameExternal = 1648;
constexpr std::size_t MaxPorts = 8;
} // namespace SubsystemField

// A reply under construction: the controller's structure, written at the
// offsets of its fields. Every write stays inside the reply.
class Reply
{
public:
    // The buffer starts zero-filled, so every field a handler never writes reads as zero.
    explicit Reply(std::size_t size) : m_bytes(size, 0) {}

    void u8(std::size_t offset, std::uint8_t value) { Io::writeU8(m_bytes, offset, value); }
    void le16(std::size_t offset, std::uint16_t value) { Io::writeLe16(m_bytes, offset, value); }
    void le32(std::size_t offset, std::uint32_t value) { Io::writeLe32(m_bytes, offset, value); }
    void le64(std::size_t offset, std::uint64_t value) { Io::writeLe64(m_bytes, offset, value); }
    void bytes(std::size_t offset, std::span<const std::uint8_t> value)
    {
        Io::writeBytes(m_bytes, offset, value);
    }
    // A text field, cut to its size and zero-filled.
    void text(std::size_t offset, std::size_t size, std::string_view value)
    {
        Io::writeText(m_bytes, offset, size, value);
    }
    // A text field, cut to its size and blank-padded.
    void paddedText(std::size_t offset, std::size_t size, std::string_view value)
    {
        // Example: "AB" with size 4 becomes "AB" followed by two blanks; a 10-character value with
        // size 8 keeps its first 8 characters.
        std::string padded(value.substr(0, std::min(value.size(), size)));
        padded.resize(size, ' ');
        Io::writeText(m_bytes, offset, size, padded);
    }
    // Sets bit n of a map of `size` bytes at the offset; a number beyond the
    // map is left out.
    void bit(std::size_t offset, std::size_t size, std::size_t n)
    {
        // Example: n = 9 sets bit 1 of byte 1; n = 130 with size 16 would need byte 16, outside
        // the 16-byte map, so nothing is written. With size 4, numbers from 32 up are dropped.
        if (n / 8 < size)
        {
            // Read, OR, write back, so bits already set in the same byte survive.
            Io::writeU8(m_bytes, offset + n / 8,
                        static_cast<std::uint8_t>(Io::readU8(m_bytes, offset + n / 8) | (1u << (n % 8))));
        }
    }

    std::size_t size() const { return m_bytes.size(); }
    // Moves the buffer out, so each handler calls it once, after its last write.
    Bytes take() { return std::move(m_bytes); }

private:
    Bytes m_bytes;
};

// Bytes needed for a bitmap of `devices` bits, rounded up: 128 devices take 16 bytes, 129 take 17,
// 0 take 0.
std::size_t mapBytes(std::uint16_t devices)
{
    return (static_cast<std::size_t>(devices) + 7) / 8;
}

// A port name ending in E or e is external, so "1E" is external and "2I" is not; an empty name
// counts as internal.
bool isExternalPort(std::string_view port)
{
    return !port.empty() && (port.back() == 'E' || port.back() == 'e');
}

// Tape drives count as physical drives for the drive maps and the block fields; other non-logical
// kinds, such as expanders, do not.
bool isPhysicalDrive(const Target& target)
{
    return target.kind == DeviceKind::Drive || target.kind == DeviceKind::TapeDrive;
}

// A drive map in its three forms: 32-bit, 16 bytes, and the extended map
// past the default part when the controller has more than 128 devices.
struct DriveMapPlace
{
    std::size_t word;
    std::size_t big;
    std::size_t offsetField;
    // Filled from ExtendedMaps::at, which gives 0 when the controller needs no extended maps.
    std::size_t extended; // 0: no extended map
};

// Where a reply's extended drive maps go: one after the other past its
// default part, when the controller has more physical devices than the
// fixed-size maps hold.
struct ExtendedMaps
{
    // Extended maps exist only when maxPhysicalDevices exceeds 128, and each is sized for all of
    // them. Example: 256 devices, base 1024, count 3 give 32-byte maps at 1024, 1056 and 1088, and
    // a 1120-byte reply.
    ExtendedMaps(const Adapter& adapter, std::size_t base, std::size_t count)
        : used(adapter.maxPhysicalDevices > Bmic::LegacyPhysicalDevices),
          mapSize(mapBytes(adapter.maxPhysicalDevices)), base(base), count(count)
    {
    }

    std::size_t replySize() const { return base + (used ? count * mapSize : 0); }
    // Offset of map i; 0 when there are none.
    std::size_t at(std::size_t i) const { return used ? base + i * mapSize : 0; }

    bool used;
    std::size_t mapSize;
    std::size_t base;
    std::size_t count;
};

// A number goes into every form that can hold it: 0–31 into the word, 0–127 into the 16-byte map,
// and any number the extended map has room for; Reply::bit drops the rest.
void setDrive(Reply& reply, const DriveMapPlace& place, std::size_t extendedSize, std::uint16_t number)
{
    reply.bit(place.word, 4, number);
    reply.bit(place.big, 16, number);
    if (place.extended != 0)
    {
        reply.bit(place.extended, extendedSize, number);
    }
}

// Writes the extended map's position into its offset field; with no extended map the field keeps
// its zero.
void placeExtendedMap(Reply& reply, const DriveMapPlace& place)
{
    if (place.extended != 0)
    {
        reply.le16(place.offsetField, static_cast<std::uint16_t>(place.extended));
    }
}

// Counts the adapter's logical drives and expanders. Marks each physical drive below
// maxPhysicalDevices in the present map, and also in the external map when its port is external
// and in the non-disk map when nonDisk() holds. Then it fills the identity and limit fields and
// hands the finished bytes to applyControllerState.
CdbResult identifyController(const BmicCall& call)
{
    namespace F = IdentifyControllerField;
    const Machine& machine = call.cdb.machine;
    const Adapter& adapter = call.cdb.adapter;
    // Three extended maps: present, external and non-disk, in that order, matching maps.at(0),
    // at(1) and at(2) below.
    const ExtendedMaps maps(adapter, Bmic::IdentifyControllerSize, 3);
    const std::size_t mapSize = maps.mapSize;
    Reply reply(maps.replySize());

    const DriveMapPlace present{F::DrivePresentMap, F::BigDrivePresentMap, F::OffsetToExtendedDrivePresentMap,
                                maps.at(0)};
    const DriveMapPlace external{F::ExternalDriveMap, F::BigExternalDriveMap,
                                 F::OffsetToExtendedExternalDriveMap, maps.at(1)};
    const DriveMapPlace nonDisk{F::NonDiskMap, F::BigNonDiskMap, F::OffsetToExtendedNonDiskMap, maps.at(2)};
    // The offset fields depend only on the adapter's limits, so they are written before any drive
    // is looked at.
    for (const DriveMapPlace* place : {&present, &external, &nonDisk})
    {
        placeExtendedMap(reply, *place);
    }

    unsigned logicalDrives = 0;
    unsigned expanders = 0;
    for (const Target* target : machine.targetsOf(adapter))
    {
        if (target->kind == DeviceKind::LogicalDrive)
        {
            ++logicalDrives;
        }
        if (target->kind == DeviceKind::Expander)
        {
            ++expanders;
        }
        // Logical drives and expanders are counted above this check, before it can skip them.
        // Numbers at or past the limit are left out of every map, so no bit falls past the end of
        // the extended map.
        if (!isPhysicalDrive(*target) || target->deviceIndex >= adapter.maxPhysicalDevices)
        {
            continue;
        }
        setDrive(reply, present, mapSize, target->deviceIndex);
        if (isExternalPort(target->locationPort))
        {
            setDrive(reply, external, mapSize, target->deviceIndex);
        }
        if (target->nonDisk())
        {
            setDrive(reply, nonDisk, mapSize, target->deviceIndex);
        }
    }

    const std::string revision = machine.revision(adapter);
    // The byte count saturates at 255 while the 16-bit count carries up to 65535: 300 logical
    // drives give 255 and 300.
    reply.u8(F::ConfiguredLogicalDrives, static_cast<std::uint8_t>(std::min(logicalDrives, 0xFFu)));
    reply.le16(F::ExtendedLogicalUnitCount, static_cast<std::uint16_t>(std::min(logicalDrives, 0xFFFFu)));
    // Both the RAM and ROM revisions get the same text, cut to 4 characters.
    reply.text(F::RamFirmwareRevision, 4, revision);
    reply.text(F::RomFirmwareRevision, 4, revision);
    reply.le16(F::MaximumLogicalDevices, adapter.maxLogicalDevices);
    reply.le16(F::MaximumPhysicalDevices, adapter.maxPhysicalDevices);
    reply.u8(F::EnclosureCount,
             static_cast<std::uint8_t>(std::min<std::size_t>(machine.enclosuresOf(adapter).size(), 0xFF)));
    reply.u8(F::ExpanderCount, static_cast<std::uint8_t>(std::min(expanders, 0xFFu)));
    // Without a recovery ROM only the no-recovery bit is set. Otherwise bit 0 is set when
    // ControllerActivity reports image 1 as active, and any other image gives 0.
    reply.u8(F::ActiveRomStatus, !adapter.recoveryRom ? F::NoRecoveryRom
                                 : machine.controllerActivity().activeRomImage(adapter.id) == 1
                                     ? F::SecondRomImageActive
                                     : 0);
    reply.le32(F::YetMoreControllerFlags, F::HasEvenMoreControllerFlags);
    // Slot 0 reports 0xFF and other slots are capped at 0xFE, so slot 300 reports 0xFE here while
    // the extended slot below keeps 300.
    reply.u8(F::PciSlot, adapter.slot == 0 ? 0xFF : static_cast<std::uint8_t>(std::min(adapter.slot, 0xFEu)));
    // The reply's own size, so the length grows with the extended maps: 1024 without them, 1120
    // for 256 devices.
    reply.le32(Bmic::IdentifyControllerTotalLength, static_cast<std::uint32_t>(reply.size()));
    reply.text(F::VendorId, 8, adapter.vendor);
    reply.text(F::ProductId, 16, adapter.product);
    reply.le32(F::FixedStructureLength, F::FixedLength);
    reply.le32(F::EvenMoreControllerFlags, F::HasFeaturePages);
    reply.le16(F::PciDeviceId, adapter.pciDevice);
    reply.le16(F::PciVendorId, adapter.pciVendor);
    reply.le16(F::PciSubsystemDeviceId, adapter.subsystemId);
    reply.le16(F::PciSubsystemVendorId, adapter.subsystemVendor);
    reply.le16(F::ExtendedPciSlot,
               adapter.slot == 0 ? 0xFFFF : static_cast<std::uint16_t>(std::min(adapter.slot, 0xFFFEu)));
    Bytes bytes = reply.take();
    // Runs on the finished bytes after every field above is written, so any field it writes
    // replaces the value set here.
    applyControllerState(adapter, bytes);
    return CdbResult::good(std::move(bytes));
}

// The byte placed in a phy's connected-device-type slot: expanders and enclosure processors have
// codes of their own, and every other kind reports 1.
std::uint8_t attachedDeviceType(const Target& target)
{
    switch (target.kind)
    {
    case DeviceKind::Expander:
        return 5;
    case DeviceKind::Sep:
        return 6;
    default:
        return 1;
    }
}

// Looks the device up by number among the adapter's targets. An unknown number answers invalid
// field, and a drive whose persona sets identifyFails answers the hardware-error check condition
// before any reply is built.
CdbResult identifyPhysicalDrive(const BmicCall& call)
{
    namespace F = PhysicalDriveField;
    const Machine& machine = call.cdb.machine;
    const Adapter& adapter = call.cdb.adapter;
    const Target* device =
        Bmic::physicalDevice(machine, adapter, Bmic::driveNumber(call.index, call.extension));
    if (!device)
    {
        return CdbResult::invalidField();
    }
    if (device->kind == DeviceKind::Drive && device->persona.identifyFails)
    {
        return CdbResult::checkCondition(0x04, 0x44, 0x00); // hardware error, internal target failure
    }
    Reply reply(Bmic::IdentifyPhysicalDriveSize);
    // Bus and id split the 16-bit device index into its high and low bytes: index 0x0105 gives bus
    // 1 and id 5.
    reply.u8(F::ScsiBus, static_cast<std::uint8_t>(device->deviceIndex >> 8));
    reply.u8(F::ScsiId, static_cast<std::uint8_t>(device->deviceIndex));
    if (isPhysicalDrive(*device))
    {
        // The block size saturates at 0xFFFF and the 32-bit block count at 0xFFFFFFFF; the 64-bit
        // count holds the full value. Devices that are not physical drives leave all four fields
        // zero.
        reply.le16(F::LogicalBlockSize, static_cast<std::uint16_t>(std::min(device->blockSize, 0xFFFFu)));
        reply.le32(F::TotalBlocks,
                   static_cast<std::uint32_t>(std::min<std::uint64_t>(device->blockCount, 0xFFFFFFFF)));
        reply.le64(F::BigTotalBlockCount, device->blockCount);
        // Tape drives report an rpm of 0; only a Drive takes its persona's rpm.
        reply.le32(F::Rpm, device->kind == DeviceKind::Drive ? device->persona.rpm : 0);
    }
    // Model: vendor (8) and product (16). An expander reports its product
    // where drives report their serial number.
    reply.paddedText(F::DriveModel, 8, device->vendor);
    reply.paddedText(F::DriveModel + 8, 16, device->product);
    reply.text(F::DriveSerialNumber, 40,
               device->kind == DeviceKind::Expander ? device->product : device->serial);
    reply.text(F::DriveFirmwareRevision, 8, machine.revision(*device));
    reply.text(F::PhysicalPort, 2, device->locationPort);
    reply.u8(F::PhysicalBox, device->box);
    reply.u8(F::PhysicalBay, device->bay);
    // A device with an all-zero wwid reports the SAS address of its first path instead; with no
    // paths, the zero wwid is written as it is.
    const Address8& wwid =
        isZero(device->wwid) && !device->paths.empty() ? device->paths.front().sasAddress : device->wwid;
    reply.bytes(F::Wwid, wwid);

    // Phys: an expander's phys lead to the devices that hang on them; a
    // drive's phys (one per path) to the expander of the path.
    std::size_t phys = 0;
    for (std::size_t i = 0; i < F::MaxPhys; ++i)
    {
        reply.u8(F::PhyConnectedDeviceType + i, F::NothingAttached);
    }
    // Every path, on any target of the adapter, that names this expander, is not a virtual phy and
    // uses a phy below the count fills that phy's slot; a later path to the same phy overwrites an
    // earlier one.
    if (device->kind == DeviceKind::Expander)
    {
        phys = std::min<std::size_t>(device->phyCount, F::MaxPhys);
        for (const Target* other : machine.targetsOf(adapter))
        {
            for (const TargetPath& path : other->paths)
            {
                if (path.expander == device->id && !path.virtualPhy && path.expanderPhy < phys)
                {
                    reply.u8(F::PhyConnectedDeviceType + path.expanderPhy, attachedDeviceType(*other));
                    reply.le16(F::PhyToAttachedDeviceIndex + 2 * path.expanderPhy, other->deviceIndex);
                }
            }
        }
    }
    else
    {
        // Slot i describes the expander of path i. A path whose expander id names no target keeps
        // the nothing-attached byte and a zero index.
        phys = std::min<std::size_t>(device->paths.size(), F::MaxPhys);
        for (std::size_t i = 0; i < phys; ++i)
        {
            const Target* expander = machine.target(device->paths[i].expander);
            if (expander)
            {
                reply.u8(F::PhyConnectedDeviceType + i, attachedDeviceType(*expander));
                reply.le16(F::PhyToAttachedDeviceIndex + 2 * i, expander->deviceIndex);
            }
        }
    }
    // Reports the capped phy or path count, however many of those slots were actually filled.
    reply.le16(F::PhyCount, static_cast<std::uint16_t>(phys));

    Bytes bytes = reply.take();
    // Runs after the fields above, on the finished bytes. Drive state is added only for
    // DeviceKind::Drive, not for tape drives or expanders.
    writeDevicePaths(bytes, machine, adapter, *device);
    if (device->kind == DeviceKind::Drive)
    {
        writeDriveState(bytes, machine, adapter, *device);
    }
    return CdbResult::good(std::move(bytes));
}

CdbResult senseBusParameters(const BmicCall& call)
{
    namespace F = SenseBusField;
    const Machine& machine = call.cdb.machine;
    const Adapter& adapter = call.cdb.adapter;
    // Two extended maps, installed and bus, matching maps.at(0) and at(1).
    const ExtendedMaps maps(adapter, Bmic::SenseBusParametersSize, 2);
    const std::size_t mapSize = maps.mapSize;
    Reply reply(maps.replySize());
    reply.le32(Bmic::SenseBusParametersTotalLength, static_cast<std::uint32_t>(reply.size()));
    // The fixed-length field gets the default reply size (maps.base), while the total length above
    // also counts the extended maps.
    reply.le32(F::FixedStructureLength, static_cast<std::uint32_t>(maps.base));
    reply.le16(F::MaximumPhysicalDevices, adapter.maxPhysicalDevices);

    const DriveMapPlace installed{F::InstalledDriveMap, F::BigInstalledDriveMap,
                                  F::OffsetToExtendedInstalledDriveMap, maps.at(0)};
    const DriveMapPlace bus{F::BusMap, F::BigBusMap, F::OffsetToExtendedBusMap, maps.at(1)};
    placeExtendedMap(reply, installed);
    placeExtendedMap(reply, bus);

    // The box index is the low byte of the request's index; the selector
    // above it is not looked at. A box nobody occupies answers an empty
    // record.
    const auto box = static_cast<std::uint8_t>(call.index & 0xFF);
    const Enclosure* enclosure = nullptr;
    // When several enclosures share the box index, the first one listed answers.
    for (const Enclosure* candidate : machine.enclosuresOf(adapter))
    {
        if (candidate->boxIndex == box)
        {
            enclosure = candidate;
            break;
        }
    }
    // An unoccupied box still returns the lengths, the device limit and the extended-map offsets
    // written above; every other field stays zero.
    if (!enclosure)
    {
        return CdbResult::good(reply.take());
    }

    // The revision comes from the first module's enclosure processor; with no modules, or an id
    // that names no target, the revision field is all blanks.
    const Target* firstSep = enclosure->modules.empty() ? nullptr : machine.target(enclosure->modules[0].sep);
    reply.u8(F::PeripheralType, F::EnclosureServicesDevice);
    reply.u8(F::Versions, F::Spc4);
    reply.u8(F::AdditionalLength, 31);
    reply.paddedText(F::VendorId, 8, enclosure->vendor);
    reply.paddedText(F::ProductId, 16, enclosure->product);
    reply.paddedText(F::ProductRevision, 4, firstSep ? machine.revision(*firstSep) : "");
    reply.u8(F::InquiryValid, 1);
    reply.u8(F::PhysicalBox, enclosure->box);
    reply.le16(F::ConnectionFlags, isExternalPort(enclosure->locationPort) ? F::ExternalBox : 0);
    reply.text(F::PhysicalPort, 2, enclosure->locationPort);
    reply.u8(F::BayCount, enclosure->bays);
    reply.text(F::ChassisSerialNumber, 40, enclosure->serial);

    // Each drive of the enclosure goes into both the installed and the bus maps; ids that name no
    // target and numbers at or past the limit are skipped.
    for (const std::string& id : enclosure->drives)
    {
        const Target* drive = machine.target(id);
        if (drive && drive->deviceIndex < adapter.maxPhysicalDevices)
        {
            setDrive(reply, installed, mapSize, drive->deviceIndex);
            setDrive(reply, bus, mapSize, drive->deviceIndex);
        }
    }

    std::size_t expanders = 0;
    for (const EnclosureModule& module : enclosure->modules)
    {
        // Only modules whose expander id names a target take a slot, and the count stops at 16;
        // ExpanderCount then reports how many numbers were written.
        if (const Target* expander = machine.target(module.expander); expander && expanders < F::MaxDevices)
        {
            reply.le16(F::ExpanderDeviceNumbers + 2 * expanders, expander->deviceIndex);
            ++expanders;
        }
    }
    reply.u8(F::ExpanderCount, static_cast<std::uint8_t>(expanders));
    Bytes bytes = reply.take();
    // writeBoxRecord works on the finished bytes, after every field above is set.
    writeBoxRecord(bytes, machine, adapter, *enclosure);
    return CdbResult::good(std::move(bytes));
}

// A 64-bit map of the port's phys; phy numbers of 64 and up cannot fit and are dropped. Example:
// phys 0–3 give 0xF.
std::uint64_t phyMap(const AdapterPort& port)
{
    std::uint64_t map = 0;
    for (std::uint8_t phy : port.phys)
    {
        if (phy < 64)
        {
            map |= std::uint64_t{1} << phy;
        }
    }
    return map;
}

CdbResult senseSubsystemInformation(const BmicCall& call)
{
    namespace F = SubsystemField;
    const Adapter& adapter = call.cdb.adapter;
    Reply reply(Bmic::SenseSubsystemInformationSize);
    // The slot is capped at 255, and unlike identifyController, slot 0 is reported as 0 here.
    reply.u8(F::ControllerSlotNumber, static_cast<std::uint8_t>(std::min(adapter.slot, 0xFFu)));
    reply.text(F::ChassisSerialNumber, 32, "");
    reply.text(F::ControllerSerialNumber, 32, adapter.serial);
    reply.text(F::ProductId, 16, adapter.product);
    reply.le32(Bmic::SenseSubsystemInformationTotalLength, static_cast<std::uint32_t>(reply.size()));

    std::size_t internal = 0;
    std::size_t external = 0;
    for (std::size_t i = 0; i < adapter.ports.size(); ++i)
    {
        const AdapterPort& port = adapter.ports[i];
        const bool isExternal = isExternalPort(port.name);
        // A reference to the matching side's counter, so the single increment at the loop's end
        // advances the right table.
        std::size_t& count = isExternal ? external : internal;
        // Ports past the eighth on a side are skipped. The connection number still uses i, the
        // port's position in adapter.ports, so the ports after them keep their true positions.
        if (count >= F::MaxPorts)
        {
            continue;
        }
        const std::size_t info =
            (isExternal ? F::ExternalPortInfo : F::InternalPortInfo) + count * F::PortInfoSize;
        reply.le64(info, phyMap(port));
        reply.text(info + F::PortInfoName, 2, port.name);
        const std::size_t additional =
            (isExternal ? F::AdditionalExternalPortInfo : F::AdditionalInternalPortInfo) +
            count * F::AdditionalPortInfoSize;
        // Every port reports the adapter's own SAS address.
        reply.bytes(additional, adapter.sasAddress);
        reply.u8(additional + F::AdditionalPortConnectionNumber, static_cast<std::uint8_t>(i));
        // Each side's long connector names are 8-character entries indexed by the same per-side
        // count as the port records.
        reply.text((isExternal ? F::LongConnectorNameExternal : F::LongConnectorNameInternal) + 8 * count, 8,
                   port.name);
        ++count;
    }
    reply.u8(F::InternalPortCount, static_cast<std::uint8_t>(internal));
    reply.u8(F::ExternalPortCount, static_cast<std::uint8_t>(external));
    return CdbResult::good(reply.take());
}

// Builds the handler for the pause or the resume opcode. The flag is captured by copy, and the
// ControllerActivity of the call's machine does the work.
BmicHandler backgroundActivity(bool pause)
{
    return [pause](const BmicCall& call)
    {
        ControllerActivity& activity = call.cdb.machine.controllerActivity();
        return pause ? activity.pauseBackgroundActivity(call) : activity.resumeBackgroundActivity(call);
    };
}

} // namespace

namespace Bmic
{

// Passes firstTarget a filter that rejects logical drives, so any other kind, expanders and
// enclosure processors included, can answer the number.
Target* physicalDevice(const Machine& machine, const Adapter& adapter, std::uint16_t number)
{
    return machine.firstTarget(adapter, number,
                               [](const Target& target) { return target.kind != DeviceKind::LogicalDrive; });
}

// Example: index 0x05000000 with extension 0x01 gives 0x0105; the low 24 bits of the index play no
// part.
std::uint16_t driveNumber(std::uint32_t index, std::uint8_t extension)
{
    return static_cast<std::uint16_t>((index >> 24) | (static_cast<std::uint16_t>(extension) << 8));
}

// Builds the answer through CdbResult::checkCondition, so the fault carries the same status and
// sense bytes as a handler's own check condition.
Fault checkCondition(const std::string& controller, std::optional<std::uint8_t> opcode, std::uint8_t senseKey,
                     std::uint8_t asc, std::uint8_t ascq, int count)
{
    Fault fault;
    fault.type = FaultType::ScsiStatus;
    fault.device = controller;
    fault.request = RequestKind::Bmic;
    fault.opcode = opcode;
    fault.count = count;
    const CdbResult answer = CdbResult::checkCondition(senseKey, asc, ascq);
    fault.scsiStatus = answer.scsiStatus;
    fault.sense = answer.sense;
    return fault;
}

Fault unitAttention(const std::string& controller, std::optional<std::uint8_t> opcode, int count)
{
    return checkCondition(controller, opcode, 0x06, 0x29, 0x00, count);
}

Fault notReady(const std::string& controller, std::optional<std::uint8_t> opcode, int count)
{
    return checkCondition(controller, opcode, 0x02, 0x04, 0x01, count);
}

} // namespace Bmic

// Each opcode is tied to one handler for the RAID controller kind; pause and resume share
// backgroundActivity with opposite flags.
void installBmicHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Bmic::IdentifyController, identifyController);
    table.addBmic(Controller, Bmic::IdentifyPhysicalDrive, identifyPhysicalDrive);
    table.addBmic(Controller, Bmic::SenseBusParameters, senseBusParameters);
    table.addBmic(Controller, Bmic::SenseSubsystemInformation, senseSubsystemInformation);
    table.addBmic(Controller, Bmic::PauseBackgroundActivity, backgroundActivity(true));
    table.addBmic(Controller, Bmic::ResumeBackgroundActivity, backgroundActivity(false));
}

} // namespace Platform::Sim
