/*
 * Checks storage discovery against a simulated machine whose model a test edits before each
 * lookup. It lists the disks below an adapter, builds the disk record, reads capacity, and reads
 * partitions with their volume names. The fixture finds the adapters through
 * discoverStorageAdapters. Its helpers wrap discoverAdapterDisks, readDiskRecord and
 * PartitionList, and they count volume requests in the machine's command log. The volume map is
 * shared by the whole process, so each test starts by clearing it. Some tests depend on whether a
 * lookup happens inside a Core::ReenumerationRun, which reads the disk interface ids and the
 * volumes only once per run.
 */
#include "sysmod/AdapterDisks.h"
#include "core/ReenumerationRun.h"
#include "platform/DiskIoRecords.h"
#include "platform/sim/Fault.h"
#include "sysmod/DiskCapacity.h"
#include "sysmod/DiskExtents.h"
#include "sysmod/SimulatedHost.h"
#include "sysmod/SimulatedMachine.h"
#include "sysmod/StorageAdapterDiscovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using Record = SysModDeviceRecord;
using SysModTest::expectFields;
using SysModTest::SimulatedMachine;
namespace Io = Platform::StorageIo;
namespace Id = Io::DeviceIdDescriptor;
namespace Layout = Io::DriveLayout;
using Platform::Sim::SimDisk;
using Platform::Sim::SimDiskIdentifier;
using Platform::Sim::SimPartition;
using Platform::Sim::SimVolume;

constexpr std::uint64_t MiB = 1024 * 1024;

// Writes each byte as two uppercase hex digits, high nibble first: {0x50, 0xDE} gives "50DE".
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

// Copies an eight-byte address into a vector so that hex can print it.
std::vector<std::uint8_t> bytes(const Platform::Sim::Address8& address)
{
    return std::vector<std::uint8_t>(address.begin(), address.end());
}

// The built-in machine: its array controller and host bus adapter as
// discovery files them.
class AdapterDisks : public ::testing::Test
{
protected:
    // The volume map lives for the process; each test starts without it.
    AdapterDisks() { volumeMap().clear(); }

    // Discovery fills four lists. This returns the first array controller, or else the first entry
    // of the csmi list, where these tests find the host bus adapter.
    std::string adapterPath(bool arrayController)
    {
        Common::list<std::string> arrays, csmi, nvme, others;
        SysModTest::DriverKindPredicate predicate;
        discoverStorageAdapters(arrays, csmi, nvme, others, predicate);
        return arrayController ? arrays.front() : csmi.front();
    }

    // Checks that the count returned by discoverAdapterDisks matches the number of records it
    // listed.
    std::vector<std::string> disksBelow(const std::string& adapter)
    {
        Common::list<std::string> disks;
        const unsigned count = discoverAdapterDisks(adapter, disks);
        EXPECT_EQ(count, disks.size());
        return std::vector<std::string>(disks.begin(), disks.end());
    }

    // The record of a disk of the model, as one disk listing builds it.
    std::string diskRecord(const SimDisk& disk)
    {
        Common::list<std::string> disks;
        EXPECT_TRUE(readDiskRecord(disk.instanceId, disks));
        return disks.empty() ? std::string() : disks.front();
    }

    // Parses the partitions out of the disk's record and checks that count() agrees with the
    // number of entries.
    std::vector<DiskExtentRecord> partitions(const SimDisk& disk)
    {
        PartitionList list(diskRecord(disk));
        EXPECT_EQ(list.count(), list.size());
        return std::vector<DiskExtentRecord>(list.begin(), list.end());
    }

    // The volume extents the machine was asked for so far.
    std::size_t volumeReads() const
    {
        const auto& entries = m_host.machine().log().entries();
        // Entries whose transport starts with "volume " are counted. Comparing the count before
        // and after a step gives the volume reads that step made.
        return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                      [](const Platform::Sim::CommandLogEntry& entry)
                                                      { return entry.transport.starts_with("volume "); }));
    }

    // Each test gets its own simulated machine, so edits to the model do not carry over into other
    // tests.
    SimulatedMachine m_host;
};

