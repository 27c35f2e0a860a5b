// Arrays, logical drives, mirror groups and parity groups of simulated RAID
// controllers, as a re-enumeration of the whole tree finds them.
#include "EnclosureDiscovery.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/ArrayConfigHandlers.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/HandlerTable.h"
#include "schema/Array.h"
#include "schema/MirrorGroup.h"
#include "schema/ParityGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;

// A RAID controller with 24 drives in one enclosure and logical drives whose
// data drives give five arrays: logical drives 0 and 2 share bays 1 to 3.
std::string arraysTopology(const std::string& logicalDrives)
{
    std::string drives;
    for (int bay = 1; bay <= 24; ++bay)
    {
        // Joins one object per bay with ", ". For three bays it gives {"bay": 1}, {"bay": 2},
        // {"bay": 3}.
        drives += (bay > 1 ? ", " : "") + std::string("{\"bay\": ") + std::to_string(bay) + "}";
    }
    // Adapter raid1, port 1E and enclosure raid1.enc1 are fixed. The caller's text goes inside the
    // logicalDrives brackets as given, so it must be comma-separated objects without brackets of
    // its own.
    return R"({"adapters": [{"id": "raid1", "kind": "raidController",
                "ports": [{"name": "1E", "phys": 4}],
                "enclosures": [{"id": "raid1.enc1", "bays": 24, "ports": ["1E"], "drives": [)" +
           drives + R"(]}],
                "logicalDrives": [)" +
           logicalDrives + "]}]}";
}

// Builds a JSON array of quoted target names for an inclusive bay range. bays(20, 20) gives
// ["raid1.enc1.bay20"], and first > last gives [].
std::string bays(int first, int last)
{
    std::string list;
    for (int bay = first; bay <= last; ++bay)
    {
        list += (bay > first ? ", " : "") + std::string("\"raid1.enc1.bay") + std::to_string(bay) + "\"";
    }
    return "[" + list + "]";
}

// Logical drive 0 is RAID 5 on bays 1–3 with a roaming spare in bay 20. Drive 2 is RAID 0 on the
// same bays, so the two share one array. Drive 1 is RAID 10 on 4–7, 3 is RAID 10ADM on 8–13, 4 is
// RAID 50 with two parity groups on 14–19, and 5 is RAID 1ADM on 21–23. Six logical drives thus
// give five arrays.
const std::string FiveArrays = arraysTopology(R"({"number": 0, "raid": "5", "drives": )" + bays(1, 3) +
                                              R"(, "spares": )" + bays(20, 20) +
                                              R"(, "roamingSpares": true},
       {"number": 1, "raid": "10", "drives": )" +
                                              bays(4, 7) + R"(},
       {"number": 2, "raid": "0", "drives": )" +
                                              bays(1, 3) + R"(},
       {"number": 3, "raid": "10adm", "drives": )" +
                                              bays(8, 13) + R"(},
       {"number": 4, "raid": "50", "parityGroups": 2, "drives": )" +
                                              bays(14, 19) + R"(},
       {"number": 5, "raid": "1adm", "drives": )" +
                                              bays(21, 23) + "}");

std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    // Turns a missing attribute into a visible text, so a comparison can tell an absent attribute
    // from an empty one.
    return device->hasAttribute(name) ? device->getAttributeString(name) : "<absent>";
}

// The drive numbers set in a map, ascending.
std::vector<std::uint16_t> drivesOf(const DriveMap& map)
{
    std::vector<std::uint16_t> drives;
    // Tests every bit below bitCount(), which yields set positions in ascending order. The
    // positions are device indices, the same numbers bay() returns, and an empty map gives an
    // empty vector.
    for (std::uint64_t drive = 0; drive < map.bitCount(); ++drive)
    {
        if (map.isSet(drive))
        {
            drives.push_back(static_cast<std::uint16_t>(drive));
        }
    }
    return drives;
}

class ArrayDiscovery : public EnclosureDiscoveryTest
{
protected:
    explicit ArrayDiscovery(const std::string& topology = FiveArrays) : EnclosureDiscoveryTest(topology) {}

    std::uint16_t bay(int number) const
    {
        // Maps a bay of raid1.enc1 to the device index the simulated machine gave that target, the
        // number that drive maps use.
        return m_machine.target("raid1.enc1.bay" + std::to_string(number)).deviceIndex;
    }
    std::vector<std::uint16_t> bayList(std::initializer_list<int> numbers) const
    {
        std::vector<std::uint16_t> drives;
        for (const int number : numbers)
        {
            drives.push_back(bay(number));
        }
        return drives;
    }

    shared_ptr<Device> withId(const std::string& type, const std::string& id) const
    {
        // Linear search by unique id. It returns an empty pointer when nothing matches, which the
        // tests use to show a device is gone.
        for (const shared_ptr<Device>& device : devicesOfType(type))
        {
            if (device->GetUniqueId() == id)
            {
                return device;
            }
        }
        return shared_ptr<Device>();
    }
    const Schema::Array* array(unsigned number) const
    {
        // An array's unique id is the controller's id, ",A:" and the array number. The cast
        // returns null both when no device has that id and when the device found is no
        // Schema::Array.
        const shared_ptr<Device> device =
            withId(ATTR_VALUE_TYPE_ARRAY, controllerId("raid1") + ",A:" + std::to_string(number));
        return dynamic_cast<const Schema::Array*>(device.get());
    }
    shared_ptr<Device> logicalDrive(unsigned number) const
    {
        // A logical drive's id is the controller's id, ",LD:" and its drive number.
        return withId(ATTR_VALUE_TYPE_LOGICAL_DRIVE, controllerId("raid1") + ",LD:" + std::to_string(number));
    }

    // Groups of a logical drive by type and number, with their members.
    std::map<std::string, std::vector<std::uint16_t>> groupsOf(unsigned number) const
    {
        std::map<std::string, std::vector<std::uint16_t>> groups;
        // The logical drive is dereferenced without a check, so it must exist.
        const shared_ptr<Device> drive = logicalDrive(number);
        for (auto it = drive->ChildrenBegin(); it != drive->ChildrenEnd(); ++it)
        {
            if (const auto* mirror = dynamic_cast<const Schema::MirrorGroup*>(it->get()))
            {
                // Keys are "MG" or "PG" followed by the group number attribute, so map order puts
                // mirror groups before parity groups. Values copy the group's drive map members as
                // they are stored.
                groups["MG" + (*it)->getAttributeString(ATTR_NAME_MIRROR_GROUP_NUMBER)] = {
                    mirror->GetDriveMap().begin(), mirror->GetDriveMap().end()};
            }
            if (const auto* parity = dynamic_cast<const Schema::ParityGroup*>(it->get()))
            {
                groups["PG" + (*it)->getAttributeString(ATTR_NAME_PARITY_GROUP_NUMBER)] = {
                    parity->GetDriveMap().begin(), parity->GetDriveMap().end()};
            }
        }
        return groups;
    }

    // Every array, logical drive and group: attributes by unique id, with
    // the parent's id and the object.
    std::map<std::string, std::pair<std::map<std::string, std::string>, const Device*>>
    snapshotOfArrays() const
    {
        // Keyed by unique id. Two snapshots are equal only when the same ids carry the same
        // attribute texts, the same parent id and the same object address, so equality after a
        // second pass means no object was replaced or moved.
        std::map<std::string, std::pair<std::map<std::string, std::string>, const Device*>> result;
        for (const char* type : {ATTR_VALUE_TYPE_ARRAY, ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                                 ATTR_VALUE_TYPE_MIRROR_GROUP, ATTR_VALUE_TYPE_PARITY_GROUP})
        {
            for (const shared_ptr<Device>& device : devicesOfType(type))
            {
                auto& [attributes, object] = result[device->GetUniqueId()];
                for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
                {
                    attributes[it->first] = it->second.toString();
                }
                // Kept under the pseudo-attribute "parent", so a move to another parent shows as a
                // changed entry. The parent is dereferenced unchecked, so each such device must
                // have one.
                attributes["parent"] = device->GetParent()->GetUniqueId();
                object = device.get();
            }
        }
        return result;
    }
};

TEST_F(ArrayDiscovery, LogicalDrivesAreGroupedIntoArraysByTheDataDrivesTheyShare)
{
    reenumerate();
    ASSERT_EQ(devicesOfType(ATTR_VALUE_TYPE_ARRAY).size(), 5u);
    // Expected logical drives per array number. Drives 0 and 2 fall in array 0 because both sit on
    // bays 1–3.
    const std::vector<std::vector<unsigned>> logicalDrivesOfArray{{0, 2}, {1}, {3}, {4}, {5}};
    const std::vector<std::vector<std::uint16_t>> dataDrivesOfArray{
        bayList({1, 2, 3}), bayList({4, 5, 6, 7}), bayList({8, 9, 10, 11, 12, 13}),
        bayList({14, 15, 16, 17, 18, 19}), bayList({21, 22, 23})};
    for (unsigned number = 0; number < 5; ++number)
    {
        SCOPED_TRACE("array " + std::to_string(number));
        const Schema::Array* found = array(number);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getAttributeString(ATTR_NAME_ARRAY_NUMBER), std::to_string(number));
        EXPECT_EQ(drivesOf(found->GetDataDriveMap()), dataDrivesOfArray[number]);
        std::vector<unsigned> numbers;
        for (const Schema::LogicalDriveEntry& entry : found->GetLogicalDrives())
        {
            numbers.push_back(entry.number);
            // Every logical drive entry of an array must carry a device path.
            EXPECT_FALSE(entry.devicePath.empty()) << "logical drive " << entry.number;
        }
        EXPECT_EQ(numbers, logicalDrivesOfArray[number]);
        for (const unsigned drive : logicalDrivesOfArray[number])
        {
            const shared_ptr<Device> ld = logicalDrive(drive);
            ASSERT_TRUE(ld) << "logical drive " << drive;
            EXPECT_EQ(ld->GetParent().get(), found);
            EXPECT_EQ(attribute(ld, ATTR_NAME_DRIVE_NUMBER), std::to_string(drive));
        }
    }
    // Array 0 holds the spare of logical drive 0, whose spares roam.
    EXPECT_EQ(drivesOf(array(0)->GetSpareDriveMap()), bayList({20}));
    EXPECT_EQ(array(0)->getAttributeString(ATTR_NAME_SPARE_REBUILD_MODE),
              ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING);
    EXPECT_EQ(array(1)->getAttributeString(ATTR_NAME_SPARE_REBUILD_MODE),
              ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);
    // Six logical drives spread over five arrays.
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_LOGICAL_DRIVE).size(), 6u);
}

