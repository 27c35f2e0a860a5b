// Ports of a RAID controller's internal and external connectors, and the phys
// of the devices a controller reports, as a re-enumeration finds them.
#include "EnclosureDiscovery.h"

#include "commands/PhysicalDeviceAddressMap.h"
#include "core/OperationRegistration.h"
#include "operations/discover/DiscoverPhy.h"
#include "operations/discover/DiscoverPorts.h"
#include "operations/discover/WriteDiscoverPhyFilter.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "schema/ArrayController.h"
#include "schema/Expander.h"
#include "schema/PhysicalDrive.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace Sim = Platform::Sim;
namespace Io = Platform::StorageIo;

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;

// The tests below compare its result with "<absent>" for attributes a device lacks.
std::string attribute(const shared_ptr<Device>& device, const char* name)
{
    return DiscoveryTest::attributeText(device, name);
}

// Snapshot of every attribute as text. A std::map compares two snapshots key by key, whatever
// order the device iterates in.
std::map<std::string, std::string> attributesOf(const shared_ptr<Device>& device)
{
    std::map<std::string, std::string> result;
    for (auto it = device->attributesBegin(); it != device->attributesEnd(); ++it)
    {
        result[it->first] = it->second.toString();
    }
    return result;
}

using DiscoveryTest::resultOf;

// A controller with mixed-mode ports: two internal connectors (one with a
// long name, a rate limit and the boot flag) and two external ones (one with
// its own SAS address and a managed cable with faults, one whose mode
// changes at the next start), and a dual-domain enclosure with two drives on
// the external ones.
constexpr const char* Connectors = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController", "sasAddress": "50DEF10000000100",
    "controller": {"mode": "mixed", "portModes": [0, 1, 2, 7], "longConnectorNames": true,
                   "portRateLimits": true},
    "ports": [{"name": "2I", "phys": 4, "connectorName": "CN2", "rateLimit": 9, "boot": true},
              {"name": "1I", "phys": 4},
              {"name": "1E", "phys": 4, "connectorName": "EXT-A", "sasAddress": "50DEF100000001A0",
               "cable": {"state": 196617, "partNumber": "CBL-2M", "revision": "B1",
                         "serialNumber": "CS0001", "length": 200}},
              {"name": "2E", "phys": 4, "pendingMode": 1}],
    "enclosures": [{"id": "raid1.enc1", "bays": 4, "ports": ["1E", "2E"],
                    "drives": [{"bay": 1}, {"bay": 2}]}]
  }]
})";

class ConnectorMachine : public EnclosureDiscoveryTest
{
protected:
    // Every test of this fixture runs on the machine the Connectors description builds.
    ConnectorMachine() : EnclosureDiscoveryTest(Connectors) {}

    shared_ptr<Device> controller() const
    {
        // Gives a null pointer when no controller was found. portId, ports and the tests
        // dereference its result, so they need a re-enumeration to have found one.
        const auto controllers = devicesOfType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
        return controllers.empty() ? shared_ptr<Device>() : controllers.front();
    }
    std::vector<shared_ptr<Device>> ports() const
    {
        return childrenOfType(controller(), ATTR_VALUE_TYPE_PORT);
    }
    std::string portId(unsigned number) const
    {
        // The unique id a port must carry: the controller's id, ",Port:" and the port number. A
        // controller id "C" and number 2 give "C,Port:2".
        return controller()->GetUniqueId() + ",Port:" + std::to_string(number);
    }

    Common::list<Core::OperationReturn> reenumerateWithResults()
    {
        // Re-enumerates from the root with a default predicate and returns each operation's
        // result, so a test can look one up with resultOf.
        return m_root->Reenumerate(Device::ReenumeratePredicate());
    }

    Sim::Machine& machine() const { return m_machine.machine(); }

    // Replaces the controller's answer to a BMIC opcode: the handler gets the
    // one installed before.
    void overrideBmic(std::uint8_t opcode,
                      std::function<Sim::CdbResult(const Sim::BmicHandler&, const Sim::BmicCall&)> handler)
    {
        auto& handlers = machine().handlers();
        // The current handler is fetched before addBmic replaces it. Fetched afterwards, it would
        // be the new lambda, which would then call itself.
        const Sim::BmicHandler original = handlers.bmic(Sim::DeviceKind::RaidController, opcode);
        handlers.addBmic(Sim::DeviceKind::RaidController, opcode,
                         [original, handler](const Sim::BmicCall& call) { return handler(original, call); });
    }
};