TEST_F(AdapterDisks, ArrayControllerListsItsLogicalDrive)
{
    const auto disks = disksBelow(adapterPath(true));
    ASSERT_EQ(disks.size(), 1u);
    const SimDisk& disk = m_host.model().disks[0];
    const auto& ld = *m_host.machine().target("raid1.ld0");
    // Fields are checked by index. Field 18 joins the logical drive's WWID and its LUN address in
    // hex, and field 16 names the first physical drive.
    expectFields(disks[0], {{3, disk.instanceId},
                            {4, disk.interfacePath},
                            {6, ld.serial},
                            {16, "\\\\.\\PhysicalDrive0"},
                            {18, hex(bytes(ld.wwid)) + hex(bytes(ld.lunAddress))},
                            {19, "0"},
                            {20, "5"},
                            {22, "RAID"},
                            {25, "SIMSTOR SR-LD"},
                            {26, "UNKNOWN"}});
}

TEST_F(AdapterDisks, HostBusAdapterListsItsDrivesByTargetPortIdentifier)
{
    const auto disks = disksBelow(adapterPath(false));
    ASSERT_EQ(disks.size(), 2u) << "the tape drive and the enclosure are no disks";
    const auto& drive = *m_host.machine().target("hba1.enc1.bay1");
    const auto fields = Record::parse(disks[0]);
    // The identifier of a drive on the host bus adapter is the SAS address of its first path, in
    // hex.
    EXPECT_EQ(fields[Record::Identifier], hex(bytes(drive.paths.front().sasAddress)));
    EXPECT_EQ(fields[Record::DiskPath], "\\\\.\\PhysicalDrive1");
    EXPECT_EQ(fields[Record::BusType], "SCSI");
    EXPECT_EQ(fields[Record::VendorProduct], "SIMSTOR SD-1200");
    EXPECT_EQ(fields[Record::SerialNumber], drive.serial);
    EXPECT_EQ(Record::parse(disks[1])[Record::DeviceIndex], "2");
}

TEST_F(AdapterDisks, IdentifierChoice)
{
    const std::vector<std::uint8_t> naa8 = {0x50, 0xDE, 0xF1, 0x00, 0, 0, 0, 0x01};
    const std::vector<std::uint8_t> naa8b = {0x50, 0xDE, 0xF1, 0x00, 0, 0, 0, 0x02};
    const std::vector<std::uint8_t> naa16 = {0x60, 0, 0xEF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x16};
    const std::vector<std::uint8_t> naa12 = {0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12};
    const std::vector<std::uint8_t> eui = {0x00, 0x25, 0x38, 0, 0, 0, 0, 0x07};
    const std::string name = "iqn.2020-01.sim:disk1";
    std::vector<std::uint8_t> nameBytes(name.begin(), name.end());
    // Three zero bytes are padded after the name, so the expected identifier stops at the first
    // zero.
    nameBytes.resize(name.size() + 3, 0);
    struct Case
    {
        const char* what;
        std::vector<SimDiskIdentifier> identifiers;
        std::string expected;
    };
    // A 16-byte port NAA wins and ends the search. Among device NAAs the last one is taken. A
    // 12-byte NAA is passed over in favour of the EUI-64. With no identifiers the field is empty.
    const Case cases[] = {
        {"device NAA, then 16-byte port NAA",
         {{Id::CodeSetBinary, Id::TypeNaa, Id::AssociationDevice, naa8},
          {Id::CodeSetBinary, Id::TypeNaa, Id::AssociationPort, naa16}},
         hex(naa16)},
        {"port NAA ends the search",
         {{Id::CodeSetBinary, Id::TypeNaa, Id::AssociationPort, naa16},
          {Id::CodeSetBinary, Id::TypeNaa, Id::AssociationDevice, naa8}},
         hex(naa16)},
        {"the last of the device NAAs",
         {{Id::CodeSetBinary, Id::TypeNaa, Id::AssociationDevice, naa8},
          {Id::CodeSetBinary, Id::TypeNaa, Id::AssociationDevice, naa8b}},
         hex(naa8b)},
        {"SCSI name string up to its zero", {{Id::CodeSetAscii, Id::TypeScsiNameString, 0, nameBytes}}, name},
        {"NAA of another size, then EUI-64",
         {{Id::CodeSetBinary, Id::TypeNaa, Id::AssociationDevice, naa12},
          {Id::CodeSetBinary, Id::TypeEui64, Id::AssociationDevice, eui}},
         hex(eui)},
        {"none", {}, ""},
    };
    SimDisk& disk = m_host.model().disks[1];
    for (const Case& c : cases)
    {
        // Each case replaces disk 1's identifiers before its record is built again.
        disk.identifiers = c.identifiers;
        EXPECT_EQ(Record::parse(diskRecord(disk))[Record::Identifier], c.expected) << c.what;
    }
}