TEST_F(ArrayDiscovery, MirrorAndParityGroupsFollowTheRaidLevelAndTheDrivePairs)
{
    reenumerate();
    using Groups = std::map<std::string, std::vector<std::uint16_t>>;
    // RAID 10: drive i of the first half is mirrored by drive i of the second;
    // each pair is a parity group.
    EXPECT_EQ(groupsOf(1), (Groups{{"MG0", bayList({4, 5})},
                                   {"MG1", bayList({6, 7})},
                                   {"PG0", bayList({4, 6})},
                                   {"PG1", bayList({5, 7})}}));
    // RAID 10ADM: two sets of three; within a set the lowest drive goes to
    // group 2. The sets are the parity groups.
    EXPECT_EQ(groupsOf(3), (Groups{{"MG0", bayList({10, 13})},
                                   {"MG1", bayList({9, 12})},
                                   {"MG2", bayList({8, 11})},
                                   {"PG0", bayList({8, 9, 10})},
                                   {"PG1", bayList({11, 12, 13})}}));
    // RAID 50 with two parity groups: the six drives split in order into halves, and there are no
    // mirror groups.
    EXPECT_EQ(groupsOf(4), (Groups{{"PG0", bayList({14, 15, 16})}, {"PG1", bayList({17, 18, 19})}}));
    // RAID 1ADM on three drives gives one drive per mirror group, with the lowest bay, 21, in
    // group 2.
    EXPECT_EQ(groupsOf(5), (Groups{{"MG0", bayList({23})}, {"MG1", bayList({22})}, {"MG2", bayList({21})}}));
    // The RAID 5 and RAID 0 logical drives get no groups at all.
    EXPECT_TRUE(groupsOf(0).empty());
    EXPECT_TRUE(groupsOf(2).empty());

    // A mirror group's id extends its logical drive's id with ",MG:" and the group number.
    const shared_ptr<Device> group =
        withId(ATTR_VALUE_TYPE_MIRROR_GROUP, logicalDrive(3)->GetUniqueId() + ",MG:2");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetParent(), logicalDrive(3));
}