TEST_F(ConnectorMachine, PortsOfBothGroupsCarryTheirConnectorAttributesSortedByName)
{
    // Ports exist only after a re-enumeration has run the port discovery.
    reenumerate();
    const auto found = ports();
    ASSERT_EQ(found.size(), 4u);
    std::vector<std::string> order;
    for (const auto& port : found)
    {
        order.push_back(attribute(port, ATTR_NAME_PORT_NAME) + "#" + attribute(port, ATTR_NAME_PORT_ID));
    }
    // Internal ports first, each group by name; numbers follow reply order.
    EXPECT_EQ(order, (std::vector<std::string>{"1I#1", "CN2#0", "2E#3", "EXT-A#2"}));

    const std::string adapterAddress = "50DEF10000000100";
    using Attributes = std::map<std::string, std::string>;
    // found[1] is CN2, port 0. Its rate limit 9 publishes the 3 Gb/s limit. With no address of its
    // own, it takes the adapter's SAS address. Mode code 0 gives OSTRELARRAY, and its boot flag
    // marks it the boot connector.
    Attributes cn2 = attributesOf(found[1]);
    EXPECT_EQ(cn2, (Attributes{{ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PORT},
                               {ATTR_NAME_PORT_ID, "0"},
                               {ATTR_NAME_PORT_NAME, "CN2"},
                               {ATTR_NAME_PORT_LOCATION, ATTR_VALUE_PORT_LOCATION_INTERNAL},
                               {ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_3GB},
                               {ATTR_NAME_SAS_ADDRESS, adapterAddress},
                               {ATTR_NAME_PORT_CONNECTION_NUMBER, "0"},
                               {ATTR_NAME_PORT_MODE, ATTR_VALUE_PORT_MODE_OSTRELARRAY},
                               {ATTR_NAME_PENDING_PORT_MODE, ATTR_VALUE_PENDING_PORT_MODE_OSTRELARRAY},
                               {ATTR_NAME_PORT_MODE_SUPPORT_BITMAP, "7"},
                               {ATTR_NAME_PORT_HAS_ONE_MODE, ATTR_VALUE_PORT_HAS_ONE_MODE_FALSE},
                               {ATTR_NAME_PORT_MODE_CHANGED, ATTR_VALUE_PORT_MODE_CHANGED_FALSE},
                               {ATTR_NAME_PORT_IS_BOOT_CONNECTOR, ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_TRUE},
                               {ATTR_NAME_UNIQUE_ID, portId(0)}}))
        << "unique id " << found[1]->GetUniqueId();

    // found[0] is 1I, port 1: mode code 1 gives HBA. With no rate limit it publishes DISABLE. An
    // internal port carries no managed-cable attribute at all.
    EXPECT_EQ(attribute(found[0], ATTR_NAME_PORT_MODE), ATTR_VALUE_PORT_MODE_HBA);
    EXPECT_EQ(attribute(found[0], ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT),
              ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE);
    EXPECT_EQ(attribute(found[0], ATTR_NAME_PORT_IS_BOOT_CONNECTOR), ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE);
    EXPECT_EQ(attribute(found[0], ATTR_NAME_MANAGED_CABLE_CONNECTED), "<absent>");

    // The external port whose mode changes at the next start, without a cable.
    EXPECT_EQ(attribute(found[2], ATTR_NAME_PORT_LOCATION), ATTR_VALUE_PORT_LOCATION_EXTERNAL);
    // 2E is port 3: its mode code 7 gives UNKNOWN, and its pendingMode 1 gives a pending HBA mode
    // with the changed flag set.
    EXPECT_EQ(attribute(found[2], ATTR_NAME_PORT_CONNECTION_NUMBER), "3");
    EXPECT_EQ(attribute(found[2], ATTR_NAME_PORT_MODE), ATTR_VALUE_PORT_MODE_UNKNOWN);
    EXPECT_EQ(attribute(found[2], ATTR_NAME_PENDING_PORT_MODE), ATTR_VALUE_PENDING_PORT_MODE_HBA);
    EXPECT_EQ(attribute(found[2], ATTR_NAME_PORT_MODE_CHANGED), ATTR_VALUE_PORT_MODE_CHANGED_TRUE);
    // An external port without a cable publishes FALSE, where the internal ones leave the
    // attribute out.
    EXPECT_EQ(attribute(found[2], ATTR_NAME_MANAGED_CABLE_CONNECTED),
              ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE);

    // The external port with its own address and a faulty managed cable.
    const Attributes extA = attributesOf(found[3]);
    // Reads the snapshot taken above, with "<absent>" for a missing name, like attribute() does on
    // a device.
    const auto value = [&extA](const char* name)
    { return extA.count(name) != 0 ? extA.at(name) : std::string("<absent>"); };
    EXPECT_EQ(value(ATTR_NAME_SAS_ADDRESS), "50DEF100000001A0");
    // Mode code 2 gives MIXED; with no pending mode, the changed flag stays false.
    EXPECT_EQ(value(ATTR_NAME_PORT_MODE), ATTR_VALUE_PORT_MODE_MIXED);
    EXPECT_EQ(value(ATTR_NAME_PORT_MODE_CHANGED), ATTR_VALUE_PORT_MODE_CHANGED_FALSE);
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_CONNECTED), ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE);
    // The cable state set in the description must give these three fault flags and leave the
    // non-ZK flag out.
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS), ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE);
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR),
              ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE);
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_FW_DISABLED), ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE);
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_NON_ZK_CABLE_CONNECTED), "<absent>");
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_LENGTH), "200");
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_SERIALNO), "CS0001");
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_REVISION), "B1");
    EXPECT_EQ(value(ATTR_NAME_MANAGED_CABLE_PARTNO), "CBL-2M");

    for (const auto& port : found)
    {
        // Every port's id must match its published port number through portId.
        EXPECT_EQ(port->GetUniqueId(),
                  portId(static_cast<unsigned>(std::stoul(attribute(port, ATTR_NAME_PORT_ID)))));
    }
}

