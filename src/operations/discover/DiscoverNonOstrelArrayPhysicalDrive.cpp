/*
 * Finds the physical drives that are not behind an array controller, below host bus adapters and
 * storage enclosures, by sending SCSI, ATA or NVMe identify commands straight to each drive. For
 * an adapter that is not CSMI, createDrivesForAdapter takes the operating system's disk list and
 * picks a path by each disk's bus type. For a CSMI adapter, the physical device address map gives
 * the drives. Drives whose parent expander has an enclosure processor are skipped there and
 * reached through the enclosure visit instead. createScsiDrive reads identity and capacity, and
 * createNvmeDrive reuses it after its own identify. publishDrive gives a drive that has no
 * identifier a key built from its path.
 */
#include "operations/discover/DiscoverNonOstrelArrayPhysicalDrive.h"

#include "commands/ATACommands.h"
#include "commands/InquiryCommands.h"
#include "commands/NVMECommands.h"
#include "commands/PhysicalDeviceAddressMap.h"
#include "commands/ReadCommands.h"
#include "commands/SCSIModeSense.h"
#include "commands/VPDPage83.h"
#include "common/TextUtil.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/CsmiDeviceKey.h"
#include "operations/discover/DiscoverNonOstrelArrayPhysicalDriveFilter.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/NonArrayDriveFields.h"
#include "platform/StorageIoRecords.h"
#include "schema/DriveCapacity.h"
#include "schema/HostBusAdapter.h"
#include "schema/NonOstrelArrayPhysicalDrive.h"
#include "schema/StorageEnclosure.h"
#include "sysmod/CommandCache.h"
#include "sysmod/FixedFieldText.h"
#include "sysmod/SysModDeviceRecord.h"

#include <algorithm>
#include <array>
#include <set>

