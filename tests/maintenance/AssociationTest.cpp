// The nine association operations over a whole machine: arrays with a
// mirrored and a parity logical drive, spares with an active spare, a
// controller with mixed-mode ports, two enclosures and the volumes the
// operating system shows.
#include "maintenance/MaintenanceMachine.h"

#include <gtest/gtest.h>

#include "operations/write/WriteDeviceBlink.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using MaintenanceTest::AssociationTable;
using MaintenanceTest::MaintenanceMachineTest;

constexpr const char* MixedController = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController",
    "controller": {"mode": "mixed", "portModes": [0, 1]},
    "ports": [{"name": "1I", "phys": 4}, {"name": "2E", "phys": 4}],
    "enclosures": [
      {"id": "raid1.front", "product": "DI-08 BACKPLANE", "bays": 8, "ports": ["1I"],
       "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}, {"bay": 5}, {"bay": 6}, {"bay": 7}]},
      {"id": "raid1.shelf", "product": "DE-12", "bays": 12, "ports": ["2E"],
       "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3}, {"bay": 4}, {"bay": 5}, {"bay": 6}]}
    ],
    "logicalDrives": [
      {"number": 0, "raid": "10", "drives": ["raid1.front.bay1", "raid1.front.bay2", "raid1.front.bay3",
                                             "raid1.front.bay4"],
       "spares": ["raid1.front.bay5", "raid1.front.bay6"], "activeSpares": ["raid1.front.bay5"],
       "failedDrives": ["raid1.front.bay2"]},
      {"number": 1, "raid": "50", "parityGroups": 2,
       "drives": ["raid1.shelf.bay1", "raid1.shelf.bay2", "raid1.shelf.bay3", "raid1.shelf.bay4",
                  "raid1.shelf.bay5", "raid1.shelf.bay6"]}]
  }]
})";

class Associations : public MaintenanceMachineTest
{
protected:
    Associations() : MaintenanceMachineTest(MixedController) {}
};