// A second re-enumeration keeps the port objects, their ids and attributes,
// and nothing the discoveries send writes to the controller.
TEST_F(ConnectorMachine, ASecondReenumerationKeepsThePortsAndNothingIsWritten)
{
    reenumerate();
    // Snapshots are keyed by unique id, so the second pass is compared port by port even if
    // attributes alone matched another port.
    const auto first = ports();
    std::map<std::string, std::map<std::string, std::string>> before;
    for (const auto& port : first)
    {
        before[port->GetUniqueId()] = attributesOf(port);
    }
    const Common::list<Core::OperationReturn> results = reenumerateWithResults();
    const auto second = ports();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        // Pointer identity: the second pass must update the existing port objects, not replace
        // them.
        EXPECT_EQ(second[i].get(), first[i].get());
        EXPECT_EQ(attributesOf(second[i]), before[second[i]->GetUniqueId()]);
    }
    const Core::OperationReturn* ports =
        resultOf(results, OPERATION_DISCOVER_PORTS, controller()->GetUniqueId());
    ASSERT_NE(ports, nullptr);
    EXPECT_TRUE(ports->isSuccess());
    // Every BMIC request of both passes is checked. An entry whose first command byte is 0x27 is
    // taken for a controller write, with the opcode read from byte 6 as the message shows.
    for (const Sim::CommandLogEntry& entry : machine().log().entries(Sim::RequestKind::Bmic))
    {
        ASSERT_FALSE(entry.command.empty());
        EXPECT_NE(entry.command[0], 0x27) << "controller write, opcode " << int(entry.command[6]);
    }
}