namespace Operations
{

namespace
{

namespace Io = Platform::StorageIo;
using Interface::SysMod::SysModDeviceRecord;
using Interface::SysMod::ChildKind::Expander;
using Interface::SysMod::ChildKind::PhysicalDrive;
using Interface::SysMod::ChildKind::Sep;

// The command timeout that prepare sets on every command in this file.
constexpr std::uint32_t ScsiTimeoutSeconds = 15;
constexpr std::size_t InquirySize = 96;
constexpr std::uint8_t DirectAccessBlockDevice = 0;
// In standard SCSI inquiry data, bytes 8 to 31 hold the vendor and product identification, read
// here together as the model. Bytes 32 to 35 hold the revision.
constexpr std::size_t InquiryModel = 8;
constexpr std::size_t InquiryModelSize = 24;
constexpr std::size_t InquiryRevision = 32;
constexpr std::size_t InquiryRevisionSize = 4;

// On the supported pages page, bytes 2 and 3 give the list length and the page codes start at byte
// 4. On the serial number page, byte 3 gives the length and the serial starts at byte 4.
constexpr std::uint8_t SupportedPagesPage = 0x00;
constexpr std::size_t SupportedPagesSize = 96;
constexpr std::size_t SupportedPagesFirst = 4;
constexpr std::uint8_t SerialNumberPage = 0x80;
constexpr std::uint8_t IdentificationPage = 0x83;
constexpr std::uint8_t AtaInformationPage = 0x89;
constexpr std::uint8_t CharacteristicsPage = 0xB1;
constexpr std::size_t CharacteristicsSize = 64;
// Page B1 holds the medium rotation rate, big-endian, at bytes 4 and 5.
constexpr std::size_t RotationRateOffset = 4;
constexpr std::size_t SerialLength = 3;
constexpr std::size_t SerialFirst = 4;

constexpr std::uint8_t RigidDiskGeometryPage = 0x04;
constexpr std::size_t ModeSenseSize = 32;
// The page is expected at byte 8 of the reply, with its code in the low 6 bits. Byte 28 is page
// byte 20, the rotation rate of page 4. A value of 1 means a non-rotating medium.
constexpr std::size_t ModePageCode = 8;
constexpr std::uint8_t PageCodeMask = 0x3F;
constexpr std::size_t ModeRotationRate = 28;
constexpr std::uint16_t NonRotating = 1;

// READ CAPACITY (10) reports this last address when the capacity does not fit in 32 bits. READ
// CAPACITY (16) is then sent.
constexpr std::uint32_t LastAddressTooLarge = 0xFFFFFFFF;
constexpr std::uint32_t DefaultBlockSize = 512;
// A drive with 4096-byte blocks gets this suffix on its interface value.
constexpr std::uint32_t LargeBlock = 4096;
constexpr char LargeBlockSuffix[] = "_4K";

template <class Command>
void prepare(Command& command)
{
    // Every command skips the cache look-up, so each discovery asks the drive itself.
    command.setNoCacheLookup(true);
    command.setTimeout(ScsiTimeoutSeconds);
}

// The pages a drive lists on its supported pages page.
struct SupportedPages
{
    bool serialNumber = false;
    bool identification = false;
    bool ataInformation = false;
    bool characteristics = false;
};

SupportedPages supportedPages(std::span<const std::uint8_t> page)
{
    SupportedPages pages;
    // The count is clamped to the reply buffer. With a 96-byte buffer, a stated length of 10 reads
    // 10 codes, and a stated length of 200 reads only 92.
    const std::size_t listed =
        std::min<std::size_t>(Io::readBe16(page, 2), page.size() - SupportedPagesFirst);
    for (std::size_t i = 0; i < listed; ++i)
    {
        switch (page[SupportedPagesFirst + i])
        {
        case SerialNumberPage:
            pages.serialNumber = true;
            break;
        case IdentificationPage:
            pages.identification = true;
            break;
        case AtaInformationPage:
            pages.ataInformation = true;
            break;
        case CharacteristicsPage:
            pages.characteristics = true;
            break;
        default:
            break;
        }
    }
    return pages;
}

// The rotation rate of MODE SENSE page 4; 0 when it cannot be read.
std::uint16_t modeSenseRotationRate(Interface::SysMod::SCSIDevice& device)
{
    // The buffer is zeroed and the page code is checked, so a failed read or a reply for another
    // page gives 0.
    std::array<std::uint8_t, ModeSenseSize> page{};
    SCSIModeSense modeSense(page, RigidDiskGeometryPage, 0);
    prepare(modeSense);
    if (!modeSense.execute(device) || (page[ModePageCode] & PageCodeMask) != RigidDiskGeometryPage)
    {
        return 0;
    }
    return Io::readBe16(page, ModeRotationRate);
}

} // namespace

DiscoverNonOstrelArrayPhysicalDrive::DiscoverNonOstrelArrayPhysicalDrive()
    : Core::DeviceOperation(RunInPasses)
{
}

std::string DiscoverNonOstrelArrayPhysicalDrive::name() const
{
    return OPERATION_DISCOVER_NON_OSTRELARRAY_PHYSICAL_DRIVES;
}

Core::DeviceOperation::EnAction DiscoverNonOstrelArrayPhysicalDrive::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverNonOstrelArrayPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverNonOstrelArrayPhysicalDriveFilter());
}