// Device numbers: the front bays 1 to 7 are drives 2 to 8, the shelf bays 1
// to 6 drives 11 to 16. Drive 6 (front bay 5) is the active spare standing in
// for the failed drive 3 (front bay 2); drive 8 is unassigned. The internal
// port (connection 0) is in RAID mode, the external one (connection 1) in HBA
// mode; the controller supports mixed mode, so drives are linked to ports by
// their connector numbers.
constexpr const char* GoldenAssociations = R"(
AC | ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE | AC,PD:8
AC,A:0 | ASSOCIATION_DATA_DRIVE | AC,PD:2
AC,A:0 | ASSOCIATION_DATA_DRIVE | AC,PD:3
AC,A:0 | ASSOCIATION_DATA_DRIVE | AC,PD:4
AC,A:0 | ASSOCIATION_DATA_DRIVE | AC,PD:5
AC,A:0 | ASSOCIATION_SPARE_DRIVE | AC,PD:6
AC,A:0 | ASSOCIATION_SPARE_DRIVE | AC,PD:7
AC,A:1 | ASSOCIATION_DATA_DRIVE | AC,PD:11
AC,A:1 | ASSOCIATION_DATA_DRIVE | AC,PD:12
AC,A:1 | ASSOCIATION_DATA_DRIVE | AC,PD:13
AC,A:1 | ASSOCIATION_DATA_DRIVE | AC,PD:14
AC,A:1 | ASSOCIATION_DATA_DRIVE | AC,PD:15
AC,A:1 | ASSOCIATION_DATA_DRIVE | AC,PD:16
AC,LD:0 | ASSOCIATION_STORAGE_VOLUME_DEVICE | AC,SV:60DEF108000000120000004000000000
AC,LD:0,MG:0 | ASSOCIATION_DATA_DRIVE | AC,PD:2
AC,LD:0,MG:0 | ASSOCIATION_DATA_DRIVE | AC,PD:3
AC,LD:0,MG:1 | ASSOCIATION_DATA_DRIVE | AC,PD:4
AC,LD:0,MG:1 | ASSOCIATION_DATA_DRIVE | AC,PD:5
AC,LD:0,PG:0 | ASSOCIATION_DATA_DRIVE | AC,PD:2
AC,LD:0,PG:0 | ASSOCIATION_DATA_DRIVE | AC,PD:4
AC,LD:0,PG:1 | ASSOCIATION_DATA_DRIVE | AC,PD:3
AC,LD:0,PG:1 | ASSOCIATION_DATA_DRIVE | AC,PD:5
AC,LD:1 | ASSOCIATION_STORAGE_VOLUME_DEVICE | AC,SV:60DEF108000000130100004000000000
AC,LD:1,PG:0 | ASSOCIATION_DATA_DRIVE | AC,PD:11
AC,LD:1,PG:0 | ASSOCIATION_DATA_DRIVE | AC,PD:12
AC,LD:1,PG:0 | ASSOCIATION_DATA_DRIVE | AC,PD:13
AC,LD:1,PG:1 | ASSOCIATION_DATA_DRIVE | AC,PD:14
AC,LD:1,PG:1 | ASSOCIATION_DATA_DRIVE | AC,PD:15
AC,LD:1,PG:1 | ASSOCIATION_DATA_DRIVE | AC,PD:16
AC,PD:11 | ASSOCIATION_DATA_DRIVE | AC,A:1
AC,PD:11 | ASSOCIATION_PORT_DEVICE | AC,Port:1
AC,PD:12 | ASSOCIATION_DATA_DRIVE | AC,A:1
AC,PD:12 | ASSOCIATION_PORT_DEVICE | AC,Port:1
AC,PD:13 | ASSOCIATION_DATA_DRIVE | AC,A:1
AC,PD:13 | ASSOCIATION_PORT_DEVICE | AC,Port:1
AC,PD:14 | ASSOCIATION_DATA_DRIVE | AC,A:1
AC,PD:14 | ASSOCIATION_PORT_DEVICE | AC,Port:1
AC,PD:15 | ASSOCIATION_DATA_DRIVE | AC,A:1
AC,PD:15 | ASSOCIATION_PORT_DEVICE | AC,Port:1
AC,PD:16 | ASSOCIATION_DATA_DRIVE | AC,A:1
AC,PD:16 | ASSOCIATION_PORT_DEVICE | AC,Port:1
AC,PD:2 | ASSOCIATION_DATA_DRIVE | AC,A:0
AC,PD:2 | ASSOCIATION_PORT_DEVICE | AC,Port:0
AC,PD:3 | ASSOCIATION_ACTIVE_SPARE | AC,PD:6
AC,PD:3 | ASSOCIATION_DATA_DRIVE | AC,A:0
AC,PD:3 | ASSOCIATION_PORT_DEVICE | AC,Port:0
AC,PD:4 | ASSOCIATION_DATA_DRIVE | AC,A:0
AC,PD:4 | ASSOCIATION_PORT_DEVICE | AC,Port:0
AC,PD:5 | ASSOCIATION_DATA_DRIVE | AC,A:0
AC,PD:5 | ASSOCIATION_PORT_DEVICE | AC,Port:0
AC,PD:6 | ASSOCIATION_ACTIVE_SPARE | AC,PD:3
AC,PD:6 | ASSOCIATION_PORT_DEVICE | AC,Port:0
AC,PD:6 | ASSOCIATION_SPARE_DRIVE | AC,A:0
AC,PD:7 | ASSOCIATION_PORT_DEVICE | AC,Port:0
AC,PD:7 | ASSOCIATION_SPARE_DRIVE | AC,A:0
AC,PD:8 | ASSOCIATION_PORT_DEVICE | AC,Port:0
AC,Port:0 | ASSOCIATION_PORT_DEVICE | AC,PD:2
AC,Port:0 | ASSOCIATION_PORT_DEVICE | AC,PD:3
AC,Port:0 | ASSOCIATION_PORT_DEVICE | AC,PD:4
AC,Port:0 | ASSOCIATION_PORT_DEVICE | AC,PD:5
AC,Port:0 | ASSOCIATION_PORT_DEVICE | AC,PD:6
AC,Port:0 | ASSOCIATION_PORT_DEVICE | AC,PD:7
AC,Port:0 | ASSOCIATION_PORT_DEVICE | AC,PD:8
AC,Port:0 | ASSOCIATION_STORAGE_ENCLOSURE_PORT | AC,SE:ENC00000210
AC,Port:1 | ASSOCIATION_PORT_DEVICE | AC,PD:11
AC,Port:1 | ASSOCIATION_PORT_DEVICE | AC,PD:12
AC,Port:1 | ASSOCIATION_PORT_DEVICE | AC,PD:13
AC,Port:1 | ASSOCIATION_PORT_DEVICE | AC,PD:14
AC,Port:1 | ASSOCIATION_PORT_DEVICE | AC,PD:15
AC,Port:1 | ASSOCIATION_PORT_DEVICE | AC,PD:16
AC,Port:1 | ASSOCIATION_STORAGE_ENCLOSURE_PORT | AC,SE:ENC00001220
AC,SE:ENC00000210 | ASSOCIATION_STORAGE_ENCLOSURE_PORT | AC,Port:0
AC,SE:ENC00001220 | ASSOCIATION_STORAGE_ENCLOSURE_PORT | AC,Port:1
AC,SV:60DEF108000000120000004000000000 | ASSOCIATION_STORAGE_VOLUME_DEVICE | AC,LD:0
AC,SV:60DEF108000000130100004000000000 | ASSOCIATION_STORAGE_VOLUME_DEVICE | AC,LD:1
)";