// Counts beyond the tables, connectors without names, and a reply whose
// declared length does not reach the cable table.
TEST_F(ConnectorMachine, CountsAreClampedToTheTablesAndNamesFallBackToTheirPlace)
{
    // Edits the real subsystem reply rather than building one, so only the three fields below
    // differ from the machine's answer.
    overrideBmic(Sim::Bmic::SenseSubsystemInformation,
                 [](const Sim::BmicHandler& original, const Sim::BmicCall& call)
                 {
                     Sim::CdbResult result = original(call);
                     // The internal port count at byte 492 claims 12 while the table has room for
                     // 8; the discovery must stop at 8.
                     Io::writeU8(result.data, 492, 12); // internal ports: 12 of a table of 8
                     for (std::size_t i = 0; i < 8; ++i)
                     {
                         // Clears each internal entry's two-character name and blanks its
                         // eight-character connector name, so no name is left to publish.
                         Io::writeText(result.data, 496 + 12 * i + 8, 2, "");
                         Io::writeText(result.data, 1584 + 8 * i, 8, "        ");
                     }
                     // Sets the declared reply length at byte 704 to 1260, which falls short of
                     // the cable table. No port may then publish cable attributes, the external
                     // ones included.
                     Io::writeLe32(result.data, 704, 1260); // nothing of the cable table
                     return result;
                 });
    reenumerate();
    std::vector<std::string> order;
    for (const auto& port : ports())
    {
        order.push_back(attribute(port, ATTR_NAME_PORT_NAME) + "#" + attribute(port, ATTR_NAME_PORT_ID) +
                        "#" + attribute(port, ATTR_NAME_MANAGED_CABLE_CONNECTED));
    }
    // Eight internal ports numbered 0 to 7, the external ones from 12 on.
    EXPECT_EQ(order,
              (std::vector<std::string>{"1I#0#<absent>", "2I#1#<absent>", "3I#2#<absent>", "4I#3#<absent>",
                                        "5I#4#<absent>", "6I#5#<absent>", "7I#6#<absent>", "8I#7#<absent>",
                                        "2E#13#<absent>", "EXT-A#12#<absent>"}));
}

// A port read that fails is reported, and the controller keeps its ports
// with their names and places (what the port information reading does on
// the same failure is its own test's).
class FailedPortRead : public ConnectorMachine, public ::testing::WithParamInterface<std::uint8_t>
{
};

TEST_P(FailedPortRead, IsReportedAndTheControllerKeepsItsPorts)
{
    // A first re-enumeration without faults gives the ports whose identity must survive.
    reenumerate();
    // Only the id, name and place are compared, since the failed read may change other attributes.
    const auto identity = [](const shared_ptr<Device>& port)
    {
        std::map<std::string, std::string> kept;
        for (const char* name : {ATTR_NAME_PORT_ID, ATTR_NAME_PORT_NAME, ATTR_NAME_PORT_LOCATION})
        {
            kept[name] = attribute(port, name);
        }
        return kept;
    };
    std::map<std::string, std::map<std::string, std::string>> before;
    for (const auto& port : ports())
    {
        before[port->GetUniqueId()] = identity(port);
    }
    ASSERT_EQ(before.size(), 4u);
    Sim::Fault fault;
    // Every BMIC request with the parameter's opcode to raid1 fails in transport from here on.
    fault.type = Sim::FaultType::TransportFailure;
    fault.device = "raid1";
    fault.request = Sim::RequestKind::Bmic;
    fault.opcode = GetParam();
    machine().faults().add(fault);

    const Common::list<Core::OperationReturn> results = reenumerateWithResults();
    const Core::OperationReturn* result =
        resultOf(results, OPERATION_DISCOVER_PORTS, controller()->GetUniqueId());
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->isSuccess());
    // The failure result carries the low-level status of the failed request.
    EXPECT_TRUE(result->hasAttribute(ATTR_NAME_LOW_LEVEL_STATUS));
    std::map<std::string, std::map<std::string, std::string>> after;
    for (const auto& port : ports())
    {
        after[port->GetUniqueId()] = identity(port);
    }
    // The maps are keyed by unique id, so this also demands the same set of ports.
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Commands, FailedPortRead,
                         ::testing::Values(Sim::Bmic::SenseSubsystemInformation,
                                           Sim::ControllerInfo::SenseControllerParameters),
                         [](const ::testing::TestParamInfo<std::uint8_t>& info)
                         {
                             // Only the two opcodes above are instantiated, so every other value
                             // is named ControllerParameters.
                             return info.param == Sim::Bmic::SenseSubsystemInformation
                                        ? "SubsystemInformation"
                                        : "ControllerParameters";
                         });