TEST_F(ArrayDiscovery, ASecondReenumerationKeepsEveryObjectAndSendsNoWriteCommand)
{
    reenumerate();
    const auto before = snapshotOfArrays();
    // 5 arrays, 6 logical drives, 8 mirror groups (2 + 3 + 3) and 6 parity groups (2 + 2 + 2).
    ASSERT_EQ(before.size(), 5u + 6u + 8u + 6u);

    // Only log entries from this index on belong to the second re-enumeration.
    const std::size_t logged = m_machine.machine().log().size();
    reenumerate();
    EXPECT_EQ(snapshotOfArrays(), before);

    const auto entries = m_machine.machine().log().entries();
    ASSERT_GT(entries.size(), logged);
    // CDBs that change a device: writes, WRITE BUFFER, MODE SELECT, FORMAT
    // UNIT, WRITE SAME, UNMAP, SANITIZE.
    const std::set<std::uint8_t> writeCdbs{0x04, 0x0A, 0x15, 0x2A, 0x2E, 0x3B, 0x41,
                                           0x42, 0x48, 0x55, 0x8A, 0x8E, 0x93, 0xAA};
    std::set<std::uint8_t> bmicOpcodes;
    for (std::size_t index = logged; index < entries.size(); ++index)
    {
        const Platform::Sim::CommandLogEntry& entry = entries[index];
        // Only BMIC commands of at least seven bytes are checked. Byte 6 is collected as the
        // opcode, and byte 0 must be 0x26 for every such command, with the opcode named in the
        // failure message.
        if (entry.kind == Platform::Sim::RequestKind::Bmic && entry.command.size() >= 7)
        {
            bmicOpcodes.insert(entry.command[6]);
            EXPECT_EQ(entry.command[0], 0x26)
                << "controller command 0x" << std::hex << int{entry.command[6]} << " writes";
        }
        else if (entry.kind == Platform::Sim::RequestKind::Scsi && !entry.command.empty())
        {
            // A SCSI command is judged by its first byte, the CDB operation code, against the set
            // above.
            EXPECT_FALSE(writeCdbs.contains(entry.command[0]))
                << "CDB 0x" << std::hex << int{entry.command[0]} << " to " << entry.device;
        }
    }
    // The second pass must still issue each of these controller opcodes, among them 0x5D, the
    // mirror drive pair read that a later test names. It must not issue 0x51.
    for (const std::uint8_t opcode : {0x11, 0x12, 0x50, 0x5D})
    {
        EXPECT_TRUE(bmicOpcodes.contains(opcode)) << std::hex << int{opcode};
    }
    EXPECT_FALSE(bmicOpcodes.contains(0x51));
}

