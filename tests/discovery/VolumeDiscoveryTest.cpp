// Storage volumes and their disk extents: the disks the operating system
// shows below the built-in machine's array controller (its logical drive, a
// GPT boot disk) and host bus adapter (an MBR disk and a raw one), as the
// re-enumeration finds them.
#include "EnclosureDiscovery.h"

#include "common/HexConversion.h"
#include "platform/DiskIoRecords.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SystemModel.h"
#include "sysmod/DiskExtents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;
using Platform::Sim::SimDisk;
using Platform::Sim::SimPartition;
namespace Io = Platform::StorageIo;
namespace Layout = Io::DriveLayout;

// Partition starts and lengths are written in MiB so the table reads easily; each test divides
// them by Block to get the values the extents report.
constexpr std::uint64_t MiB = 1024 * 1024;
// Bytes per block in which extent offsets and sizes are reported; 17 MiB / 512 gives an offset of
// 34816.
constexpr std::uint64_t Block = 512;

// Writes the bytes as one hex string with no separator between them, the form in which the
// identifier and GUID attributes are compared.
std::string hex(std::span<const std::uint8_t> bytes)
{
    return bytesToHexString(bytes, "");
}

// Returns "<absent>" for a missing attribute, so a single EXPECT_EQ checks both that an attribute
// is present and what it holds, or that it is missing.
std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    return device->hasAttribute(name) ? device->getAttributeString(name) : "<absent>";
}

// Each test builds its own simulated machine through the enclosure fixture; disks are taken from
// its model by index.
class VolumeDiscovery : public EnclosureDiscoveryTest
{
protected:
    // The volume map lives for the process; each test starts without it.
    VolumeDiscovery() { Interface::SysMod::volumeMap().clear(); }

    // The volume of a disk of the model, found by its disk number.
    shared_ptr<Device> volumeOf(const SimDisk& disk) const
    {
        // Scans every storage volume and returns the first whose disk-id attribute equals the
        // disk's number written as decimal.
        for (const shared_ptr<Device>& volume : devicesOfType(ATTR_VALUE_TYPE_STORAGE_VOLUME))
        {
            if (volume->getAttributeString(ATTR_NAME_VOLUME_DISK_ID) == std::to_string(disk.number))
            {
                return volume;
            }
        }
        // Non-fatal, so the caller's ASSERT_TRUE on the empty pointer is what stops the test.
        ADD_FAILURE() << "no volume for disk " << disk.number;
        return shared_ptr<Device>();
    }

    // Returns a reference into the model, so a test that changes a disk before reenumerate()
    // changes what discovery sees; at() throws on an index the model lacks.
    SimDisk& disk(std::size_t number) const { return m_machine.model().disks.at(number); }
};