// Identify Controller fails while the operation runs on its own: the
// failure is its result and the ports stay as they were.
TEST_F(ConnectorMachine, AFailedIdentifyIsReportedAndChangesNoPort)
{
    reenumerate();
    const auto first = ports();
    ASSERT_EQ(first.size(), 4u);
    // Identify Controller to raid1 answers with a check condition: sense key 0x04 with additional
    // sense 0x44/0x00.
    machine().faults().add(
        Sim::Bmic::checkCondition("raid1", Sim::Bmic::IdentifyController, 0x04, 0x44, 0x00, -1));
    // The operation runs on the controller alone, not through a re-enumeration, so its failure is
    // the returned result.
    const shared_ptr<Core::DeviceOperation> operation(new Operations::DiscoverPorts());
    const Core::OperationReturn result = controller()->PerformOperation(operation);
    EXPECT_FALSE(result.isSuccess());
    // The sense key of the check condition reaches the result as "4".
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "4");
    const auto after = ports();
    ASSERT_EQ(after.size(), first.size());
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        // The failed run must neither drop nor recreate a port object.
        EXPECT_EQ(after[i].get(), first[i].get());
    }
}

// ---------------------------------------------------------------------------
// Phys

class PhyMachine : public ConnectorMachine
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first. Then the phys operation is allowed on SEPs and physical
        // drives, so re-enumerations and driveWithPhys run it on them.
        ConnectorMachine::SetUp();
        Core::allowOperation(ATTR_VALUE_TYPE_SEP, OPERATION_DISCOVER_PHYS);
        Core::allowOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE, OPERATION_DISCOVER_PHYS);
    }

    // A physical drive of the simulated enclosure below the controller, as
    // the drive discovery would publish it, with its phys discovered.
    shared_ptr<Device> driveWithPhys(const std::string& target, Core::OperationReturn& result)
    {
        // The drive is added below the controller before its phys are discovered; the filter test
        // shows a drive with no controller above it is refused. The drive is returned even when
        // the operation fails, so a test can check that it got no phys.
        const shared_ptr<Device> drive(
            new Schema::PhysicalDrive(std::string(), m_machine.target(target).deviceIndex, 0));
        controller()->addDevice(drive);
        const shared_ptr<Core::DeviceOperation> operation(new Operations::DiscoverPhy());
        result = drive->PerformOperation(operation);
        return drive;
    }
};

// Both SEPs of the enclosure hang on the virtual phy of their expander: one
// phy each, attached to that expander, with the link rates the controller
// reports; a re-enumeration keeps them.
TEST_F(PhyMachine, SepsGetTheirPhysWithLinkRatesWhenTheirDiscoveryIsAllowed)
{
    reenumerate();
    const auto seps = devicesOfType(ATTR_VALUE_TYPE_SEP);
    ASSERT_EQ(seps.size(), 2u);
    std::vector<Device*> phys;
    for (const auto& sep : seps)
    {
        // Names the SEP in failure messages, since both SEPs run through the same checks.
        SCOPED_TRACE(sep->GetUniqueId());
        const auto found = childrenOfType(sep, ATTR_VALUE_TYPE_PHY);
        ASSERT_EQ(found.size(), 1u);
        const shared_ptr<Device>& phy = found.front();
        EXPECT_EQ(phy->GetUniqueId(), sep->GetUniqueId() + ",PY:0");
        EXPECT_EQ(attribute(phy, ATTR_NAME_PHY_NUMBER), "0");
        EXPECT_EQ(attribute(phy, ATTR_NAME_STATUS), ATTR_VALUE_STATUS_OK);
        // Rates are stored as the text of their value names, so the comparison uses those names.
        EXPECT_EQ(attribute(phy, ATTR_NAME_NEGOTIATED_LINK_RATE), "ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS");
        EXPECT_EQ(attribute(phy, ATTR_NAME_NEGOTIATED_PHYSICAL_LINK_RATE),
                  "ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_6_0_GBPS");
        EXPECT_EQ(attribute(phy, ATTR_NAME_MAXIMUM_LINK_RATE), "ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS");
        EXPECT_EQ(attribute(phy, ATTR_NAME_ATTACHED_DEVICE_TYPE), "5");
        phys.push_back(phy.get());
    }
    // The SEPs may come in either order, so both lists are sorted. Each SEP must then hang on a
    // different expander.
    const std::string expanderA = std::to_string(m_machine.target("raid1.enc1.expanderA").deviceIndex);
    const std::string expanderB = std::to_string(m_machine.target("raid1.enc1.expanderB").deviceIndex);
    std::vector<std::string> attached;
    for (const auto& sep : seps)
    {
        attached.push_back(
            attribute(childrenOfType(sep, ATTR_VALUE_TYPE_PHY).front(), ATTR_NAME_ATTACHED_BMIC_INDEX));
    }
    std::sort(attached.begin(), attached.end());
    std::vector<std::string> expected{expanderA, expanderB};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(attached, expected);

    reenumerate();
    std::vector<Device*> again;
    for (const auto& sep : devicesOfType(ATTR_VALUE_TYPE_SEP))
    {
        for (const auto& phy : childrenOfType(sep, ATTR_VALUE_TYPE_PHY))
        {
            again.push_back(phy.get());
        }
    }
    // The second pass must keep the same phy objects in the same order.
    EXPECT_EQ(again, phys);
}