// Without the identifier query the device identification page is asked:
// the logical unit's NAA designator.
TEST_F(AdapterDisks, IdentifierFromTheDeviceWhenTheQueryFails)
{
    SimDisk& disk = m_host.model().disks[1];
    disk.answersIdentifiers = false;
    const auto& drive = *m_host.machine().target("hba1.enc1.bay1");

    EXPECT_EQ(Record::parse(diskRecord(disk))[Record::Identifier], hex(bytes(drive.wwid)));

    const auto scsi = m_host.machine().log().entries(Platform::Sim::RequestKind::Scsi, drive.id);
    // Exactly one SCSI command reaches the drive: the six-byte CDB checked below.
    ASSERT_EQ(scsi.size(), 1u);
    EXPECT_EQ(scsi[0].command, (std::vector<std::uint8_t>{0x12, 0x01, 0x83, 0x04, 0x00, 0x00}));
}

TEST_F(AdapterDisks, BusTypeAndVendorProductTexts)
{
    // Bus types 3 and 11 give ATA, 1 and 10 give SCSI, 8 gives RAID and 17 gives NVME. The
    // remaining values tried, 7 and 0, give OTHER.
    const std::pair<std::uint32_t, const char*> busTypes[] = {
        {3, "ATA"},  {11, "ATA"},  {1, "SCSI"},  {10, "SCSI"},
        {8, "RAID"}, {17, "NVME"}, {7, "OTHER"}, {0, "OTHER"},
    };
    SimDisk& disk = m_host.model().disks[1];
    for (const auto& [busType, text] : busTypes)
    {
        disk.busType = busType;
        EXPECT_EQ(Record::parse(diskRecord(disk))[Record::BusType], text) << busType;
    }
    // The vendor is padded to eight characters before the product is added. "ATA" becomes "ATA
    // X", an empty vendor leaves the product alone, and "LONGVENDOR" is kept whole.
    const std::tuple<const char*, const char*, const char*> names[] = {
        {"ATA", "X", "ATA     X"},
        {"", "X", "X"},
        {"LONGVENDOR", "P", "LONGVENDORP"},
    };
    for (const auto& [vendor, product, text] : names)
    {
        disk.vendor = vendor;
        disk.product = product;
        EXPECT_EQ(Record::parse(diskRecord(disk))[Record::VendorProduct], text) << vendor;
    }
}

TEST_F(AdapterDisks, DiskWithoutNumberDescriptorOrInterfaceIsNotListed)
{
    const std::string hba = adapterPath(false);
    auto& model = m_host.model();
    // Each missing answer drops one disk of the two. The previous change is undone before the next
    // one is made.
    model.disks[1].answersNumber = false;
    EXPECT_EQ(disksBelow(hba).size(), 1u);
    model.disks[1].answersNumber = true;
    model.disks[2].answersDescriptor = false;
    EXPECT_EQ(disksBelow(hba).size(), 1u);
    model.disks[2].answersDescriptor = true;
    // An interface with no instance id also drops its disk.
    model.interface(model.disks[2].interfacePath)->instanceId = std::nullopt;
    EXPECT_EQ(disksBelow(hba).size(), 1u);

    // Disk 2 is still out because its interface has no id. Refusing to open bay1 then drops the
    // other disk, which leaves the list empty.
    Platform::Sim::Fault refused;
    refused.type = Platform::Sim::FaultType::AccessDenied;
    refused.device = "hba1.enc1.bay1";
    refused.request = Platform::Sim::RequestKind::Open;
    m_host.machine().faults().add(refused);
    EXPECT_TRUE(disksBelow(hba).empty());
}

TEST_F(AdapterDisks, IdeChannelListsOnlyTheDisksOfItsChannel)
{
    SysModTest::addIdeController(m_host.model());
    Common::list<std::string> arrays, csmi, nvme, others;
    SysModTest::DriverKindPredicate predicate;
    discoverStorageAdapters(arrays, csmi, nvme, others, predicate);
    // After the IDE controller is added, other adapters holds two entries. The last one is the
    // channel whose disks are listed.
    ASSERT_EQ(others.size(), 2u);

    const auto disks = disksBelow(*std::prev(others.end()));
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(Record::parse(disks[0])[Record::InstanceId], m_host.model().disks.back().instanceId);
    EXPECT_EQ(Record::parse(disks[0])[Record::VendorProduct], "ATA     SD-500");
}