TEST_F(ArrayDiscovery, AReenumerationStartedAtAnArrayTakesItsLogicalDrivesFromItsMap)
{
    reenumerate();
    const shared_ptr<Device> first = withId(ATTR_VALUE_TYPE_ARRAY, controllerId("raid1") + ",A:0");
    ASSERT_TRUE(first);
    const shared_ptr<Device> drive = logicalDrive(2);
    // Re-enumerating from array 0 alone must rebuild its logical drives from the array's own map.
    // Drive 2 stays the same object, and drive 0 stays under this array with a unique id.
    first->Reenumerate(Device::ReenumeratePredicate());
    EXPECT_EQ(logicalDrive(2), drive);
    ASSERT_TRUE(logicalDrive(0));
    EXPECT_EQ(logicalDrive(0)->GetParent(), first);
    EXPECT_FALSE(attribute(logicalDrive(0), ATTR_NAME_UNIQUE_ID).empty());
}

TEST_F(ArrayDiscovery, AFailedStatusReadReportsTheFailureAndKeepsArraysAndLogicalDrives)
{
    reenumerate();
    const auto before = snapshotOfArrays();

    // The fault is added after the first pass, so there is already a tree that must survive the
    // failing status reads on raid1.
    m_machine.machine().faults().add(Platform::Sim::Bmic::checkCondition(
        "raid1", Platform::Sim::ArrayConfig::SenseLogicalDriveStatus, 0x04, 0x44, 0x00, -1));
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    bool reported = false;
    for (const Core::OperationReturn& result : results)
    {
        // Only the OPERATION_DISCOVER_ARRAYS result counts: it must fail and carry a sense key. If
        // several results carry that name, the last one decides.
        if (result.getAttributeString(ATTR_NAME_OPERATION_NAME) == OPERATION_DISCOVER_ARRAYS)
        {
            reported = !result.isSuccess() && result.hasAttribute(ATTR_NAME_SCSI_SENSE_KEY);
        }
    }
    EXPECT_TRUE(reported);
    // The same objects under the same parents; the reads that failed with the
    // status command have changed what they publish.
    const auto after = snapshotOfArrays();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [id, entry] : before)
    {
        ASSERT_TRUE(after.contains(id)) << id;
        // Objects are compared by address, so an id that survives but is now backed by a new
        // object still fails.
        EXPECT_EQ(after.at(id).second, entry.second) << id;
        EXPECT_EQ(after.at(id).first.at("parent"), entry.first.at("parent")) << id;
    }
}