Core::OperationReturn DiscoverNonOstrelArrayPhysicalDrive::visit(Schema::HostBusAdapter& adapter)
{
    const std::string adapterType = adapter.getAttributeString(ATTR_NAME_ADAPTER_TYPE);
    // Every type other than CSMI uses the operating system's disk list. An NVMe adapter sends each
    // of its disks down the NVMe path.
    if (adapterType != ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA)
    {
        return createDrivesForAdapter(adapter, adapter.devicePath(),
                                      adapterType == ATTR_VALUE_ADAPTER_TYPE_NVME);
    }
    PhysicalDeviceAddressMap addresses(adapter.devicePath());
    if (!addresses.enumerated())
    {
        // When enumeration fails, the drives published before are kept and the enumeration failure
        // is returned.
        keepChildren<Schema::NonOstrelArrayPhysicalDrive>(*this, adapter);
        return PhysicalDeviceAddressMap::enumerationFailure();
    }
    // Each expander, keyed by its CSMI port and address.
    std::set<std::string> expanderKeys;
    for (auto it = addresses.begin(Expander); it != addresses.end(Expander); ++it)
    {
        expanderKeys.insert(
            csmiDeviceKey(SysModDeviceRecord::csmiPort(*it), SysModDeviceRecord::protocolAddress(*it)));
    }
    // Only the expanders that have an enclosure processor (SEP) as a child.
    std::set<std::string> enclosureExpanderKeys;
    for (auto it = addresses.begin(Sep); it != addresses.end(Sep); ++it)
    {
        const std::string parentKey = csmiDeviceKey(SysModDeviceRecord::parentCsmiPort(*it),
                                                    SysModDeviceRecord::parentCsmiAddress(*it));
        if (expanderKeys.count(parentKey) != 0)
        {
            enclosureExpanderKeys.insert(parentKey);
        }
    }
    for (auto it = addresses.begin(PhysicalDrive); it != addresses.end(PhysicalDrive); ++it)
    {
        const std::string& path = *it;
        const std::string parentAddress = SysModDeviceRecord::parentCsmiAddress(path);
        // The adapter-address check means a drive attached straight to the adapter is never
        // skipped.
        if (parentAddress != CsmiAdapterAddress &&
            enclosureExpanderKeys.count(
                csmiDeviceKey(SysModDeviceRecord::parentCsmiPort(path), parentAddress)) != 0)
        {
            // Found below the enclosure of that expander.
            continue;
        }
        auto* drive = new Schema::NonOstrelArrayPhysicalDrive(path, path);
        Common::shared_ptr<Core::Device> owner(drive);
        // A CSMI drive always takes the SCSI path, with a full inquiry.
        if (createScsiDrive(owner, false, false))
        {
            publishDrive(adapter, drive, owner);
        }
    }
    return Core::OperationReturn();
}

Core::OperationReturn DiscoverNonOstrelArrayPhysicalDrive::visit(Schema::StorageEnclosure& enclosure)
{
    for (const std::string& path : enclosure.GetDrivePaths())
    {
        auto* drive = new Schema::NonOstrelArrayPhysicalDrive(path, path);
        Common::shared_ptr<Core::Device> owner(drive);
        // Enclosure drives also take the SCSI path. A drive that fails it is dropped and freed
        // with its owner.
        if (createScsiDrive(owner, false, false))
        {
            publishDrive(enclosure, drive, owner);
        }
    }
    return Core::OperationReturn();
}

Core::OperationReturn
DiscoverNonOstrelArrayPhysicalDrive::createDrivesForAdapter(Core::Device& adapter,
                                                            const std::string& adapterPath, bool nvmeAdapter)
{
    for (const std::string& diskPath : Interface::SysMod::CommandCache::adapterDiskPaths(adapterPath))
    {
        const std::string busType = SysModDeviceRecord::parse(diskPath)[SysModDeviceRecord::BusType];
        auto* drive = new Schema::NonOstrelArrayPhysicalDrive(diskPath, adapterPath);
        Common::shared_ptr<Core::Device> owner(drive);
        bool created = false;
        // An NVMe adapter overrides the bus type. Any bus type other than NVME, SCSI, SCSIPT or
        // ATA creates no drive.
        if (nvmeAdapter || busType == "NVME")
        {
            created = createNvmeDrive(owner);
        }
        else if (busType == "SCSI")
        {
            created = createScsiDrive(owner, false, false);
        }
        else if (busType == "SCSIPT" || busType == "ATA")
        {
            created = createSataDrive(owner);
        }
        if (created)
        {
            publishDrive(adapter, drive, owner);
        }
    }
    return Core::OperationReturn();
}

