/*
 * Tests CSMI physical-device discovery, which walks an adapter's phys, asks expanders with SMP
 * REPORT GENERAL (0x00) and DISCOVER (0x10), sends INQUIRY to end devices, and files the devices
 * it accepts by kind as parsed record paths. Most tests build a SimulatedMachine from a topology,
 * add faults or wrap handlers, and check what was filed and how many requests reached each target
 * through the machine log. One test feeds fileCsmiPhysicalDevices hand-made records to pin down
 * kind selection and order. The hostile tests script a FakeStorageDriver reply by reply to show
 * that phy counts, reply sizes, expander counts and request counts are all capped.
 */
#include "sysmod/CsmiDeviceDiscovery.h"
#include "platform/Clock.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/Fault.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/LogCapture.h"
#include "sysmod/PhysicalDeviceDiscovery.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;
namespace Sim = Platform::Sim;
namespace Io = Platform::StorageIo;
using Record = SysModDeviceRecord;
using Core::SysMod::CSMIPhysicalDeviceInfo;
using Core::SysMod::CSMIPhysicalDeviceMap;

// Parent address expected for every device found on the adapter's own phys rather than behind an
// expander.
const std::string DirectParent = "CSMI:0:0000000000000000";

// The filed paths of one kind, parsed.
std::vector<Record::Fields> filed(ChildAddressMap& devices, unsigned short kind)
{
    // Each filed path is parsed back into fields so tests can compare single fields.
    std::vector<Record::Fields> all;
    for (const std::string& path : devices[kind])
    {
        all.push_back(Record::parse(path));
    }
    return all;
}

class CsmiDiscovery : public ::testing::Test
{
protected:
    // The clock's time scale is set to 0 before every test and again after each reload.
    void SetUp() override { Platform::Clock::setTimeScale(0); }
    void load(std::string_view topology) { load(Sim::Topology::fromJson(topology)); }
    void load(std::shared_ptr<Sim::Machine> machine)
    {
        // The old simulation is destroyed before the new one is built, so two never exist at once.
        m_sim.reset();
        m_sim = std::make_unique<SimulatedMachine>(std::move(machine));
        Platform::Clock::setTimeScale(0);
    }
    std::string adapterPath(const std::string& adapter = "hba1") const
    {
        return m_sim->path(adapter, "", "", "CSMI_HBA");
    }
    std::string address(const char* id, std::size_t path = 0) const
    {
        // Hex form of the target's SAS address on the given path; at() throws if the target has
        // fewer paths.
        return Sim::addressToHex(m_sim->target(id).paths.at(path).sasAddress);
    }
    std::size_t requests(Sim::RequestKind kind, const std::string& device, std::uint8_t opcode) const
    {
        std::size_t n = 0;
        for (const auto& entry : m_sim->machine().log().entries(kind, device))
        {
            // SMP frames keep the function code in byte 1, after the frame type, and other
            // requests keep the opcode in byte 0. Entries of one byte or less are never counted,
            // and the bool adds 0 or 1.
            n += entry.command.size() > 1 && entry.command[kind == Sim::RequestKind::Smp ? 1 : 0] == opcode;
        }
        return n;
    }

    // A default-built simulation, used by the tests that never call load.
    std::unique_ptr<SimulatedMachine> m_sim = std::make_unique<SimulatedMachine>();
};