// The drive pairs cannot be read: the mirror and parity groups found before
// stay, and both discoveries report the failure.
TEST_F(ArrayDiscovery, AFailedDrivePairReadKeepsTheGroupsAndIsReported)
{
    reenumerate();
    const auto before = groupsOf(3);
    ASSERT_FALSE(before.empty());

    // Matches MirrorDrivePairInfo, the opcode the second pass above is required to send.
    constexpr std::uint8_t MirrorDrivePairInfo = 0x5D;
    m_machine.machine().faults().add(
        Platform::Sim::Bmic::checkCondition("raid1", MirrorDrivePairInfo, 0x04, 0x44, 0x00, -1));
    const auto results = m_root->Reenumerate(Device::ReenumeratePredicate());
    // The groups found in the first pass keep the same members, even though the pair read failed.
    EXPECT_EQ(groupsOf(3), before);
    std::set<std::string> failed;
    for (const Core::OperationReturn& result : results)
    {
        if (!result.isSuccess())
        {
            failed.insert(result.getAttributeString(ATTR_NAME_OPERATION_NAME));
        }
    }
    EXPECT_TRUE(failed.count(OPERATION_DISCOVER_MIRROR_GROUPS) != 0);
    EXPECT_TRUE(failed.count(OPERATION_DISCOVER_PARITY_GROUPS) != 0);
}

// Logical drives 0 and 2 drop out of the configuration (they wait for rapid
// parity initialisation, which the controller does not support): the arrays
// behind them are numbered one lower, and each is still the same object.
TEST_F(ArrayDiscovery, ArraysFoundAgainAfterAnEarlierArrayWentAwayAreRenumbered)
{
    reenumerate();
    // Arrays 1 to 4 of the first pass, kept by address, to compare with arrays 0 to 3 of the
    // second pass.
    std::vector<const Device*> arrays;
    for (unsigned number = 1; number < 5; ++number)
    {
        arrays.push_back(array(number));
    }
    auto& logicalDrives = m_machine.adapter("raid1").controllerState.logicalDrives;
    // With logical drives 0 and 2 out, array 0 is left empty, so the old arrays 1–4 are expected
    // as 0–3.
    logicalDrives[0].unitStatus = 19;
    logicalDrives[2].unitStatus = 19;
    reenumerate();
    ASSERT_EQ(devicesOfType(ATTR_VALUE_TYPE_ARRAY).size(), 4u);
    for (unsigned number = 0; number < 4; ++number)
    {
        SCOPED_TRACE("array " + std::to_string(number));
        EXPECT_EQ(array(number), arrays[number]);
        ASSERT_NE(array(number), nullptr);
        EXPECT_EQ(array(number)->getAttributeString(ATTR_NAME_ARRAY_NUMBER), std::to_string(number));
    }
    EXPECT_FALSE(logicalDrive(0));
    EXPECT_FALSE(logicalDrive(2));
    ASSERT_TRUE(logicalDrive(1));
    // Logical drive 1 was under the old array 1 and is now under array 0.
    EXPECT_EQ(logicalDrive(1)->GetParent().get(), array(0));
}