TEST_F(AdapterDisks, CapacityOfALogicalDrive)
{
    const SimDisk& disk = m_host.model().disks[0];
    DiskCapacityInfo capacity;
    EXPECT_TRUE(readDiskCapacity(diskRecord(disk), capacity));
    EXPECT_EQ(capacity.m_flags, 0x1FF);
    EXPECT_EQ(capacity.m_blockCount, 1171743728u);
    EXPECT_EQ(capacity.m_blockSize, 512u);
    EXPECT_EQ(capacity.m_nativeBlockSize, 512u);
    // 255 * 63 = 16065, and 1171743728 / 16065 gives 72937 cylinders, because the division drops
    // the remainder of 10823.
    EXPECT_EQ(capacity.m_cylinders, 1171743728u / (255 * 63));
    EXPECT_EQ(capacity.m_tracksPerCylinder, 255u);
    EXPECT_EQ(capacity.m_sectorsPerTrack, 63u);
    EXPECT_EQ(capacity.m_pathId, 0);
    EXPECT_EQ(capacity.m_targetId, 0);
    EXPECT_EQ(capacity.m_lun, 0);
}

TEST_F(AdapterDisks, CapacityFromWhatTheDiskAnswers)
{
    struct Case
    {
        const char* what;
        bool geometry;
        bool length;
        bool readCapacity;
        std::uint32_t physical;
        std::uint16_t flags;
        std::uint64_t blockCount;
        std::uint64_t nativeBlockSize;
    };
    const std::uint64_t blocks = 2344225968;
    // The flags depend on which queries answer. With geometry and READ CAPACITY they are 0x1FF;
    // with geometry and length but no READ CAPACITY, 0x03F; with READ CAPACITY alone, 0x1C1; with
    // nothing answering, 0. The native block size is 4096 whenever the disk's physical blocks are
    // 4096, even without READ CAPACITY.
    const Case cases[] = {
        {"length fails, READ CAPACITY counts", true, false, true, 512, 0x1FF, blocks, 512},
        {"READ CAPACITY refused", true, true, false, 512, 0x03F, blocks, 512},
        {"physical sectors of 4096 bytes", true, true, false, 4096, 0x03F, blocks, 4096},
        {"exponent of READ CAPACITY", false, false, true, 4096, 0x1C1, blocks, 4096},
        {"nothing answers", false, false, false, 512, 0, 0, 0},
    };
    SimDisk& disk = m_host.model().disks[1];
    for (const Case& c : cases)
    {
        disk.answersGeometry = c.geometry;
        disk.answersLength = c.length;
        disk.answersReadCapacity = c.readCapacity;
        disk.physicalBlockSize = c.physical;
        DiskCapacityInfo capacity;
        // The read succeeds in every case, including the one where nothing answers.
        EXPECT_TRUE(readDiskCapacity(diskRecord(disk), capacity)) << c.what;
        EXPECT_EQ(capacity.m_flags, c.flags) << c.what;
        EXPECT_EQ(capacity.m_blockCount, c.blockCount) << c.what;
        EXPECT_EQ(capacity.m_nativeBlockSize, c.nativeBlockSize) << c.what;
    }
}

TEST_F(AdapterDisks, CapacityOfADiskThatDoesNotOpen)
{
    Record::Fields fields;
    fields[Record::DeviceNodePath] = "\\\\?\\no#such#disk";
    DiskCapacityInfo capacity;
    // A disk that cannot be opened still returns true, with no flags set.
    EXPECT_TRUE(readDiskCapacity(Record::format(fields), capacity));
    EXPECT_EQ(capacity.m_flags, 0);
}