TEST_F(CsmiDiscovery, HostBusAdapterFindsItsEnclosureThroughTheExpander)
{
    LogCapture log;
    PhysicalDeviceAddressMap devices;
    // Four devices are filed: one expander, its SEP and two drives.
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(adapterPath(), devices), 4u);

    // The expander is on all four phys of port 1E: filed once, with the
    // first phy, and asked for its phys once.
    const auto expanders = filed(devices, ChildKind::Expander);
    ASSERT_EQ(expanders.size(), 1u);
    const std::string expander = address("hba1.enc1.expanderA");
    EXPECT_EQ(expanders[0][Record::ProtocolAddress], "CSMI:0:" + expander);
    EXPECT_EQ(expanders[0][Record::ParentProtocolAddress], DirectParent);
    EXPECT_EQ(expanders[0][Record::Type], "EXPANDER");
    EXPECT_EQ(expanders[0][Record::Protocol], "3");
    EXPECT_EQ(expanders[0][Record::InstanceId], m_sim->adapter("hba1").instanceId);
    EXPECT_EQ(expanders[0][Record::DeviceNodePath], m_sim->adapter("hba1").nodePath);
    EXPECT_EQ(requests(Sim::RequestKind::Smp, "hba1.enc1.expanderA", 0x00), 1u);
    // DISCOVER is sent phyCount + 1 times, while REPORT GENERAL goes out only once even though the
    // expander is seen on four phys.
    EXPECT_EQ(requests(Sim::RequestKind::Smp, "hba1.enc1.expanderA", 0x10),
              m_sim->target("hba1.enc1.expanderA").phyCount + 1u);

    // Its own SEP sits on its virtual phy; the drives on their bay phys.
    const auto seps = filed(devices, ChildKind::Sep);
    ASSERT_EQ(seps.size(), 1u);
    EXPECT_EQ(seps[0][Record::ProtocolAddress], "CSMI:0:" + address("hba1.enc1.sepA"));
    EXPECT_EQ(seps[0][Record::ParentProtocolAddress], "CSMI:0:" + expander);
    EXPECT_EQ(seps[0][Record::Type], "SEP");
    const auto drives = filed(devices, ChildKind::PhysicalDrive);
    ASSERT_EQ(drives.size(), 2u);
    std::set<std::string> driveAddresses{drives[0][Record::ProtocolAddress],
                                         drives[1][Record::ProtocolAddress]};
    EXPECT_EQ(driveAddresses, (std::set<std::string>{"CSMI:0:" + address("hba1.enc1.bay1"),
                                                     "CSMI:0:" + address("hba1.enc1.bay2")}));

    // The tape drive on port 2E answers INQUIRY and is left out.
    EXPECT_EQ(devices.count(ChildKind::TapeDrive), 0u);
    // Each adapter phy gets a log line naming what it found.
    EXPECT_TRUE(log.contains("Phy 0: Expander."));
    EXPECT_TRUE(log.contains("Phy 4: End device."));
    EXPECT_TRUE(log.contains("Phy 5: Unknown or not connected."));
    EXPECT_TRUE(log.contains("Sequential Access Device. Product ID: ST-700          A120"));
    EXPECT_TRUE(log.contains("Expander reports 37 phys"));
    EXPECT_TRUE(log.contains("CSMI GetPhysInfo returns 8 phys"));
    EXPECT_TRUE(log.contains("DiscoverCSMIPhysicalDevices discovered 4 devices"));
}

TEST_F(CsmiDiscovery, SesDeviceOnAPhyAndExpanderWithItsOwnSes)
{
    // A SEP sits directly on phy 2 and a drive on phy 3 of port 1E. An enclosure with a 16-phy
    // expander and one drive hangs on port 2E.
    load(R"({"adapters": [{"id": "hba", "kind": "csmiHba",
        "ports": [{"name": "1E", "phys": 4}, {"name": "2E", "phys": 4}],
        "devices": [{"id": "hba.ses", "kind": "sep", "port": "1E", "phy": 2},
                    {"id": "hba.disk", "kind": "drive", "port": "1E", "phy": 3}],
        "enclosures": [{"id": "hba.enc", "ports": ["2E"], "bays": 8, "expander": {"phys": 16},
                        "drives": [{"bay": 8}]}]}]})");
    PhysicalDeviceAddressMap devices;
    // Five devices: two SEPs, two drives and the enclosure's expander.
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(adapterPath("hba"), devices), 5u);
    std::set<std::pair<std::string, std::string>> seps;
    for (const auto& f : filed(devices, ChildKind::Sep))
    {
        seps.insert({f[Record::ProtocolAddress], f[Record::ParentProtocolAddress]});
    }
    // The number after "CSMI:" is the adapter phy a device was reached through. The direct SEP on
    // phy 2 gives CSMI:2, and everything behind the expander on port 2E, starting at phy 4,
    // carries CSMI:4, its parent included.
    EXPECT_EQ(seps, (std::set<std::pair<std::string, std::string>>{
                        {"CSMI:2:" + address("hba.ses"), DirectParent},
                        {"CSMI:4:" + address("hba.enc.sepA"), "CSMI:4:" + address("hba.enc.expanderA")}}));
    const auto drives = filed(devices, ChildKind::PhysicalDrive);
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(devices.count(ChildKind::Expander), 1u);
}