// A configured count byte of 255 sends the walk to the 16-bit extended
// count: here 3, so logical drives 3 to 5 are not read.
TEST_F(ArrayDiscovery, TheExtendedCountLimitsTheWalk)
{
    namespace Bmic = Platform::Sim::Bmic;
    auto& handlers = m_machine.machine().handlers();
    // The original Identify Controller handler is wrapped rather than replaced. Its reply is built
    // first, then only byte 0 (set to 255) and the little-endian word at offset 154 (set to 3)
    // change.
    const auto identify = handlers.bmic(Platform::Sim::DeviceKind::RaidController, Bmic::IdentifyController);
    handlers.addBmic(Platform::Sim::DeviceKind::RaidController, Bmic::IdentifyController,
                     [identify](const Platform::Sim::BmicCall& call)
                     {
                         Platform::Sim::CdbResult result = identify(call);
                         Platform::StorageIo::writeU8(result.data, 0, 255);
                         Platform::StorageIo::writeLe16(result.data, 154, 3);
                         return result;
                     });
    reenumerate();
    // Logical drives 0–2 remain: 0 and 2 share one array and 1 has its own, so there are two
    // arrays.
    ASSERT_EQ(devicesOfType(ATTR_VALUE_TYPE_ARRAY).size(), 2u);
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_LOGICAL_DRIVE).size(), 3u);
    EXPECT_FALSE(logicalDrive(3));
}

// A controller with more than 128 physical devices reports its drive maps
// past the default part of its replies.
class LargeController : public ArrayDiscovery
{
protected:
    LargeController() : ArrayDiscovery(largeTopology()) {}

    static std::string largeTopology()
    {
        std::string topology = FiveArrays;
        const std::string kind = R"("kind": "raidController",)";
        // Inserts the field right after the kind field of the FiveArrays JSON, which
        // arraysTopology always emits once.
        topology.insert(topology.find(kind) + kind.size(), R"( "maxPhysicalDevices": 256,)");
        return topology;
    }
};

TEST_F(LargeController, ReadsTheExtendedDriveMaps)
{
    reenumerate();
    ASSERT_EQ(devicesOfType(ATTR_VALUE_TYPE_ARRAY).size(), 5u);
    ASSERT_NE(array(0), nullptr);
    // With 256 possible devices each drive map is 256 bits, or 32 bytes.
    EXPECT_EQ(array(0)->GetDataDriveMap().bytes().size(), 32u);
    EXPECT_EQ(drivesOf(array(0)->GetDataDriveMap()), bayList({1, 2, 3}));
    EXPECT_EQ(drivesOf(array(0)->GetSpareDriveMap()), bayList({20}));
    ASSERT_NE(array(4), nullptr);
    // Here array 4 is the one holding logical drive 5, on bays 21–23.
    EXPECT_EQ(drivesOf(array(4)->GetDataDriveMap()), bayList({21, 22, 23}));
}

class ArrayLayouts : public ArrayDiscovery
{
protected:
    ArrayLayouts()
        : ArrayDiscovery(arraysTopology(
              // Logical drive 0 moves from bays 1 to 4 onto bays 1 to 3; bay 4 is no
              // drive of anything else. Logical drive 1 leaves bay 9, which has
              // become a spare of logical drive 2.
              R"({"number": 0, "raid": "5", "drives": )" + bays(1, 3) + R"(, "originalDrives": )" +
              bays(1, 4) + R"(, "failedDrives": )" + bays(2, 2) + R"(, "activeSpares": )" + bays(5, 5) +
              R"(, "ioBypass": true},
                            {"number": 1, "raid": "0", "drives": )" +
              bays(6, 8) + R"(, "originalDrives": )" + bays(6, 9) + R"(},
                            {"number": 2, "raid": "0", "drives": )" +
              bays(10, 11) + R"(, "spares": )" + bays(9, 9) + R"(},
                            {"number": 3, "raid": "5", "unitStatus": 19, "drives": )" +
              bays(12, 14) + "}"))
    {
    }
};