TEST_F(VolumeDiscovery, DisksOfTheControllerAndTheAdapterAreVolumesWithTheirPartitions)
{
    // Discovery runs only here, so the controller and adapter lookups below need this call first.
    reenumerate();
    const shared_ptr<Device> controller = controllerOf("raid1");
    const shared_ptr<Device> adapter = controllerOf("hba1");
    ASSERT_TRUE(controller && adapter);
    // The controller shows one disk, its logical drive; the adapter shows two, the MBR disk and
    // the raw one.
    ASSERT_EQ(childrenOfType(controller, ATTR_VALUE_TYPE_STORAGE_VOLUME).size(), 1u);
    ASSERT_EQ(childrenOfType(adapter, ATTR_VALUE_TYPE_STORAGE_VOLUME).size(), 2u);

    // The logical drive's disk: its identifier is the logical unit's
    // designator, the logical drive's WWID followed by its LUN address.
    const SimDisk& boot = disk(0);
    const auto& logicalDrive = m_machine.target("raid1.ld0");
    const shared_ptr<Device> volume = volumeOf(boot);
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->GetParent(), controller);
    // Both parts are hex with no separator, so the identifier is the WWID bytes followed directly
    // by the LUN bytes.
    const std::string identifier = hex(logicalDrive.wwid) + hex(logicalDrive.lunAddress);
    // A volume's unique id is its parent's id plus ",SV:" and the identifier, so the same disk
    // under another parent would get another id.
    EXPECT_EQ(volume->GetUniqueId(), controller->GetUniqueId() + ",SV:" + identifier);
    const std::map<std::string, std::string> expected = {
        {ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifier},
        {ATTR_NAME_VOLUME_MODEL, "SIMSTOR SR-LD"},
        {ATTR_NAME_VOLUME_SERIAL_NUMBER, logicalDrive.serial},
        {ATTR_NAME_DRIVE_ACCESS_NAME, "\\\\.\\PhysicalDrive0"},
        {ATTR_NAME_VOLUME_BUS_TYPE, ATTR_VALUE_VOLUME_BUS_TYPE_RAID},
        {ATTR_NAME_VOLUME_IN_USE, ATTR_VALUE_VOLUME_IN_USE_FALSE},
        {ATTR_NAME_BLOCK_SIZE, "512"},
        {ATTR_NAME_NATIVE_BLOCK_SIZE, "512"},
        {ATTR_NAME_USEABLE_BLOCKS, std::to_string(boot.blockCount)},
        {ATTR_NAME_VOLUME_BUS_ID, std::to_string(boot.scsiAddress.path)},
        {ATTR_NAME_VOLUME_TARGET_ID, std::to_string(boot.scsiAddress.target)},
        {ATTR_NAME_VOLUME_LUN_ID, std::to_string(boot.scsiAddress.lun)},
    };
    // The attribute name is streamed with each failure so a mismatch names its attribute.
    for (const auto& [name, value] : expected)
    {
        EXPECT_EQ(attribute(volume, name.c_str()), value) << name;
    }
    // Only presence is checked here; the cylinder value is not pinned.
    EXPECT_TRUE(volume->hasAttribute(ATTR_NAME_CYLINDERS));

    // The boot disk's reserved partition gets no extent; its data partition
    // carries C: and both GUIDs.
    const std::vector<shared_ptr<Device>> bootExtents = childrenOfType(volume, ATTR_VALUE_TYPE_DISK_EXTENT);
    // The boot disk has two partitions but yields one extent, because the reserved partition is
    // skipped.
    ASSERT_EQ(bootExtents.size(), 1u);
    // The data partition is the last one in the boot disk's table.
    const SimPartition& data = boot.partitions->back();
    const shared_ptr<Device>& extent = bootExtents[0];
    // An extent's id is its volume's id plus ",DE:" and the partition number.
    EXPECT_EQ(extent->GetUniqueId(), volume->GetUniqueId() + ",DE:" + std::to_string(data.number));
    EXPECT_EQ(attribute(extent, ATTR_NAME_DISK_EXTENT_NUMBER), std::to_string(data.number));
    // Offset and size are in blocks: partition bytes divided by 512.
    EXPECT_EQ(attribute(extent, ATTR_NAME_DISK_EXTENT_OFFSET), std::to_string(data.startBytes / Block));
    EXPECT_EQ(attribute(extent, ATTR_NAME_DISK_EXTENT_SIZE), std::to_string(data.lengthBytes / Block));
    EXPECT_EQ(attribute(extent, ATTR_NAME_DISK_EXTENT_MOUNT_POINT), "C:\\");
    EXPECT_EQ(attribute(extent, ATTR_NAME_DISK_EXTENT_GUID), hex(data.id));
    EXPECT_EQ(attribute(extent, ATTR_NAME_DISK_EXTENT_TYPE_GUID), hex(Layout::BasicDataType));

    // The adapter's first drive: one MBR partition with the next letter,
    // without GUIDs; its second drive is raw.
    const shared_ptr<Device> mbr = volumeOf(disk(1));
    ASSERT_TRUE(mbr);
    EXPECT_EQ(mbr->GetParent(), adapter);
    EXPECT_EQ(attribute(mbr, ATTR_NAME_VOLUME_BUS_TYPE), ATTR_VALUE_VOLUME_BUS_TYPE_SCSI);
    const std::vector<shared_ptr<Device>> mbrExtents = childrenOfType(mbr, ATTR_VALUE_TYPE_DISK_EXTENT);
    ASSERT_EQ(mbrExtents.size(), 1u);
    // The MBR partition keeps its table number, 1.
    EXPECT_EQ(attribute(mbrExtents[0], ATTR_NAME_DISK_EXTENT_NUMBER), "1");
    // The boot disk's data partition already holds C:, so this one has D:.
    EXPECT_EQ(attribute(mbrExtents[0], ATTR_NAME_DISK_EXTENT_MOUNT_POINT), "D:\\");
    EXPECT_EQ(attribute(mbrExtents[0], ATTR_NAME_DISK_EXTENT_GUID), "<absent>");
    EXPECT_EQ(attribute(mbrExtents[0], ATTR_NAME_DISK_EXTENT_TYPE_GUID), "<absent>");
    const shared_ptr<Device> raw = volumeOf(disk(2));
    ASSERT_TRUE(raw);
    // A disk with no partitions still gets a volume, but with no extents.
    EXPECT_TRUE(childrenOfType(raw, ATTR_VALUE_TYPE_DISK_EXTENT).empty());
}