// A dual-ported drive has a phy per path; the one through the connector
// whose rate is limited to 3 Gb/s negotiates that rate.
TEST_F(PhyMachine, ADrivesPhysFollowItsPaths)
{
    // ports[3] is 2E. Its 3 Gb/s limit is set before the re-enumeration, so the path through it
    // negotiates 3.0 where the other path keeps 6.0.
    m_machine.adapter("raid1").ports[3].connector.rateLimit = 9; // 2E
    reenumerate();
    Core::OperationReturn result;
    const shared_ptr<Device> drive = driveWithPhys("raid1.enc1.bay1", result);
    EXPECT_TRUE(result.isSuccess());
    const auto phys = childrenOfType(drive, ATTR_VALUE_TYPE_PHY);
    ASSERT_EQ(phys.size(), 2u);
    // One phy per path, numbered from 0 in the unique id.
    EXPECT_EQ(phys[0]->GetUniqueId(), drive->GetUniqueId() + ",PY:0");
    EXPECT_EQ(phys[1]->GetUniqueId(), drive->GetUniqueId() + ",PY:1");
    EXPECT_EQ(attribute(phys[0], ATTR_NAME_NEGOTIATED_LINK_RATE), "ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS");
    EXPECT_EQ(attribute(phys[1], ATTR_NAME_NEGOTIATED_LINK_RATE), "ATTR_VALUE_NEGOTIATED_LINK_RATE_3_0_GBPS");
    // Phy 0 leads to expanderA at 6.0 Gb/s, and phy 1 to expanderB at the 3.0 limit of 2E.
    EXPECT_EQ(attribute(phys[0], ATTR_NAME_ATTACHED_BMIC_INDEX),
              std::to_string(m_machine.target("raid1.enc1.expanderA").deviceIndex));
    EXPECT_EQ(attribute(phys[1], ATTR_NAME_ATTACHED_BMIC_INDEX),
              std::to_string(m_machine.target("raid1.enc1.expanderB").deviceIndex));
}

// An expander's phys lead to the drives in its bays; the others have
// nothing attached.
TEST_F(PhyMachine, AnExpandersPhysLeadToItsDrives)
{
    reenumerate();
    auto& owner = dynamic_cast<Schema::ArrayController&>(*controller());
    // The controller's address map lists its expanders. The record whose device index is
    // expanderA's builds the Expander device.
    PhysicalDeviceAddressMap addresses(owner.Interface::SysMod::ConcreteSCSIDevice::devicePath());
    const std::uint16_t expanderA = m_machine.target("raid1.enc1.expanderA").deviceIndex;
    shared_ptr<Device> expander;
    for (auto it = addresses.begin(Interface::SysMod::ChildKind::Expander);
         it != addresses.end(Interface::SysMod::ChildKind::Expander); ++it)
    {
        if (Interface::SysMod::SysModDeviceRecord::deviceIndex(*it) == expanderA)
        {
            expander = shared_ptr<Device>(new Schema::Expander(*it));
        }
    }
    ASSERT_TRUE(expander);
    // Added below the controller before the phys operation runs, like the drives.
    controller()->addDevice(expander);
    const Core::OperationReturn result =
        expander->PerformOperation(shared_ptr<Core::DeviceOperation>(new Operations::DiscoverPhy()));
    EXPECT_TRUE(result.isSuccess());
    const auto phys = childrenOfType(expander, ATTR_VALUE_TYPE_PHY);
    // One phy per phy of the simulated expander.
    ASSERT_EQ(phys.size(), m_machine.target("raid1.enc1.expanderA").phyCount);
    // The drives sit in bays 1 and 2, on phys 0 and 1; each phy carries attached type 1 and that
    // drive's device index.
    for (std::size_t bay = 1; bay <= 2; ++bay)
    {
        const shared_ptr<Device>& phy = phys[bay - 1];
        EXPECT_EQ(attribute(phy, ATTR_NAME_ATTACHED_DEVICE_TYPE), "1");
        EXPECT_EQ(attribute(phy, ATTR_NAME_ATTACHED_BMIC_INDEX),
                  std::to_string(m_machine.target("raid1.enc1.bay" + std::to_string(bay)).deviceIndex));
        EXPECT_EQ(attribute(phy, ATTR_NAME_NEGOTIATED_PHYSICAL_LINK_RATE),
                  "ATTR_VALUE_NEGOTIATED_PHYSICAL_LINK_RATE_6_0_GBPS");
    }
    // Phy 2 leads to an empty bay: not attached, and no negotiated rate.
    EXPECT_EQ(attribute(phys[2], ATTR_NAME_STATUS), ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED);
    EXPECT_EQ(attribute(phys[2], ATTR_NAME_NEGOTIATED_LINK_RATE), "<absent>");
}