TEST_F(ArrayLayouts, TransientFailedAndActiveSpareDrivesAndRapidParityInitialisation)
{
    reenumerate();
    ASSERT_NE(array(0), nullptr);
    ASSERT_NE(array(1), nullptr);
    ASSERT_NE(array(2), nullptr);
    // Bay 4 is in logical drive 0's original drives but not its current ones, so it is transient.
    // Bay 2 is listed as failed.
    EXPECT_EQ(drivesOf(array(0)->GetTransientDataDriveMap()), bayList({4}));
    EXPECT_EQ(drivesOf(array(0)->GetFailedDriveMap()), bayList({2}));
    // Bay 9 is a spare now: no longer transient.
    EXPECT_TRUE(drivesOf(array(1)->GetTransientDataDriveMap()).empty());
    EXPECT_EQ(drivesOf(array(1)->GetDataDriveMap()), bayList({6, 7, 8}));
    // The simulated controller does not report I/O bypass as supported.
    EXPECT_FALSE(array(0)->IsIoBypassEnabled());
    // Logical drive 3 waits for rapid parity initialisation, which the
    // controller does not support: no array holds it.
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_ARRAY).size(), 3u);
    EXPECT_FALSE(logicalDrive(3));
}

// A controller without feature pages that reports rapid parity
// initialisation and I/O bypass in its Identify Controller flags.
class SupportingController : public ArrayDiscovery
{
protected:
    SupportingController()
        : ArrayDiscovery(supportingTopology(R"({"number": 0, "raid": "5", "ioBypass": true, "drives": )" +
                                            bays(1, 3) + R"(},
                 {"number": 1, "raid": "0", "ioBypass": true, "drives": )" +
                                            bays(1, 3) + R"(},
                 {"number": 2, "raid": "0", "ioBypass": true, "drives": )" +
                                            bays(4, 5) + R"(},
                 {"number": 3, "raid": "0", "drives": )" +
                                            bays(4, 5) + R"(},
                 {"number": 4, "raid": "5", "unitStatus": 18, "drives": )" +
                                            bays(6, 8) + "}"))
    {
        // Bits 16 and 17 go into the simulated controller's flags in the constructor, before any
        // re-enumeration reads them.
        constexpr std::uint32_t RapidParityInitialization = 1u << 16;
        constexpr std::uint32_t IoBypass = 1u << 17;
        DiscoveryTest::addEvenMoreControllerFlags(m_machine.machine(), RapidParityInitialization | IoBypass);
    }

    static std::string supportingTopology(const std::string& logicalDrives)
    {
        std::string topology = arraysTopology(logicalDrives);
        const std::string kind = R"("kind": "raidController",)";
        topology.insert(topology.find(kind) + kind.size(), R"( "controller": {"featurePages": false},)");
        return topology;
    }
};

TEST_F(SupportingController, TakesLogicalDrivesInRapidParityInitialisationAndTheArrayReadSetsIoBypass)
{
    reenumerate();
    // front() needs at least one controller to have been found.
    const shared_ptr<Device> controller = devicesOfType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER).front();
    ASSERT_EQ(attribute(controller, ATTR_NAME_IO_BYPASS_SUPPORTED), ATTR_VALUE_IO_BYPASS_SUPPORTED_TRUE);
    // Logical drives 0 and 1 share bays 1–3, 2 and 3 share bays 4–5, and drive 4 on bays 6–8 is
    // taken too, giving three arrays.
    ASSERT_EQ(devicesOfType(ATTR_VALUE_TYPE_ARRAY).size(), 3u);
    // The array read takes I/O bypass as on when any logical drive of the
    // array has it (the discovery wants every one of them).
    EXPECT_TRUE(array(0)->IsIoBypassEnabled());
    EXPECT_TRUE(array(1)->IsIoBypassEnabled());
    // Position 1 of the found list is taken to be array 1, which holds logical drives 2 (with I/O
    // bypass) and 3 (without).
    EXPECT_EQ(attribute(devicesOfType(ATTR_VALUE_TYPE_ARRAY)[1], ATTR_NAME_ACCELERATION_MODE),
              ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
    EXPECT_EQ(drivesOf(array(2)->GetDataDriveMap()), bayList({6, 7, 8}));
    ASSERT_TRUE(logicalDrive(4));
    EXPECT_EQ(logicalDrive(4)->GetParent().get(), array(2));
}

