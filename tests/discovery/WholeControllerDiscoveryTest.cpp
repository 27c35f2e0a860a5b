// Every discovery below one array controller at once, as the flash engine
// and the host run them: each device lands under its own parent, no two
// devices share a unique id, a second re-enumeration keeps every object, and
// nothing of the whole pass changes the machine.

#include "discovery/EnclosureDiscovery.h"

#include "core/OperationRegistration.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;

// A backplane on an internal connector and a shelf on an external one, each
// box with its SEP and expander. Eight drives in three logical drives (one of
// them failed), a spare, a host-managed zoned disk the controller lists
// among its non-disk devices, a tape drive in a shelf bay, three sensors.
constexpr const char* WholeController = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController",
    "controller": {"sensors": [{"location": 1, "current": 52, "maximum": 61},
                               {"location": 9, "current": 30, "maximum": 33},
                               {"location": 6, "current": 41, "maximum": 44}]},
    "ports": [{"name": "1I", "phys": 4}, {"name": "2E", "phys": 4}],
    "enclosures": [
      {"id": "raid1.front", "product": "DI-08 BACKPLANE", "bays": 8, "ports": ["1I"],
       "sep": {"product": "DI-08 SEP", "revision": "0.90"},
       "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}, {"bay": 5}]},
      {"id": "raid1.shelf", "product": "DE-12", "bays": 12, "ports": ["2E"],
       "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}, {"bay": 5, "zoned": true},
                  {"bay": 6, "kind": "tapeDrive", "serial": "TAPE-IN-SHELF"}]}
    ],
    "logicalDrives": [
      {"number": 0, "raid": "5", "drives": ["raid1.front.bay1", "raid1.front.bay2", "raid1.front.bay3"],
       "failedDrives": ["raid1.front.bay3"], "spares": ["raid1.front.bay5"]},
      {"number": 1, "raid": "10", "drives": ["raid1.shelf.bay1", "raid1.shelf.bay2",
                                             "raid1.shelf.bay3", "raid1.shelf.bay4"]},
      {"number": 2, "raid": "0", "drives": ["raid1.front.bay4"]}]
  }]
})";

class WholeControllerDiscovery : public EnclosureDiscoveryTest
{
protected:
    WholeControllerDiscovery() : EnclosureDiscoveryTest(WholeController) {}

    void SetUp() override
    {
        EnclosureDiscoveryTest::SetUp();
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_EXPANDERS);
        Core::allowOperation(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_DISCOVER_EXPANDERS);
        Core::allowOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, OPERATION_DISCOVER_PHYS);
        Core::allowOperation(ATTR_VALUE_TYPE_SEP, OPERATION_DISCOVER_PHYS);
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_TASKS);
    }

    // Every device below the root by unique id; a unique id met twice is a
    // failure of the test.
    std::map<std::string, Device*> treeById() const
    {
        std::map<std::string, Device*> found;
        std::vector<Device*> pending{m_root.get()};
        while (!pending.empty())
        {
            Device* device = pending.back();
            pending.pop_back();
            for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
            {
                Device* child = it->get();
                EXPECT_TRUE(found.emplace(child->GetUniqueId(), child).second)
                    << "two devices with the unique id " << child->GetUniqueId();
                pending.push_back(child);
            }
        }
        return found;
    }

    std::string parentTypeOf(const shared_ptr<Device>& device) const
    {
        return device->GetParent()->getAttributeString(ATTR_NAME_TYPE);
    }

    std::size_t count(const char* type) const { return devicesOfType(type).size(); }
};

TEST_F(WholeControllerDiscovery, EveryDeviceHasItsPlaceAndKeepsItOnTheNextPass)
{
    reenumerate();
    const std::map<std::string, Device*> first = treeById();

    EXPECT_EQ(count(ATTR_VALUE_TYPE_ARRAY_CONTROLLER), 1u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE), 2u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_SEP), 2u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_DRIVE_CAGE), 2u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_ARRAY), 3u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_LOGICAL_DRIVE), 3u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_PORT), 2u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_SENSOR), 3u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_TASK), 1u);
    EXPECT_EQ(count(ATTR_VALUE_TYPE_TAPE_DRIVE), 1u);
    EXPECT_GE(count(ATTR_VALUE_TYPE_EXPANDER), 2u);
    // The eight drives of the logical drives, the spare and the zoned disk.
    EXPECT_EQ(count(ATTR_VALUE_TYPE_PHYSICAL_DRIVE), 10u);

    for (const auto& drive : devicesOfType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE))
    {
        EXPECT_EQ(parentTypeOf(drive), ATTR_VALUE_TYPE_DRIVE_CAGE) << drive->GetUniqueId();
        EXPECT_FALSE(childrenOfType(drive, ATTR_VALUE_TYPE_PHY).empty()) << drive->GetUniqueId();
    }
    for (const auto& tape : devicesOfType(ATTR_VALUE_TYPE_TAPE_DRIVE))
    {
        EXPECT_EQ(parentTypeOf(tape), ATTR_VALUE_TYPE_DRIVE_CAGE);
    }
    for (const auto& cage : devicesOfType(ATTR_VALUE_TYPE_DRIVE_CAGE))
    {
        EXPECT_EQ(parentTypeOf(cage), ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    }
    for (const char* type : {ATTR_VALUE_TYPE_PORT, ATTR_VALUE_TYPE_SENSOR, ATTR_VALUE_TYPE_TASK,
                             ATTR_VALUE_TYPE_ARRAY, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE})
    {
        for (const auto& device : devicesOfType(type))
        {
            EXPECT_EQ(parentTypeOf(device), ATTR_VALUE_TYPE_ARRAY_CONTROLLER) << device->GetUniqueId();
        }
    }
    for (const auto& logicalDrive : devicesOfType(ATTR_VALUE_TYPE_LOGICAL_DRIVE))
    {
        EXPECT_EQ(parentTypeOf(logicalDrive), ATTR_VALUE_TYPE_ARRAY);
    }

    reenumerate();
    EXPECT_EQ(treeById(), first);
}

TEST_F(WholeControllerDiscovery, AWholePassChangesNothingOnTheMachine)
{
    reenumerate();
    const std::size_t logged = m_machine.machine().log().size();
    reenumerate();

    const auto entries = m_machine.machine().log().entries();
    ASSERT_GT(entries.size(), logged);
    // CDBs that change a device: writes, WRITE BUFFER, MODE SELECT, FORMAT
    // UNIT, WRITE SAME, UNMAP, SANITIZE, SEND DIAGNOSTIC.
    const std::set<std::uint8_t> writeCdbs{0x04, 0x0A, 0x15, 0x1D, 0x2A, 0x2E, 0x3B, 0x41,
                                           0x42, 0x48, 0x55, 0x8A, 0x8E, 0x93, 0xAA};
    for (std::size_t index = logged; index < entries.size(); ++index)
    {
        const Platform::Sim::CommandLogEntry& entry = entries[index];
        if (entry.kind == Platform::Sim::RequestKind::Bmic && entry.command.size() >= 7)
        {
            EXPECT_EQ(entry.command[0], 0x26)
                << "controller command 0x" << std::hex << int{entry.command[6]} << " writes";
        }
        else if (entry.kind == Platform::Sim::RequestKind::Scsi && !entry.command.empty())
        {
            EXPECT_FALSE(writeCdbs.contains(entry.command[0]))
                << "CDB 0x" << std::hex << int{entry.command[0]} << " to " << entry.device;
        }
    }
}

} // namespace