TEST_F(AdapterDisks, PartitionsAndVolumesOfTheBuiltInDisks)
{
    auto& model = m_host.model();
    const auto boot = partitions(model.disks[0]);
    ASSERT_EQ(boot.size(), 1u) << "the reserved partition is left out";
    EXPECT_EQ(boot[0].m_style, "GPT");
    EXPECT_EQ(boot[0].m_number, 2u);
    // Partition 2 starts at 17 MiB, which is 17 * 2048 = 34816 blocks of 512 bytes.
    EXPECT_EQ(boot[0].m_start, 17 * MiB / 512);
    // The length is the disk less 18 MiB: 1171743728 - 36864 = 1171706864 blocks.
    EXPECT_EQ(boot[0].m_length, (1171743728ull * 512 - 18 * MiB) / 512);
    EXPECT_EQ(boot[0].m_typeGuid, "A2A0D0EBE5B9334487C068B6B72699C7");
    EXPECT_EQ(boot[0].m_partitionGuid.size(), 32u);
    EXPECT_EQ(boot[0].m_volumeNames, "C:\\");

    const auto mbr = partitions(model.disks[1]);
    ASSERT_EQ(mbr.size(), 1u) << "empty slots of the master boot record are left out";
    EXPECT_EQ(mbr[0].m_style, "MBR");
    // The MBR partition starts at 1 MiB, which is 2048 blocks, and carries no type GUID.
    EXPECT_EQ(mbr[0].m_start, 2048u);
    EXPECT_EQ(mbr[0].m_typeGuid, "");
    EXPECT_EQ(mbr[0].m_volumeNames, "D:\\");

    EXPECT_TRUE(partitions(model.disks[2]).empty()) << "a raw disk";
}

TEST_F(AdapterDisks, GptDiskWithReservedAndTwoDataPartitions)
{
    SimDisk& disk = m_host.model().disks[2];
    disk.layoutStyle = Layout::StyleGpt;
    disk.partitions = std::vector<SimPartition>{
        {1, MiB, 16 * MiB, 0, Layout::MicrosoftReservedType, {}},
        {2, 17 * MiB, 100 * MiB, 0, Layout::BasicDataType, {}},
        {3, 117 * MiB, 100 * MiB, 0, Layout::BasicDataType, {}},
        {4, 217 * MiB, 0, 0, Layout::BasicDataType, {}},
    };
    const auto records = partitions(disk);
    // The reserved partition and the zero-length partition 4 are left out, which leaves numbers 2
    // and 3.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_number, 2u);
    EXPECT_EQ(records[1].m_number, 3u);
    // 100 MiB gives 204800 blocks of 512 bytes.
    EXPECT_EQ(records[1].m_length, 100 * MiB / 512);
}

// A dynamic disk takes every volume that starts inside a partition; a
// basic disk the first.
TEST_F(AdapterDisks, VolumeNamesOfDynamicAndBasicDisks)
{
    auto& model = m_host.model();
    SimDisk& disk = model.disks[2];
    disk.layoutStyle = Layout::StyleMbr;
    disk.partitions = std::vector<SimPartition>{{1, MiB, 1000 * MiB, 0x42, {}, {}}};
    model.volumes.push_back({"\\\\?\\Volume{00000000-0000-4000-8000-0000000000e1}\\",
                             std::vector<std::string>{"E:\\"},
                             std::vector<Platform::Sim::SimVolumeExtent>{{disk.number, 2 * MiB, 10 * MiB}}});
    model.volumes.push_back({"\\\\?\\Volume{00000000-0000-4000-8000-0000000000f1}\\",
                             std::vector<std::string>{"F:\\", "C:\\mnt\\f\\"},
                             std::vector<Platform::Sim::SimVolumeExtent>{{disk.number, 20 * MiB, 10 * MiB}}});
    // Starts outside the partition.
    model.volumes.push_back({"\\\\?\\Volume{00000000-0000-4000-8000-0000000000a1}\\",
                             std::vector<std::string>{"A:\\"},
                             std::vector<Platform::Sim::SimVolumeExtent>{{disk.number, 1001 * MiB, MiB}}});

    auto records = partitions(disk);
    ASSERT_EQ(records.size(), 1u);
    // Partition type 0x42 gives the "Dyn:" prefix and every volume that starts inside the
    // partition. Volumes are joined by ", " and the names of one volume by ",". A.'s start at 1001
    // MiB equals the partition's end (1 MiB + 1000 MiB), so it counts as outside.
    EXPECT_EQ(records[0].m_volumeNames, "Dyn:E:\\, F:\\,C:\\mnt\\f\\");

    disk.partitions->front().mbrType = 0x07;
    // The map is cleared so that the second listing builds it again after the type changes to
    // 0x07, which lists only the first volume, E:.
    volumeMap().clear();
    records = partitions(disk);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_volumeNames, "E:\\");
}