bool DiscoverNonOstrelArrayPhysicalDrive::createScsiDrive(const Common::shared_ptr<Core::Device>& device,
                                                          bool reachedAsNvme, bool inquiryDone)
{
    auto* drive = dynamic_cast<Schema::NonOstrelArrayPhysicalDrive*>(device.get());
    // Another device type gives false, and no command is sent.
    if (drive == nullptr)
    {
        return false;
    }
    bool created = false;
    std::string interface;
    // When the NVMe identify has already run, inquiryDone is true. Then only the capacity is read
    // here, and no interface attribute is added because interface stays empty.
    if (!inquiryDone)
    {
        std::array<std::uint8_t, InquirySize> inquiry{};
        SCSIIdentify identify(inquiry);
        prepare(identify);
        // Byte 0 is compared whole, so both the peripheral qualifier and the device type must be
        // 0.
        if (identify.execute(*drive) && inquiry[0] == DirectAccessBlockDevice)
        {
            const std::string model = Common::trim(fixedFieldToString(
                reinterpret_cast<const char*>(inquiry.data() + InquiryModel), InquiryModelSize));
            const std::string revision = Common::trim(fixedFieldToString(
                reinterpret_cast<const char*>(inquiry.data() + InquiryRevision), InquiryRevisionSize));

            std::string designator;
            std::string serialNumber;
            std::uint16_t rotationRate = 0;
            bool ataInformation = false;
            std::array<std::uint8_t, SupportedPagesSize> listPage{};
            SCSIReadVPDPage list(listPage, SupportedPagesPage);
            prepare(list);
            if (list.execute(*drive))
            {
                // When the supported pages page cannot be read, no other VPD page is tried and the
                // rotation rate comes from MODE SENSE.
                const SupportedPages pages = supportedPages(listPage);
                ataInformation = pages.ataInformation;
                if (pages.identification)
                {
                    VPDPage83 identification;
                    prepare(identification);
                    if (identification.execute(*drive))
                    {
                        // An empty designator adds none of the identity attributes. A successful
                        // capacity read can still make created true below.
                        designator = scsiDriveIdentifier(identification.designators());
                    }
                }
                if (pages.serialNumber)
                {
                    std::array<std::uint8_t, VPDPage80::Size> serialPage{};
                    VPDPage80 serial(serialPage);
                    prepare(serial);
                    if (serial.execute(*drive))
                    {
                        // The stated serial length is clamped to the buffer space after byte 4.
                        const std::size_t length =
                            std::min<std::size_t>(serialPage[SerialLength], serialPage.size() - SerialFirst);
                        serialNumber = Common::trim(fixedFieldToString(
                            reinterpret_cast<const char*>(serialPage.data() + SerialFirst), length));
                    }
                }
                if (pages.characteristics)
                {
                    std::array<std::uint8_t, CharacteristicsSize> characteristics{};
                    SCSIReadVPDPage page(characteristics, CharacteristicsPage);
                    prepare(page);
                    // A failed B1 read gives 0. MODE SENSE is used only when B1 is not listed.
                    rotationRate =
                        page.execute(*drive) ? Io::readBe16(characteristics, RotationRateOffset) : 0;
                }
                else
                {
                    rotationRate = modeSenseRotationRate(*drive);
                }
            }
            else
            {
                rotationRate = modeSenseRotationRate(*drive);
            }

            if (!designator.empty())
            {
                // An NVMe drive's identifier joins the designator and the serial with ":". This
                // replaces the identifier createNvmeDrive set.
                drive->SetIdentifier(reachedAsNvme ? designator + ":" + serialNumber : designator);
                add(*drive, ATTR_NAME_WWID, designator);
                const char* protocol = ATTR_VALUE_PROTOCOL_NVME;
                const char* media = ATTR_VALUE_MEDIA_TYPE_SSD;
                // Reached as NVMe: NVMe interface and protocol, SSD media. Rotation rate 1: SSD,
                // SATA when the ATA information page is listed, otherwise SAS. Any other rate,
                // including 0 when it is unknown, counts as a HDD.
                if (reachedAsNvme)
                {
                    interface = ATTR_VALUE_INTERFACE_NVME;
                }
                else if (rotationRate == NonRotating)
                {
                    interface = ataInformation ? ATTR_VALUE_INTERFACE_SATA_SSD : ATTR_VALUE_INTERFACE_SAS_SSD;
                    protocol = ataInformation ? ATTR_VALUE_PROTOCOL_SATA : ATTR_VALUE_PROTOCOL_SAS;
                }
                else
                {
                    interface = ataInformation ? ATTR_VALUE_INTERFACE_SATA : ATTR_VALUE_INTERFACE_SAS;
                    protocol = ataInformation ? ATTR_VALUE_PROTOCOL_SATA : ATTR_VALUE_PROTOCOL_SAS;
                    media = ATTR_VALUE_MEDIA_TYPE_HDD;
                }
                add(*drive, ATTR_NAME_PROTOCOL, protocol);
                add(*drive, ATTR_NAME_MEDIA_TYPE, media);
                add(*drive, ATTR_NAME_DRIVE_MODEL, model);
                add(*drive, ATTR_NAME_SERIAL_NUMBER, serialNumber);
                add(*drive, ATTR_NAME_FIRMWARE_REVISION, revision);
                created = true;
            }
        }
    }

    // When READ CAPACITY fails, 0 blocks of 512 bytes are published.
    std::uint64_t blocks = 0;
    std::uint32_t blockSize = DefaultBlockSize;
    ReadCapacity10Data capacity;
    SCSIReadCapacity10 readCapacity(0, capacity);
    prepare(readCapacity);
    if (readCapacity.execute(*drive))
    {
        // A successful capacity read alone is enough to create the drive, even without a
        // designator.
        created = true;
        if (capacity.lastLogicalBlock == LastAddressTooLarge)
        {
            ReadCapacity16Data longCapacity;
            SCSIReadCapacity16 readLongCapacity(0, longCapacity);
            prepare(readLongCapacity);
            if (readLongCapacity.execute(*drive))
            {
                blocks = blockCountFromLastAddress(longCapacity.lastLogicalBlock);
                // When READ CAPACITY (16) gives 0 blocks, the block length falls back to 512.
                blockSize = blocks != 0 ? longCapacity.blockLength : DefaultBlockSize;
            }
        }
        else
        {
            // The last address plus one is the block count. For example, a last block of 999 gives
            // 1000 blocks. The sum is done in 64 bits.
            blocks = static_cast<std::uint64_t>(capacity.lastLogicalBlock) + 1;
            blockSize = capacity.blockLength;
        }
    }
    publishDriveCapacity(*drive, blocks, blockSize);
    if (!interface.empty())
    {
        // For example, a SAS drive with 4096-byte blocks gets the SAS interface value followed by
        // "_4K".
        add(*drive, ATTR_NAME_INTERFACE, blockSize == LargeBlock ? interface + LargeBlockSuffix : interface);
    }
    // Runs after publishDriveCapacity because it derives the value from the capacity just
    // published.
    add(*drive, ATTR_NAME_MARKETING_BLOCKS, Schema::normalizeDriveCapacity(*drive));
    return created;
}