TEST_F(VolumeDiscovery, SecondReenumerationKeepsEveryVolumeAndExtent)
{
    reenumerate();
    std::map<std::string, Device*> first;
    for (const char* type : {ATTR_VALUE_TYPE_STORAGE_VOLUME, ATTR_VALUE_TYPE_DISK_EXTENT})
    {
        for (const shared_ptr<Device>& device : devicesOfType(type))
        {
            // emplace returns false for an id already present, which would mean two objects share
            // one unique id.
            EXPECT_TRUE(first.emplace(device->GetUniqueId(), device.get()).second) << device->GetUniqueId();
        }
    }
    // Five objects: three volumes (boot, MBR, raw) and two extents (boot data, MBR partition).
    ASSERT_EQ(first.size(), 5u) << "three volumes, two extents";

    reenumerate();
    std::map<std::string, Device*> second;
    for (const char* type : {ATTR_VALUE_TYPE_STORAGE_VOLUME, ATTR_VALUE_TYPE_DISK_EXTENT})
    {
        for (const shared_ptr<Device>& device : devicesOfType(type))
        {
            second.emplace(device->GetUniqueId(), device.get());
        }
    }
    // The maps hold raw pointers, so equality means the same objects were kept under the same ids,
    // not rebuilt.
    EXPECT_EQ(second, first) << "the same objects under the same ids";
}

// Both adapters list their disks, but the system's volumes are read once
// per re-enumeration, and again by the next one.
TEST_F(VolumeDiscovery, ReenumerationReadsTheSystemsVolumesOnce)
{
    // Counts the log entries whose transport starts with "volume ", the reads of the system's
    // volumes.
    const auto volumeReads = [this]
    {
        const auto& entries = m_machine.machine().log().entries();
        return std::count_if(entries.begin(), entries.end(),
                             [](const Platform::Sim::CommandLogEntry& entry)
                             { return entry.transport.starts_with("volume "); });
    };
    // Cast to the signed type count_if returns, so the difference of two counts compares without
    // mixing signedness.
    const auto volumes = static_cast<std::ptrdiff_t>(m_machine.model().volumes.size());
    // With no volumes in the model, the per-run check would pass without reading anything.
    ASSERT_GT(volumes, 0);
    for (int run = 0; run < 2; ++run)
    {
        const auto before = volumeReads();
        reenumerate();
        // The count is measured per run, so each run must read each volume exactly once even
        // though both adapters list disks.
        EXPECT_EQ(volumeReads() - before, volumes) << "run " << run;
    }
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_DISK_EXTENT).size(), 2u);
}