// A volume over two disks answers its extents only to a buffer big enough
// for both; one whose extents cannot be read is left out.
TEST_F(AdapterDisks, SpannedVolumeAndVolumeWithoutExtents)
{
    auto& model = m_host.model();
    for (int index : {1, 2})
    {
        SimDisk& disk = model.disks[index];
        disk.layoutStyle = Layout::StyleMbr;
        disk.partitions = std::vector<SimPartition>{{1, MiB, 1000 * MiB, 0x42, {}, {}}};
    }
    // volumes[1] is given no readable extents and does not appear among the names on either disk.
    model.volumes[1].extents = std::nullopt;
    model.volumes.push_back(
        {"\\\\?\\Volume{00000000-0000-4000-8000-0000000000e2}\\", std::vector<std::string>{"S:\\"},
         std::vector<Platform::Sim::SimVolumeExtent>{{1, 4 * MiB, 10 * MiB}, {2, 4 * MiB, 10 * MiB}}});
    // The spanned volume S: appears on both disks it covers.
    EXPECT_EQ(partitions(model.disks[1])[0].m_volumeNames, "Dyn:S:\\");
    EXPECT_EQ(partitions(model.disks[2])[0].m_volumeNames, "Dyn:S:\\");
}

// A driver that asks for room for absurdly many extents: that volume is left
// out (disk 1 keeps its own volume D:), with nothing allocated for it and
// nothing thrown; a count within reason is read again with room for it.
TEST_F(AdapterDisks, VolumeExtentCountIsBoundedBeforeTheBufferGrows)
{
    struct Case
    {
        const char* what;
        std::uint32_t announced;
        const char* names;
    };
    const Case cases[] = {
        {"two extents", 2, "Dyn:D:\\, S:\\"},
        {"a count of 2^32 - 1", 0xFFFFFFFFu, "Dyn:D:\\"},
        {"a count that asks for some 1.9 GB", 0x4400000u, "Dyn:D:\\"},
    };
    auto& model = m_host.model();
    SimDisk& disk = model.disks[1];
    disk.layoutStyle = Layout::StyleMbr;
    disk.partitions = std::vector<SimPartition>{{1, MiB, 1000 * MiB, 0x42, {}, {}}};
    const std::size_t volumes = model.volumes.size();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The model is cut back to its original volumes, so each case adds only one S: volume.
        model.volumes.resize(volumes);
        model.volumes.push_back(
            {"\\\\?\\Volume{00000000-0000-4000-8000-0000000000e3}\\", std::vector<std::string>{"S:\\"},
             std::vector<Platform::Sim::SimVolumeExtent>{{1, 4 * MiB, 10 * MiB}, {2, 4 * MiB, 10 * MiB}},
             c.announced});
        // The map is cleared so that each case reads the volumes anew under its own announced
        // count.
        volumeMap().clear();
        const auto records = partitions(disk);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].m_volumeNames, c.names);
    }
}

// The layout is read again with room for four more partitions each time
// the driver asks for more, up to room for 1024: a disk that claims more is
// not read at all.
TEST_F(AdapterDisks, LayoutIsReadAgainWithMoreRoomUpToItsCap)
{
    struct Case
    {
        std::uint32_t partitions;
        std::size_t read;
        long requests;
    };
    // The room grows by four per request. Five partitions need two reads (room for 4, then 8).
    // 1024 partitions need 4, 8, ..., 1024, which is 256 reads. 1025 partitions also stop after
    // those 256 reads, and nothing is returned.
    for (const Case c : {Case{5, 5, 2}, Case{1024, 1024, 256}, Case{1025, 0, 256}})
    {
        SimDisk& disk = m_host.model().disks[2];
        disk.layoutStyle = Layout::StyleGpt;
        std::vector<SimPartition> many;
        for (std::uint32_t n = 1; n <= c.partitions; ++n)
        {
            many.push_back({n, n * 10 * MiB, 10 * MiB, 0, Layout::BasicDataType, {}});
        }
        disk.partitions = many;
        const std::string path = diskRecord(disk);
        // The log is cleared after the record is built, so only the requests made by PartitionList
        // are counted.
        m_host.machine().log().clear();

        EXPECT_EQ(PartitionList(path).count(), c.read) << c.partitions;
        const auto requests = m_host.machine().log().entries(Platform::Sim::RequestKind::Other, disk.device);
        const auto layouts = std::count_if(requests.begin(), requests.end(),
                                           [](const auto& e) { return e.transport == "disk 0x70050"; });
        EXPECT_EQ(layouts, c.requests) << c.partitions;
    }

    SimDisk& disk = m_host.model().disks[2];
    disk.partitions = std::nullopt;
    // With no layout the list is empty.
    EXPECT_EQ(PartitionList(diskRecord(disk)).count(), 0u) << "a layout that cannot be read";
}