// The table as lines "device | association | member", with the controller's
// unique id written AC.
std::vector<std::string> lines(const AssociationTable& table, const std::string& controllerId)
{
    const auto shorten = [&controllerId](std::string id)
    { return id.starts_with(controllerId) ? "AC" + id.substr(controllerId.size()) : id; };
    std::vector<std::string> result;
    for (const auto& [device, associations] : table)
    {
        for (const auto& [name, members] : associations)
        {
            for (const std::string& member : members)
            {
                result.push_back(shorten(device) + " | " + name + " | " + shorten(member));
            }
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::string> goldenLines()
{
    std::vector<std::string> result;
    std::istringstream text(GoldenAssociations);
    for (std::string line; std::getline(text, line);)
    {
        if (!line.empty())
        {
            result.push_back(line);
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

TEST_F(Associations, EveryDeviceHasTheGoldenAssociationsAndKeepsThemOnTheNextPass)
{
    reenumerate();
    const AssociationTable first = associations();
    EXPECT_EQ(lines(first, controllerId("raid1")), goldenLines());

    // Cleared and made again: the same links, none twice.
    reenumerate();
    EXPECT_EQ(associations(), first);
}

// The port links at work: a controller with mixed-mode ports and without
// HBA-mode LED support leaves the drives behind its HBA-mode port out when it
// blinks all its drives, but blinks them as members of their array.
TEST_F(Associations, BlinkingLeavesOutDrivesBehindHbaModePortsOfTheController)
{
    reenumerate();
    const auto blinkOn = [](const Common::shared_ptr<Core::Device>& device)
    {
        const Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteDeviceBlink());
        return device->PerformOperation(operation).isSuccess();
    };
    const auto numbers = [this](const char* enclosure, int bays)
    {
        std::set<std::uint16_t> drives;
        for (int bay = 1; bay <= bays; ++bay)
        {
            drives.insert(
                m_machine.target(std::string(enclosure) + ".bay" + std::to_string(bay)).deviceIndex);
        }
        return drives;
    };

    ASSERT_TRUE(blinkOn(controllerOf("raid1")));
    EXPECT_EQ(m_machine.machine().maintenance().blinking("raid1"), numbers("raid1.front", 7));

    const Common::shared_ptr<Core::Device> shelfArray = devicesOfType(ATTR_VALUE_TYPE_ARRAY).at(1);
    ASSERT_TRUE(blinkOn(shelfArray));
    EXPECT_EQ(m_machine.machine().maintenance().blinking("raid1"), numbers("raid1.shelf", 6));
}

// The pass that clears and makes associations, and nothing else.
class AssociationsOnly : public Core::Device::ReenumeratePredicate
{
public:
    bool runDiscover(Common::shared_ptr<Core::Device>, const std::string&) const override { return false; }
    bool runRead(Common::shared_ptr<Core::Device>, const std::string&) const override { return false; }
    bool rediscoverChildren(Common::shared_ptr<Core::Device>) const override { return false; }
};

// Without its connector numbers a drive cannot be placed on a port: a failed
// identify links it to none (rather than to the port of connection 0).
TEST_F(Associations, ADriveWhoseIdentifyFailedIsLinkedToNoPort)
{
    reenumerate();
    m_machine.machine().faults().add(Platform::Sim::Bmic::checkCondition(
        "raid1", Platform::Sim::Bmic::IdentifyPhysicalDrive, 0x05, 0x24, 0x00, -1));
    m_root->Reenumerate(AssociationsOnly());
    for (const auto& port : devicesOfType(ATTR_VALUE_TYPE_PORT))
    {
        EXPECT_FALSE(port->HasAssociation(ASSOCIATION_PORT_DEVICE)) << port->GetUniqueId();
    }
    // The other associations stand.
    EXPECT_TRUE(controllerOf("raid1")->HasAssociation(ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE));
}

// The active path's bit is its number modulo 32; a number that leaves 8 or
// more names no path. The boxes' bus parameters are answered with both path
// maps and the connector map empty, so only the active path number can link
// a box to its port (the controller has no long connector names: any path
// named gives the box's port).
TEST_F(Associations, TheActivePathNumberOfABoxIsTakenModulo32)
{
    reenumerate();
    ASSERT_FALSE(controllerOf("raid1")->isAttributeTrue(ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED));
    namespace Sim = Platform::Sim;
    Sim::HandlerTable& handlers = m_machine.machine().handlers();
    const Sim::BmicHandler busParameters =
        handlers.bmic(Sim::DeviceKind::RaidController, Sim::Bmic::SenseBusParameters);
    const auto active = std::make_shared<std::uint8_t>(0);
    handlers.addBmic(Sim::DeviceKind::RaidController, Sim::Bmic::SenseBusParameters,
                     [busParameters, active](const Sim::BmicCall& call)
                     {
                         Sim::CdbResult result = busParameters(call);
                         std::vector<std::uint8_t>& reply = result.data;
                         if (reply.size() > 1275)
                         {
                             reply[423] = 0; // paths present
                             reply[424] = 0; // paths failed
                             reply[425] = *active;
                             reply[1275] = 0; // connector map
                         }
                         return result;
                     });

    const struct
    {
        std::uint8_t number;
        bool linked;
    } cases[] = {{0, true}, {32, true}, {33, true}, {7, true}, {9, false}, {40, false}};
    for (const auto& c : cases)
    {
        *active = c.number;
        m_root->Reenumerate(AssociationsOnly());
        for (const auto& enclosure : devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE))
        {
            EXPECT_EQ(enclosure->HasAssociation(ASSOCIATION_STORAGE_ENCLOSURE_PORT), c.linked)
                << enclosure->GetUniqueId() << " with active path number " << int(c.number);
        }
    }
}

} // namespace