TEST_F(CsmiDiscovery, VirtualPhyYieldsItsSesWithoutTargetProtocolBits)
{
    // The expander shows its own SEP on the virtual phy with no target
    // protocol, and a bay drive likewise (not a virtual phy).
    auto standard = m_sim->machine().handlers().smp(Sim::DeviceKind::Expander, 0x10);
    m_sim->machine().handlers().addSmp(Sim::DeviceKind::Expander, 0x10,
                                       [standard](const Sim::SmpCall& call)
                                       {
                                           Sim::SmpResult result = standard(call);
                                           if (result.response.size() > 11)
                                           {
                                               result.response[11] = 0; // frame byte 15
                                           }
                                           return result;
                                       });
    PhysicalDeviceAddressMap devices;
    // Only the expander and its SEP are filed. The bay drive, with no target protocol, is dropped
    // without ever being sent INQUIRY.
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(adapterPath(), devices), 2u);
    EXPECT_EQ(devices.count(ChildKind::Sep), 1u);
    EXPECT_EQ(devices.count(ChildKind::PhysicalDrive), 0u);
    EXPECT_EQ(requests(Sim::RequestKind::Scsi, "hba1.enc1.bay1", 0x12), 0u);
}

TEST_F(CsmiDiscovery, CabledRingEndsWithEachExpanderOnce)
{
    load(R"({"adapters": [{"id": "hba", "kind": "csmiHba", "ports": [{"name": "1E", "phys": 4}],
        "enclosures": [{"id": "e1", "bays": 4, "expander": {"phys": 12}, "drives": [{"bay": 1}]},
                       {"id": "e2", "bays": 4, "expander": {"phys": 12}, "drives": [{"bay": 2}]}]}]})");
    // Cable the last expander's downstream link back to the first one.
    Sim::Target& first = m_sim->target("e1.expanderA");
    const Sim::Target& second = m_sim->target("e2.expanderA");
    Sim::TargetPath back = first.paths[0];
    back.expander = second.id;
    back.expanderPhy = static_cast<std::uint8_t>(second.phyCount - 4);
    first.paths.push_back(back);

    PhysicalDeviceAddressMap devices;
    // Six devices: each expander, SEP and drive counted once, despite the loop.
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(adapterPath("hba"), devices), 6u);
    EXPECT_EQ(devices.count(ChildKind::Expander), 2u);
    EXPECT_EQ(devices.count(ChildKind::Sep), 2u);
    EXPECT_EQ(devices.count(ChildKind::PhysicalDrive), 2u);
    for (const char* expander : {"e1.expanderA", "e2.expanderA"})
    {
        EXPECT_EQ(requests(Sim::RequestKind::Smp, expander, 0x00), 1u) << expander;
        // One REPORT GENERAL and 13 DISCOVERs per expander (12 phys + 1), so neither expander is
        // walked a second time.
        EXPECT_EQ(requests(Sim::RequestKind::Smp, expander, 0x10), 13u) << expander;
    }
    // The second expander hangs on the first.
    for (const auto& f : filed(devices, ChildKind::Expander))
    {
        if (f[Record::ProtocolAddress] == "CSMI:0:" + address("e2.expanderA"))
        {
            EXPECT_EQ(f[Record::ParentProtocolAddress], "CSMI:0:" + address("e1.expanderA"));
        }
    }
}

TEST_F(CsmiDiscovery, CascadeIsFollowedSixteenExpandersDeep)
{
    std::string enclosures;
    // Eighteen enclosures, each with an 8-phy expander and no bays, chained one behind another.
    for (int i = 1; i <= 18; ++i)
    {
        enclosures += std::string(i > 1 ? "," : "") + R"({"id": "e)" + std::to_string(i) +
                      R"(", "bays": 0, "expander": {"phys": 8}})";
    }
    load(R"({"adapters": [{"id": "hba", "kind": "csmiHba", "ports": [{"name": "1E", "phys": 4}],
        "enclosures": [)" +
         enclosures + "]}]}");
    LogCapture log;
    PhysicalDeviceAddressMap devices;
    DiscoverUnmaskedPhysicalDevices(adapterPath("hba"), devices);
    // Only MaxExpanderCascade expanders and their SEPs are filed. e16 is still asked REPORT
    // GENERAL; e17 never is, and it is named in the log instead.
    EXPECT_EQ(devices.count(ChildKind::Expander), MaxExpanderCascade);
    EXPECT_EQ(devices.count(ChildKind::Sep), MaxExpanderCascade);
    EXPECT_EQ(requests(Sim::RequestKind::Smp, "e16.expanderA", 0x00), 1u);
    EXPECT_EQ(requests(Sim::RequestKind::Smp, "e17.expanderA", 0x00), 0u);
    EXPECT_TRUE(log.contains("Expander " + address("e17.expanderA") +
                             " lies deeper than 16 cascade levels; not followed."));
}