TEST_F(AdapterDisks, DiskListingEmptiesTheVolumeMap)
{
    partitions(m_host.model().disks[0]);
    // Reading partitions fills the volume map. A disk listing made outside a run empties it again.
    EXPECT_FALSE(volumeMap().empty());
    disksBelow(adapterPath(true));
    EXPECT_TRUE(volumeMap().empty());
}

// Within a re-enumeration run the ids of the disk interfaces are read once
// and the system's volumes once, whatever the number of adapters whose
// disks are listed; a disk or volume that appears during the run is still
// found, and the next run reads everything anew.
TEST_F(AdapterDisks, ARunReadsTheDiskInterfacesAndTheVolumesOnce)
{
    const std::string raid = adapterPath(true);
    const std::string hba = adapterPath(false);
    auto& model = m_host.model();
    const std::size_t volumes = model.volumes.size();
    ASSERT_GT(volumes, 0u);
    auto late = std::find_if(model.interfaces.begin(), model.interfaces.end(),
                             [&](const Platform::Sim::SimDeviceInterface& i)
                             { return i.path == model.disks[2].interfacePath; });
    ASSERT_NE(late, model.interfaces.end());
    const Platform::Sim::SimDeviceInterface lateInterface = *late;
    // Disk 2's interface is held back so that it can appear partway through the run.
    model.interfaces.erase(late);
    {
        const Core::ReenumerationRun run;
        ASSERT_EQ(disksBelow(hba).size(), 1u);
        const std::size_t before = volumeReads();
        EXPECT_EQ(partitions(model.disks[1]).size(), 1u);
        // One partition lookup reads every volume exactly once.
        EXPECT_EQ(volumeReads() - before, volumes);

        model.interfaces.push_back(lateInterface);
        // The interface added during the run is still found by the next listing.
        EXPECT_EQ(disksBelow(hba).size(), 2u) << "a disk that appears during the run";
        // Its id is not read again within the run.
        model.interface(model.disks[2].interfacePath)->instanceId = std::nullopt;
        // The cached id keeps disk 2 listed even after its interface loses the id.
        EXPECT_EQ(disksBelow(hba).size(), 2u);
        disksBelow(raid);
        EXPECT_FALSE(volumeMap().empty()) << "a later listing of the run keeps the volume map";
        EXPECT_EQ(partitions(model.disks[0]).size(), 1u);
        EXPECT_EQ(partitions(model.disks[1]).size(), 1u);
        // The later lookups of the run make no further volume reads.
        EXPECT_EQ(volumeReads() - before, volumes);

        // A volume that appears during the run, on a disk the map lacks.
        SimDisk& raw = model.disks[2];
        // Disk 2 gets one partition of type 0x07 and a new volume that lies inside it.
        raw.layoutStyle = Layout::StyleMbr;
        raw.partitions = std::vector<SimPartition>{{1, MiB, 16 * MiB, 0x07, {}, {}}};
        model.volumes.push_back(SimVolume{
            "\\\\?\\Volume{00000000-0000-4000-8000-0000000000f6}\\", std::vector<std::string>{"F:\\"},
            std::vector<Platform::Sim::SimVolumeExtent>{{raw.number, MiB, 16 * MiB}}});
        const std::vector<DiskExtentRecord> records = partitions(raw);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].m_volumeNames, "F:\\");
    }
    {
        const Core::ReenumerationRun run;
        // The new run reads the ids again, so disk 2, whose interface now has no id, is dropped.
        EXPECT_EQ(disksBelow(hba).size(), 1u) << "the next run reads the ids again";
        const std::size_t before = volumeReads();
        EXPECT_EQ(partitions(model.disks[1]).size(), 1u);
        // The volume added during the previous run is among the volumes now read.
        EXPECT_EQ(volumeReads() - before, volumes + 1);
    }
    // Outside a run every lookup reads them.
    model.interface(model.disks[2].interfacePath)->instanceId = model.disks[2].instanceId;
    // Once the id is restored, a listing outside any run finds both disks.
    EXPECT_EQ(disksBelow(hba).size(), 2u);
}

} // namespace