// The Mirror Drive Pair Info words of a six-drive RAID 10ADM logical drive,
// by drive position, and the mirror groups they give (empty: none).
struct TripleMirrorCase
{
    const char* name;
    std::vector<std::uint16_t> words;
    // Bay numbers 1–6 of each expected group, indexed by group number.
    std::vector<std::vector<int>> groups; // bays of groups 0, 1, 2
};

// Lets gtest print each case by its name instead of its raw contents.
void PrintTo(const TripleMirrorCase& param, std::ostream* os)
{
    *os << param.name;
}

class TripleMirrorWords : public ArrayDiscovery, public ::testing::WithParamInterface<TripleMirrorCase>
{
protected:
    // A single RAID 10ADM logical drive on bays 1–6.
    TripleMirrorWords()
        : ArrayDiscovery(arraysTopology(R"({"number": 0, "raid": "10adm", "drives": )" + bays(1, 6) + "}"))
    {
    }
};

TEST_P(TripleMirrorWords, GiveWholeSetsOrNoGroup)
{
    const TripleMirrorCase& param = GetParam();
    // One word per possible device index, 256 in all. Indices that are not among the six drives
    // stay 0xFFFF.
    std::vector<std::uint16_t> words(256, 0xFFFF);
    for (int position = 0; position < 6; ++position)
    {
        // Words are placed at each drive's device index, not at its position, so position 0 writes
        // at bay 1's index.
        words[bay(position + 1)] = param.words[position];
    }
    m_machine.machine().handlers().addBmic(
        Platform::Sim::DeviceKind::RaidController, Platform::Sim::ArrayConfig::MirrorDrivePairInfo,
        [words](const Platform::Sim::BmicCall&)
        {
            // A 1536-byte zeroed reply holds word i at bytes 2i and 2i+1, little-endian, so the
            // 256 words fill its first 512 bytes.
            std::vector<std::uint8_t> reply(1536, 0);
            for (std::size_t drive = 0; drive < words.size(); ++drive)
            {
                Platform::StorageIo::writeLe16(reply, 2 * drive, words[drive]);
            }
            return Platform::Sim::CdbResult::good(std::move(reply));
        });
    reenumerate();
    std::map<std::string, std::vector<std::uint16_t>> expected;
    // Expected groups are numbered by their index in param.groups. An empty list expects no mirror
    // groups at all.
    for (std::size_t group = 0; group < param.groups.size(); ++group)
    {
        for (const int number : param.groups[group])
        {
            expected["MG" + std::to_string(group)].push_back(bay(number));
        }
    }
    std::map<std::string, std::vector<std::uint16_t>> mirrors;
    for (const auto& [name, members] : groupsOf(0))
    {
        // Parity groups are left out, and only mirror groups are compared.
        if (name.starts_with("MG"))
        {
            mirrors[name] = members;
        }
    }
    EXPECT_EQ(mirrors, expected);
}

// TwoWholeSets: bays 1–3 form one set and bays 4–6 the other, and the lowest of each set goes to
// group 2, giving {1,4}→2, {2,5}→1, {3,6}→0. InterleavedSets: bays 1, 3, 5 and bays 2, 4, 6 form
// the sets, giving {1,2}→2, {3,4}→1, {5,6}→0. The last three cases expect no mirror groups. Each
// test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    ArrayDiscovery, TripleMirrorWords,
    ::testing::Values(TripleMirrorCase{"TwoWholeSets", {0, 0, 0, 1, 1, 1}, {{3, 6}, {2, 5}, {1, 4}}},
                      TripleMirrorCase{"InterleavedSets", {0, 1, 0, 1, 0, 1}, {{5, 6}, {3, 4}, {1, 2}}},
                      TripleMirrorCase{
                          "ASetNumberBeyondTheCountLeavesALowerSetShort", {0, 0, 0, 2, 2, 2}, {}},
                      TripleMirrorCase{"ASetNumberOf96", {0, 0, 0, 1, 1, 96}, {}},
                      TripleMirrorCase{"ASetOfFourDrives", {0, 0, 0, 0, 1, 1}, {}}),
    [](const ::testing::TestParamInfo<TripleMirrorCase>& info) { return std::string(info.param.name); });

} // namespace