// Replies the controller could give for a drive's phys.
struct PhyReplyCase
{
    const char* name;
    // Edits the Identify Physical Drive reply the machine gives.
    std::function<void(std::vector<std::uint8_t>&)> edit;
    // The number of phys the drive must get.
    std::size_t count;
    // The first two phys: status, attached type and index, link rates ("-"
    // where absent).
    std::vector<std::string> firstTwo;
};

void PrintTo(const PhyReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class PhyReply : public PhyMachine, public ::testing::WithParamInterface<PhyReplyCase>
{
};

TEST_P(PhyReply, GivesThePhysItDescribes)
{
    // The override comes after the re-enumeration, so only the phys discovery of driveWithPhys
    // sees the edited reply.
    reenumerate();
    const auto edit = GetParam().edit;
    overrideBmic(Sim::Bmic::IdentifyPhysicalDrive,
                 [edit](const Sim::BmicHandler& original, const Sim::BmicCall& call)
                 {
                     Sim::CdbResult result = original(call);
                     edit(result.data);
                     return result;
                 });
    Core::OperationReturn result;
    const shared_ptr<Device> drive = driveWithPhys("raid1.enc1.bay1", result);
    // Every case is a reply the discovery must accept; none may fail the operation.
    EXPECT_TRUE(result.isSuccess());
    const auto phys = childrenOfType(drive, ATTR_VALUE_TYPE_PHY);
    EXPECT_EQ(phys.size(), GetParam().count);
    std::vector<std::string> described;
    // Each phy is described as status, attached type, attached index and "rates"; a "-" stands for
    // a missing part.
    for (std::size_t i = 0; i < phys.size() && i < 2; ++i)
    {
        const shared_ptr<Device>& phy = phys[i];
        const bool attached = phy->hasAttribute(ATTR_NAME_ATTACHED_DEVICE_TYPE);
        described.push_back(attribute(phy, ATTR_NAME_STATUS) + " " +
                            (attached ? attribute(phy, ATTR_NAME_ATTACHED_DEVICE_TYPE) : "-") + " " +
                            (attached ? attribute(phy, ATTR_NAME_ATTACHED_BMIC_INDEX) : "-") + " " +
                            (phy->hasAttribute(ATTR_NAME_MAXIMUM_LINK_RATE) ? "rates" : "-"));
    }
    EXPECT_EQ(described, GetParam().firstTwo);
}

// Sets one phy's attached device type at byte 196+phy and its attached device index, little-endian
// 16-bit, at 708+2*phy.
void attach(std::vector<std::uint8_t>& reply, std::size_t phy, std::uint8_t type, std::uint16_t index)
{
    Io::writeU8(reply, 196 + phy, type);
    Io::writeLe16(reply, 708 + 2 * phy, index);
}

const PhyReplyCase PhyReplyCases[] = {
    {"SecondPhyUnconnected",
     [](std::vector<std::uint8_t>& r)
     {
         // Type 0xFF marks phy 1 as unconnected: it gets no attached type, index or rates.
         attach(r, 0, 1, 7);
         attach(r, 1, 0xFF, 0);
     },
     2,
     {"ATTR_VALUE_STATUS_OK 1 7 rates", "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED - - -"}},
    {"TypeZeroAndIndexAbove255",
     [](std::vector<std::uint8_t>& r)
     {
         // Type 0 still counts as attached, and index 300 must be kept whole rather than cut to 8
         // bits.
         attach(r, 0, 0, 300);
         attach(r, 1, 0xFF, 0);
     },
     2,
     {"ATTR_VALUE_STATUS_OK 0 300 rates", "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED - - -"}},
    {"NoPhys", [](std::vector<std::uint8_t>& r) { Io::writeLe16(r, 194, 0); }, 0, {}},
    {"CountBeyondTheTables",
     [](std::vector<std::uint8_t>& r)
     {
         // A count of 300 exceeds the tables, so the phys stop at 256.
         Io::writeLe16(r, 194, 300);
         attach(r, 0, 1, 7);
         attach(r, 1, 1, 8);
     },
     256,
     {"ATTR_VALUE_STATUS_OK 1 7 rates", "ATTR_VALUE_STATUS_OK 1 8 rates"}},
};

INSTANTIATE_TEST_SUITE_P(Replies, PhyReply, ::testing::ValuesIn(PhyReplyCases),
                         [](const ::testing::TestParamInfo<PhyReplyCase>& info) { return info.param.name; });

TEST_F(PhyMachine, AFailedIdentifyIsTheResultAndGivesNoPhys)
{
    reenumerate();
    // Identify Physical Drive to raid1 answers with a check condition from here on.
    machine().faults().add(
        Sim::Bmic::checkCondition("raid1", Sim::Bmic::IdentifyPhysicalDrive, 0x04, 0x44, 0x00, -1));
    Core::OperationReturn result;
    const shared_ptr<Device> drive = driveWithPhys("raid1.enc1.bay1", result);
    EXPECT_FALSE(result.isSuccess());
    // The operation's result carries sense key 4, and no phy is created.
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "4");
    EXPECT_TRUE(childrenOfType(drive, ATTR_VALUE_TYPE_PHY).empty());
}