bool DiscoverNonOstrelArrayPhysicalDrive::createSataDrive(const Common::shared_ptr<Core::Device>& device)
{
    auto* drive = dynamic_cast<Schema::NonOstrelArrayPhysicalDrive*>(device.get());
    if (drive == nullptr)
    {
        return false;
    }
    ATAIdentify identify;
    if (!identify.execute(*drive))
    {
        return false;
    }
    // The identifier is the value publishAtaIdentify returns after it adds the ATA identify
    // attributes.
    drive->SetIdentifier(publishAtaIdentify(*drive, identify.data()));
    return true;
}

bool DiscoverNonOstrelArrayPhysicalDrive::createNvmeDrive(const Common::shared_ptr<Core::Device>& device)
{
    auto* drive = dynamic_cast<Schema::NonOstrelArrayPhysicalDrive*>(device.get());
    if (drive == nullptr)
    {
        return false;
    }
    NVMEIdentifyController identify;
    // When identify fails, createScsiDrive still runs its full inquiry with reachedAsNvme true.
    const bool identified = identify.execute(*drive);
    if (identified)
    {
        drive->SetIdentifier(publishNvmeIdentify(*drive, identify.data()));
    }
    // When identify succeeds, the drive is created only if READ CAPACITY succeeds.
    return createScsiDrive(device, true, identified);
}

void DiscoverNonOstrelArrayPhysicalDrive::publishDrive(Core::Device& parent,
                                                       Schema::NonOstrelArrayPhysicalDrive* drive,
                                                       const Common::shared_ptr<Core::Device>& owner)
{
    if (drive->GetIdentifier().empty())
    {
        // A drive left with no identifier by its create path gets a key made from its device path.
        drive->SetIdentifier(drivePathKey(drive->Interface::SysMod::ConcreteSCSIDevice::devicePath()));
    }
    publish(parent, owner);
}

} // namespace Operations