// A GPT disk with its reserved partition, two data partitions (numbered as
// the table numbers them, one without a mounted volume) and one of length 0.
TEST_F(VolumeDiscovery, GptPartitionsAreExtentsNumberedAsTheTableNumbersThem)
{
    // Disk 2 starts raw; here it becomes a GPT disk with a hand-written table.
    SimDisk& gpt = disk(2);
    gpt.layoutStyle = Layout::StyleGpt;
    Layout::Guid first{};
    Layout::Guid second{};
    // The two GUIDs differ in different bytes, so each extent's GUID shows which partition it came
    // from.
    first[0] = 0xA1;
    second[15] = 0xB2;
    // Reserved partition 1 and zero-length partition 6 must give no extents; 3 and 5 keep their
    // table numbers despite the gaps.
    gpt.partitions = std::vector<SimPartition>{
        {1, MiB, 16 * MiB, 0, Layout::MicrosoftReservedType, {}},
        {3, 17 * MiB, 100 * MiB, 0, Layout::BasicDataType, first},
        {5, 117 * MiB, 200 * MiB, 0, Layout::BasicDataType, second},
        {6, 317 * MiB, 0, 0, Layout::BasicDataType, {}},
    };
    // The only mounted volume covers exactly partition 3 (17 MiB start, 100 MiB length), so
    // partition 5 has no mount point.
    m_machine.model().volumes.push_back(
        {"\\\\?\\Volume{00000000-0000-4000-8000-0000000000e5}\\", std::vector<std::string>{"E:\\"},
         std::vector<Platform::Sim::SimVolumeExtent>{{gpt.number, 17 * MiB, 100 * MiB}}});
    reenumerate();

    const shared_ptr<Device> volume = volumeOf(gpt);
    ASSERT_TRUE(volume);
    const std::vector<shared_ptr<Device>> extents = childrenOfType(volume, ATTR_VALUE_TYPE_DISK_EXTENT);
    // Two extents remain of four partitions: 3 and 5.
    ASSERT_EQ(extents.size(), 2u);
    struct Expected
    {
        const char* number;
        std::uint64_t offset;
        std::uint64_t size;
        const char* mountPoint;
        std::string guid;
    };
    // Expected in table order; 17 MiB / 512 = 34816 and 100 MiB / 512 = 204800, and unmounted
    // partition 5 reports "Offline".
    const Expected expected[] = {{"3", 17 * MiB / Block, 100 * MiB / Block, "E:\\", hex(first)},
                                 {"5", 117 * MiB / Block, 200 * MiB / Block, "Offline", hex(second)}};
    for (std::size_t i = 0; i < extents.size(); ++i)
    {
        // Labels each failure with the partition number it checks.
        SCOPED_TRACE(expected[i].number);
        EXPECT_EQ(attribute(extents[i], ATTR_NAME_DISK_EXTENT_NUMBER), expected[i].number);
        EXPECT_EQ(attribute(extents[i], ATTR_NAME_DISK_EXTENT_OFFSET), std::to_string(expected[i].offset));
        EXPECT_EQ(attribute(extents[i], ATTR_NAME_DISK_EXTENT_SIZE), std::to_string(expected[i].size));
        EXPECT_EQ(attribute(extents[i], ATTR_NAME_DISK_EXTENT_MOUNT_POINT), expected[i].mountPoint);
        EXPECT_EQ(attribute(extents[i], ATTR_NAME_DISK_EXTENT_GUID), expected[i].guid);
        EXPECT_EQ(attribute(extents[i], ATTR_NAME_DISK_EXTENT_TYPE_GUID), hex(Layout::BasicDataType));
    }
}