TEST_F(CsmiDiscovery, FailedRequestDropsOnlyTheDeviceConcerned)
{
    struct Case
    {
        const char* device;
        Sim::RequestKind request;
        Sim::FaultType fault;
        std::size_t expanders, seps, drives;
    };
    // Each row pairs a device and request kind with a fault and the counts of expanders, SEPs and
    // drives that must still be filed.
    const Case cases[] = {
        // INQUIRY refused: no data arrives, so nothing is made of it.
        {"hba1.enc1.sepA", Sim::RequestKind::Scsi, Sim::FaultType::ScsiStatus, 1, 0, 2},
        {"hba1.enc1.bay1", Sim::RequestKind::Scsi, Sim::FaultType::TransportFailure, 1, 1, 1},
        // The expander does not answer SMP: it stays, its devices are not found.
        {"hba1.enc1.expanderA", Sim::RequestKind::Smp, Sim::FaultType::TransportFailure, 1, 0, 0},
        // No phy information: nothing at all.
        {"hba1", Sim::RequestKind::CsmiPhyInfo, Sim::FaultType::AccessDenied, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Each case reloads the built-in topology, so faults from earlier cases do not carry over.
        load(Sim::Topology::builtIn());
        Sim::Fault fault;
        fault.type = c.fault;
        fault.device = c.device;
        fault.request = c.request;
        m_sim->machine().faults().add(fault);
        PhysicalDeviceAddressMap devices;
        DiscoverUnmaskedPhysicalDevices(adapterPath(), devices);
        EXPECT_EQ(devices.count(ChildKind::Expander), c.expanders) << c.device;
        EXPECT_EQ(devices.count(ChildKind::Sep), c.seps) << c.device;
        EXPECT_EQ(devices.count(ChildKind::PhysicalDrive), c.drives) << c.device;
    }
}

// One passing answer to a SEP's inquiry (UNIT ATTENTION after a reset, a
// full task set, a busy device, a send that did not get through) is asked
// again: the SEP is found.
TEST_F(CsmiDiscovery, TransientAnswersToAnInquiryAreAskedAgain)
{
    struct Case
    {
        const char* name;
        Sim::FaultType type;
        std::uint8_t status;
        std::vector<std::uint8_t> sense;
    };
    // Fixed-format sense with key 6 and ASC 0x29, UNIT ATTENTION after a reset. Then TASK SET FULL
    // (0x28), BUSY (0x08), and a send that fails in transport.
    const Case cases[] = {
        {"unit attention",
         Sim::FaultType::ScsiStatus,
         0x02,
         {0x70, 0, 0x06, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x29, 0}},
        {"task set full", Sim::FaultType::ScsiStatus, 0x28, {}},
        {"busy", Sim::FaultType::ScsiStatus, 0x08, {}},
        {"transport failure", Sim::FaultType::TransportFailure, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        load(Sim::Topology::builtIn());
        Sim::Fault fault;
        fault.type = c.type;
        fault.device = "hba1.enc1.sepA";
        fault.request = Sim::RequestKind::Scsi;
        fault.opcode = 0x12;
        // A count of 1 makes only the first INQUIRY fail, so exactly two INQUIRYs must reach the
        // SEP.
        fault.count = 1;
        fault.scsiStatus = c.status;
        fault.sense = c.sense;
        m_sim->machine().faults().add(fault);
        PhysicalDeviceAddressMap devices;
        DiscoverUnmaskedPhysicalDevices(adapterPath(), devices);
        EXPECT_EQ(devices.count(ChildKind::Sep), 1u);
        EXPECT_EQ(requests(Sim::RequestKind::Scsi, "hba1.enc1.sepA", 0x12), 2u);
    }
}

// The adapter's phy information request is sent again only while the
// adapter answers busy, ten tries in all; any other failure leaves the
// adapter without devices after one request.
TEST_F(CsmiDiscovery, PhyInformationIsAskedAgainOnlyWhileBusy)
{
    struct Case
    {
        const char* name;
        Sim::FaultType type;
        int failures;
        std::optional<unsigned> filed;
        std::size_t requests;
        const char* lowLevelError;
    };
    // Access denial and transport failure stop after one request. Nine busy answers are outlasted
    // by the tenth try, which files 4 devices. The count -1 used for the always-busy case ends
    // after ten requests with nothing filed.
    const Case cases[] = {
        {"access denied once", Sim::FaultType::AccessDenied, 1, std::nullopt, 1, "0x00000005"},
        {"transport failure once", Sim::FaultType::TransportFailure, 1, std::nullopt, 1, "0x0000045D"},
        {"busy nine times", Sim::FaultType::Busy, 9, 4u, 10, nullptr},
        {"always busy", Sim::FaultType::Busy, -1, std::nullopt, 10, "0x000000AA"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        load(Sim::Topology::builtIn());
        Sim::Fault fault;
        fault.type = c.type;
        fault.device = "hba1";
        fault.request = Sim::RequestKind::CsmiPhyInfo;
        fault.count = c.failures;
        m_sim->machine().faults().add(fault);
        LogCapture log;
        PhysicalDeviceAddressMap devices;
        // The result is empty when discovery fails; otherwise it holds the number of devices
        // filed.
        EXPECT_EQ(DiscoverCSMIPhysicalDevices(adapterPath(), devices), c.filed);
        EXPECT_EQ(m_sim->machine().log().entries(Sim::RequestKind::CsmiPhyInfo, "hba1").size(), c.requests);
        // The always-busy case still expects the failure line, with the code of the last busy
        // answer.
        if (c.lowLevelError != nullptr)
        {
            EXPECT_TRUE(log.contains(std::string("CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. "
                                                 "ReturnCode: 0x00000000, llError: ") +
                                     c.lowLevelError));
        }
    }
}

TEST_F(CsmiDiscovery, AdapterThatIsNotReachedFindsNothing)
{
    LogCapture log;
    PhysicalDeviceAddressMap devices;
    // A controller that does not speak CSMI.
    EXPECT_EQ(DiscoverCSMIPhysicalDevices(m_sim->path("raid1", "0", "", "ARRAY_CONTROLLER"), devices),
              std::nullopt);
    EXPECT_TRUE(log.contains("CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. ReturnCode: 0x00000000, "
                             "llError: 0x00000001"));
    // A node that does not open.
    auto fields = Record::parse(adapterPath());
    // Only the node path is replaced, so the open itself fails and zero devices are reported.
    fields[Record::DeviceNodePath] = "\\\\?\\no#such#node";
    EXPECT_EQ(DiscoverCSMIPhysicalDevices(Record::format(fields), devices), std::nullopt);
    EXPECT_TRUE(log.contains("Node open failed in DiscoverCSMIPhysicalDevices. Code: 0x00000002"));
    EXPECT_TRUE(log.contains("DiscoverCSMIPhysicalDevices discovered 0 devices"));
}

TEST(CsmiDeviceFiling, DeviceCodesDecideTheKindAndAddressesTheOrder)
{
    struct Case
    {
        std::uint8_t code;
        const char* type; // nullptr: left out
    };
    // Five codes are filed under a kind, two of them as expanders. The other three codes are left
    // out.
    const Case cases[] = {
        {0x20, "EXPANDER"},       {0x30, "EXPANDER"}, {0x1D, "SEP"},   {0x11, "TAPE_DRIVE"},
        {0x10, "PHYSICAL_DRIVE"}, {0x12, nullptr},    {0x0D, nullptr}, {0x40, nullptr},
    };
    Record::Fields adapter;
    adapter[Record::InstanceId] = "PCI\\HBA";
    adapter[Record::DeviceNodePath] = "\\\\?\\hba";
    CSMIPhysicalDeviceMap records;
    // Keys are the addresses read as little-endian numbers: the last byte
    // counts most.
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        CSMIPhysicalDeviceInfo record;
        record.m_deviceCode = cases[i].code;
        record.m_phy = static_cast<std::uint8_t>(i);
        // The last address byte is 8 - i, so case 0 ends in 08 and case 7 in 01, while m_phy is i.
        record.m_sasAddress = {0x50, 0xDE, 0xF1, 0, 0, 0, 0, static_cast<std::uint8_t>(std::size(cases) - i)};
        record.m_parentPhy = 1;
        record.m_parentSasAddress = {0x50, 0xDE, 0xF1, 0, 0, 0, 0, 0xAA};
        // Only the top byte varies, so keys sort in reverse case order. Case 1 (byte 07) comes
        // before case 0 (byte 08).
        unsigned long long key = static_cast<unsigned long long>(record.m_sasAddress[7]) << 56 | 0xF12E50;
        records.insert(CSMIPhysicalDeviceMap::value_type(key, record));
    }
    ChildAddressMap devices;
    EXPECT_EQ(fileCsmiPhysicalDevices(adapter, records, devices), 5u);
    // In ascending address order: the last case first.
    const auto expanders = devices[ChildKind::Expander];
    ASSERT_EQ(expanders.size(), 2u);
    // The phy number comes from m_phy and the address from m_sasAddress, so case 1 files as
    // CSMI:1:…07.
    EXPECT_EQ(Record::parse(expanders.front())[Record::ProtocolAddress], "CSMI:1:50DEF10000000007");
    EXPECT_EQ(Record::parse(*++expanders.begin())[Record::ProtocolAddress], "CSMI:0:50DEF10000000008");
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        if (!cases[i].type)
        {
            continue;
        }
        bool found = false;
        for (const auto& [kind, paths] : devices)
        {
            for (const std::string& path : paths)
            {
                const auto f = Record::parse(path);
                // Each filed record is found through its phy prefix, because m_phy equals the case
                // index.
                if (f[Record::ProtocolAddress].rfind("CSMI:" + std::to_string(i) + ":", 0) == 0)
                {
                    found = true;
                    EXPECT_EQ(f[Record::Type], cases[i].type) << int(cases[i].code);
                    // The parent address is built from m_parentPhy and m_parentSasAddress.
                    EXPECT_EQ(f[Record::ParentProtocolAddress], "CSMI:1:50DEF100000000AA");
                    EXPECT_EQ(f[Record::Protocol], "3");
                    EXPECT_EQ(f[Record::InstanceId], "PCI\\HBA");
                }
            }
        }
        EXPECT_TRUE(found) << int(cases[i].code);
    }
}

// Answers no real device would give, from a scripted driver.
TEST(CsmiHostileAnswers, ReportedCountsAreCappedAndNothingIsReadPastTheReply)
{
    // Replies are consumed in the order they are scripted, so the first answers the
    // phy-information request and the next answers REPORT GENERAL.
    Platform::Clock::setTimeScale(0);
    FakeDriverScope scope;
    FakeStorageDriver& driver = scope.driver();
    namespace Phy = Io::Csmi::PhyInfo;
    namespace Smp = Io::Csmi::SmpPassThrough;
    const Sim::Address8 expander{0x50, 0xDE, 0xF1, 3, 4, 5, 6, 7};
    // Phy information claiming 200 phys, an expander on the first.
    driver.replyOk(
        [&](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
        {
            // 200 phys are claimed, though only entity 0 is filled, with an expander code and
            // address.
            Io::writeU8(buffer, Phy::NumberOfPhys, 200);
            Io::writeU8(buffer, Phy::entity(0) + Phy::AttachedDeviceType, 0x30);
            Io::writeU8(buffer, Phy::entity(0) + Phy::AttachedTargetPortProtocol, 0x02);
            Io::writeBytes(buffer, Phy::entity(0) + Phy::AttachedSasAddress, expander);
        });
    // REPORT GENERAL claiming 255 phys and a response count far beyond the
    // buffer.
    driver.replyOk(
        [&](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
        {
            // A response byte count of 0xFFFFFFFF must not make discovery read beyond the reply
            // buffer.
            Io::writeLe32(buffer, Smp::ResponseByteCount, 0xFFFFFFFF);
            Io::writeU8(buffer, Smp::Response + 5, 255);
        });
    // Every DISCOVER then comes back untouched: nothing attached.
    Record::Fields adapter;
    adapter[Record::DeviceNodePath] = "\\\\?\\hba";
    adapter[Record::Type] = "CSMI_HBA";
    PhysicalDeviceAddressMap devices;
    // Only the expander is filed, since every DISCOVER reply shows nothing attached.
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(Record::format(adapter), devices), 1u);
    EXPECT_EQ(devices.count(ChildKind::Expander), 1u);
    // Phy information, REPORT GENERAL, then DISCOVER of at most 128 phys.
    ASSERT_EQ(driver.m_calls.size(), 2u + MaxExpanderPhys);
    // The last DISCOVER asks for phy MaxExpanderPhys - 1, so phys are walked from 0 and the 255
    // claimed are capped.
    EXPECT_EQ(driver.m_calls.back().buffer[Smp::Request + 5], MaxExpanderPhys - 1);
    Platform::Clock::setTimeScale(1);
}

// A driver whose expanders keep naming new expanders behind every phy: the
// walk ends when the adapter's budget runs out, and says so. Wide fans spend
// the requests first, narrow ones (two phys each) the expanders.
TEST(CsmiHostileAnswers, ExpandersThatKeepNamingNewOnesEndWhenTheBudgetRunsOut)
{
    struct Case
    {
        const char* what;
        std::uint8_t phys;
    };
    // A 128-phy expander costs one REPORT GENERAL and up to 128 DISCOVERs, so 8192 requests run
    // out after about 63 expanders. A 2-phy expander costs three, so 256 expanders use roughly 768
    // and the expander cap ends the walk first.
    for (const Case c : {Case{"wide fans", 128}, Case{"narrow fans", 2}})
    {
        SCOPED_TRACE(c.what);
        Platform::Clock::setTimeScale(0);
        FakeDriverScope scope;
        FakeStorageDriver& driver = scope.driver();
        namespace Phy = Io::Csmi::PhyInfo;
        namespace Smp = Io::Csmi::SmpPassThrough;
        driver.replyOk(
            [](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
            {
                // The adapter shows one phy with an expander whose address ends in 1.
                Io::writeU8(buffer, Phy::NumberOfPhys, 1);
                Io::writeU8(buffer, Phy::entity(0) + Phy::AttachedDeviceType, 0x30);
                Io::writeU8(buffer, Phy::entity(0) + Phy::AttachedTargetPortProtocol, 0x02);
                Io::writeBytes(buffer, Phy::entity(0) + Phy::AttachedSasAddress,
                               Sim::Address8{0x50, 0xDE, 0xF1, 0, 0, 0, 0, 1});
            });
        // More answers than any budget: REPORT GENERAL gives the fan's
        // width, each DISCOVER a fan-out expander never seen before.
        auto next = std::make_shared<std::uint32_t>(2);
        // 12000 replies outlast either budget, so the walk stops on its caps, not on running out
        // of scripted answers.
        for (int i = 0; i < 12000; ++i)
        {
            driver.replyOk(
                [next, phys = c.phys](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
                {
                    Io::writeLe32(buffer, Smp::ResponseByteCount, 64);
                    // The function byte tells REPORT GENERAL (0x00), which returns the fan width,
                    // apart from a DISCOVER, which returns a new expander.
                    if (buffer[Smp::RequestFunction] == 0x00)
                    {
                        Io::writeU8(buffer, Smp::Response + 5, phys);
                        return;
                    }
                    Io::writeU8(buffer, Smp::Response + 8, 0x30);
                    Io::writeU8(buffer, Smp::Response + 11, 0x02);
                    Sim::Address8 attached{0x50, 0xDE, 0xF1, 0, 0, 0, 0, 0};
                    // The counter is written big-endian into bytes 4 to 7: with next at 2 the
                    // address is 50 DE F1 00 00 00 00 02, and the counter then moves to 3.
                    Io::writeBe32(attached, 4, (*next)++);
                    Io::writeBytes(buffer, Smp::Response + 20, attached);
                });
        }
        Record::Fields adapter;
        adapter[Record::DeviceNodePath] = "\\\\?\\hba";
        adapter[Record::Type] = "CSMI_HBA";
        LogCapture log;
        PhysicalDeviceAddressMap devices;
        DiscoverUnmaskedPhysicalDevices(Record::format(adapter), devices);
        EXPECT_LE(devices.count(ChildKind::Expander), MaxWalkExpanders);
        // Only the phy-information call lies outside the request budget.
        EXPECT_LE(driver.m_calls.size(), 1u + MaxWalkRequests) << "phy information, then the requests";
        // The same stop line must appear in both cases, naming both budgets.
        EXPECT_TRUE(log.contains("CSMI discovery stopped: the walk may record 256 expanders and send 8192 "
                                 "requests per adapter."));
        Platform::Clock::setTimeScale(1);
    }
}

} // namespace