// Phys found before stay when a later identify of their device fails.
TEST_F(PhyMachine, AFailedIdentifyKeepsThePhysFoundBefore)
{
    reenumerate();
    const auto seps = devicesOfType(ATTR_VALUE_TYPE_SEP);
    // The first re-enumeration gave each SEP its phy before the fault is added.
    ASSERT_FALSE(seps.empty());
    machine().faults().add(
        Sim::Bmic::checkCondition("raid1", Sim::Bmic::IdentifyPhysicalDrive, 0x04, 0x44, 0x00, -1));
    // The results are not needed here; only the kept phys are checked.
    m_root->Reenumerate(Device::ReenumeratePredicate());
    for (const auto& sep : devicesOfType(ATTR_VALUE_TYPE_SEP))
    {
        SCOPED_TRACE(sep->GetUniqueId());
        // Each SEP keeps its one phy although its new identify fails.
        EXPECT_EQ(childrenOfType(sep, ATTR_VALUE_TYPE_PHY).size(), 1u);
    }
    EXPECT_EQ(devicesOfType(ATTR_VALUE_TYPE_SEP).size(), seps.size());
}

// Below a host bus adapter no controller reports phys.
TEST_F(PhyMachine, TheFilterRefusesDevicesWithoutAnArrayControllerAbove)
{
    reenumerate();
    const auto seps = devicesOfType(ATTR_VALUE_TYPE_SEP);
    ASSERT_FALSE(seps.empty());
    // A SEP under the array controller passes the filter.
    EXPECT_TRUE(Operations::WriteDiscoverPhyFilter().apply(seps.front()).isAllowed());

    // Never added to any device, so no array controller lies above it.
    const shared_ptr<Device> lone(new Schema::PhysicalDrive(std::string(), 3, 0));
    const Core::FilterReturn verdict = Operations::WriteDiscoverPhyFilter().apply(lone);
    EXPECT_FALSE(verdict.isAllowed());
    // The refusal carries a not-applicable reason and this exact comment.
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
              ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
              "Parent controller not found - probably an HBA.");
}

} // namespace