// A disk whose layout can no longer be read keeps its volume and loses the
// extents of the earlier run; a disk that is gone takes its volume along.
TEST_F(VolumeDiscovery, ExtentsAndVolumesThatAreGoneAreRemoved)
{
    reenumerate();
    const shared_ptr<Device> mbr = volumeOf(disk(1));
    ASSERT_TRUE(mbr);
    ASSERT_EQ(childrenOfType(mbr, ATTR_VALUE_TYPE_DISK_EXTENT).size(), 1u);

    // The disk's layout can no longer be read, while the disk itself still answers.
    disk(1).partitions = std::nullopt;
    reenumerate();
    // The volume is the same object as before, not a new one.
    EXPECT_EQ(volumeOf(disk(1)), mbr);
    EXPECT_TRUE(childrenOfType(mbr, ATTR_VALUE_TYPE_DISK_EXTENT).empty());

    // The disk no longer answers its number, so discovery no longer finds it.
    disk(2).answersNumber = false;
    reenumerate();
    for (const shared_ptr<Device>& volume : devicesOfType(ATTR_VALUE_TYPE_STORAGE_VOLUME))
    {
        EXPECT_NE(volume->getAttributeString(ATTR_NAME_VOLUME_DISK_ID), "2");
    }
    // Two volumes remain: the boot disk and the MBR disk.
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_STORAGE_VOLUME).size(), 2u);
}

// A disk that answers no geometry: its size from READ CAPACITY and its SCSI
// address, no block size or geometry.
TEST_F(VolumeDiscovery, CapacityAttributesAreThoseTheDiskAnswered)
{
    // Only geometry is withheld; the disk still answers its capacity and SCSI address.
    disk(2).answersGeometry = false;
    reenumerate();
    const shared_ptr<Device> volume = volumeOf(disk(2));
    ASSERT_TRUE(volume);
    // The block count still comes from the capacity the disk answered.
    EXPECT_EQ(attribute(volume, ATTR_NAME_USEABLE_BLOCKS), std::to_string(disk(2).blockCount));
    EXPECT_EQ(attribute(volume, ATTR_NAME_VOLUME_TARGET_ID), std::to_string(disk(2).scsiAddress.target));
    // Block sizes and geometry all come from the unanswered geometry query, so each must be
    // missing rather than defaulted.
    for (const char* name : {ATTR_NAME_BLOCK_SIZE, ATTR_NAME_NATIVE_BLOCK_SIZE, ATTR_NAME_CYLINDERS,
                             ATTR_NAME_HEADS, ATTR_NAME_SECTORS})
    {
        EXPECT_EQ(attribute(volume, name), "<absent>") << name;
    }
}

// One case per bus: a name for the test and for printing, the bus type set on the disk, and the
// bus-type attribute value expected.
struct BusCase
{
    const char* name;
    std::uint32_t busType;
    const char* value;
};

// GoogleTest prints the parameter with this in test output, as the case's name.
void PrintTo(const BusCase& c, std::ostream* out)
{
    *out << c.name;
}

class VolumeBusType : public VolumeDiscovery, public ::testing::WithParamInterface<BusCase>
{
};

TEST_P(VolumeBusType, IsReportedFromTheDisksBus)
{
    // Only the bus type changes, so the attribute is checked against the bus alone.
    disk(2).busType = GetParam().busType;
    reenumerate();
    const shared_ptr<Device> volume = volumeOf(disk(2));
    ASSERT_TRUE(volume);
    EXPECT_EQ(attribute(volume, ATTR_NAME_VOLUME_BUS_TYPE), GetParam().value);
}

namespace Descriptor = Io::DeviceDescriptor;
// SAS and SCSI both map to SCSI, SATA to ATA, and USB to other; the lambda names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Buses, VolumeBusType,
    ::testing::Values(BusCase{"Sas", Descriptor::BusSas, ATTR_VALUE_VOLUME_BUS_TYPE_SCSI},
                      BusCase{"Scsi", Descriptor::BusScsi, ATTR_VALUE_VOLUME_BUS_TYPE_SCSI},
                      BusCase{"Sata", Descriptor::BusSata, ATTR_VALUE_VOLUME_BUS_TYPE_ATA},
                      BusCase{"Raid", Descriptor::BusRaid, ATTR_VALUE_VOLUME_BUS_TYPE_RAID},
                      BusCase{"Nvme", Descriptor::BusNvme, ATTR_VALUE_VOLUME_BUS_TYPE_NVME},
                      BusCase{"Usb", Descriptor::BusUsb, ATTR_VALUE_VOLUME_BUS_TYPE_OTHER}),
    [](const ::testing::TestParamInfo<BusCase>& info) { return std::string(info.param.name); });

} // namespace
