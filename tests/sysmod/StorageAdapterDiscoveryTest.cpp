/*
 * Tests discoverStorageAdapters against simulated machines. Each test builds a machine from a JSON
 * topology, sometimes with added model nodes, faults or flags, and runs discovery through
 * discover(). It then checks which of the four lists each adapter lands in, the count discovery
 * returns, and the record fields parsed back from each device path. By default DriverKindPredicate
 * picks the kind from the driver service through the shared driver-kind map; some tests pass their
 * own predicate to force a kind or reject adapters. The machine's request log and open-node count
 * show which probes ran, so every model change must come before discover().
 */
#include "sysmod/StorageAdapterDiscovery.h"
#include "platform/HostSystem.h"
#include "platform/sim/Fault.h"
#include "sysmod/DriverKindMap.h"
#include "sysmod/LogCapture.h"
#include "sysmod/SimulatedHost.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using namespace Interface::SysMod::Discovery;
using Record = SysModDeviceRecord;
using SysModTest::DriverKindPredicate;
using SysModTest::expectFields;
using SysModTest::SimulatedMachine;

// One adapter of every kind the system tells apart, and one it does not.
constexpr const char* EveryKind = R"json({"adapters": [
  {"id": "raid1", "kind": "raidController", "serial": "PSC100001", "slot": 2,
   "location": {"segment": 1, "bus": 5, "device": 0, "function": 0}},
  {"id": "pqi1", "kind": "pqiController", "serial": "PQI100002", "slot": 3,
   "location": {"bus": 6, "device": 1, "function": 0}},
  {"id": "aac1", "kind": "adapterApiController", "slot": 4, "location": {"bus": 7, "device": 0, "function": 1}},
  {"id": "aac2", "kind": "adapterApiController", "virtualSepNode": false, "slot": 5,
   "location": {"bus": 8, "device": 0, "function": 0}},
  {"id": "hba1", "kind": "csmiHba", "serial": "HBA100005", "slot": 6, "firmware": "4.11.0.3", "bios": "1.2.0.9",
   "location": {"bus": 9, "device": 2, "function": 0}},
  {"id": "nvme1", "kind": "nvmeDevice", "slot": 7, "location": {"bus": 10, "device": 0, "function": 0}},
  {"id": "plain1", "kind": "csmiHba", "service": "SIMAHCI", "description": "Simulated SATA Controller",
   "slot": 8, "location": {"bus": 11, "device": 0, "function": 0}}
]})json";

// Collects discovery's output. The four lists are the out-parameters of discoverStorageAdapters,
// and filed holds its return value, which the tests compare with the list sizes.
struct Lists
{
    Common::list<std::string> arrays;
    Common::list<std::string> csmi;
    Common::list<std::string> nvme;
    Common::list<std::string> others;
    // Starts at zero so a result that was never assigned reads as nothing filed.
    std::uint32_t filed = 0;

    // Copies a list into a vector so tests can index a record by its position, for example
    // arrays[2]. This relies on each list keeping the order in which discovery filed the adapters.
    std::vector<std::string> all(const Common::list<std::string>& list) const
    {
        return std::vector<std::string>(list.begin(), list.end());
    }
};

// Runs one discovery with the given predicate into a fresh Lists. Nothing carries over between
// calls except what discovery itself keeps, such as the driver-kind map.
Lists discover(StorageAdapterDiscoveryPredicate& predicate)
{
    Lists lists;
    lists.filed = discoverStorageAdapters(lists.arrays, lists.csmi, lists.nvme, lists.others, predicate);
    return lists;
}

// Discovery with the default classifier, which chooses the kind from the driver service alone.
Lists discover()
{
    DriverKindPredicate predicate;
    return discover(predicate);
}

// Parses the whole path again on every call, which keeps each check separate at a small cost.
std::string field(const std::string& path, std::size_t index)
{
    return Record::parse(path)[index];
}

// Seven adapters are filed as three array controllers (raid1, pqi1, aac1, in topology order), one
// CSMI adapter, one NVMe device and two others. The two others are aac2, which lacks its virtual
// SEP node, and plain1, whose service is not in the map.
TEST(StorageAdapterDiscovery, FilesEveryAdapterKindWithItsPathFields)
{
    SimulatedMachine host(EveryKind);
    host.model().setDriverFileVersion("simraid.sys", "10.4.2.7 Pass 12");
    // The capture has to exist before discover() so that the discovery log lines are recorded.
    SysModTest::LogCapture log(Common::Log::Discovery);

    Lists lists = discover();

    // Seven equals the sum of the list sizes checked below: 3 + 1 + 1 + 2.
    EXPECT_EQ(lists.filed, 7u);
    auto arrays = lists.all(lists.arrays);
    auto csmi = lists.all(lists.csmi);
    auto nvme = lists.all(lists.nvme);
    auto others = lists.all(lists.others);
    // ASSERT rather than EXPECT, because the indexing below would read past the end if a list were
    // short.
    ASSERT_EQ(arrays.size(), 3u);
    ASSERT_EQ(csmi.size(), 1u);
    ASSERT_EQ(nvme.size(), 1u);
    ASSERT_EQ(others.size(), 2u);

    const auto& raid = host.adapter("raid1");
    // The location has segment 1, bus 5, device 0, function 0, and field 15 expects "0001050000".
    // Its last six characters are bus, device and function as two hex digits each.
    expectFields(arrays[0], {{0, "EF100A01"},
                             {1, "EF104001"},
                             {3, raid.instanceId},
                             {4, raid.nodePath},
                             {5, "S:2"},
                             {6, "PSC100001"},
                             {9, "OK"},
                             {11, "EFCISS"},
                             {12, "simraid.sys"},
                             {13, "10.4.2.7 Pass 12"},
                             {14, "NO"},
                             {15, "0001050000"},
                             {17, "Simulated RAID Controller"},
                             {20, "0"},
                             {21, "CISS:0000000000000000"},
                             {23, "ARRAY_CONTROLLER"}});
    const auto& pqi = host.adapter("pqi1");
    // Field 15 ends in "060100" for bus 6, device 1, function 0. Field 20 differs per adapter (0,
    // 4, 2) and is checked only as given.
    expectFields(arrays[1], {{0, "EF100A02"},
                             {1, "EF104002"},
                             {3, pqi.instanceId},
                             {4, pqi.nodePath},
                             {5, "S:3"},
                             {6, "PQI100002"},
                             {9, "OK"},
                             {11, "SMARTPQI"},
                             {12, "smartpqi.sys"},
                             {13, "10.4.2.7"},
                             {14, "NO"},
                             {15, "FFFF060100"},
                             {17, "Simulated PQI RAID Controller"},
                             {20, "4"},
                             {21, "CISS:0000000000000000"},
                             {23, "ARRAY_CONTROLLER"}});
    const auto& aac = host.adapter("aac1");
    // This adapter has no serial in the topology, so field 6 is absent. Unlike raid1 and pqi1, it
    // carries "SCSI:1:0:0" in both field 21 and field 24.
    expectFields(arrays[2], {{0, "EF100A03"},
                             {1, "EF104003"},
                             {3, aac.instanceId},
                             {4, aac.nodePath},
                             {5, "S:4"},
                             {9, "OK"},
                             {11, "ARCHBA"},
                             {12, "archba.sys"},
                             {13, "10.4.2.7"},
                             {14, "NO"},
                             {15, "FFFF070001"},
                             {17, "Simulated Adapter RAID Controller"},
                             {20, "2"},
                             {21, "SCSI:1:0:0"},
                             {23, "ARRAY_CONTROLLER"},
                             {24, "SCSI:1:0:0"}});
    const auto& hba = host.adapter("hba1");
    expectFields(csmi[0], {{0, "EF100B01"},
                           {1, "EF105001"},
                           {3, hba.instanceId},
                           {4, hba.nodePath},
                           {5, "S:6"},
                           {6, "HBA100005"},
                           {7, "4.11-0.3"},
                           {8, "1.2-0.9"},
                           {9, "OK"},
                           {11, "LSI_SAS2"},
                           {12, "simsas.sys"},
                           {13, "10.4.2.7"},
                           {14, "NO"},
                           {15, "FFFF090200"},
                           {23, "CSMI_HBA"}});
    const auto& ssd = host.adapter("nvme1");
    // The NVMe device has no serial and no status, and field 12 is absent. Its location, bus 10,
    // appears as "0A" in "FFFF0A0000".
    expectFields(nvme[0], {{0, "EF100C01"},
                           {1, "EF106001"},
                           {3, ssd.instanceId},
                           {4, ssd.nodePath},
                           {5, "S:7"},
                           {11, "STORNVME"},
                           {13, "10.4.2.7"},
                           {14, "NO"},
                           {15, "FFFF0A0000"},
                           {17, "Simulated NVMe Controller"},
                           {23, "NVME_DEVICE"}});
    // The adapter-API controller whose virtual SEP node is missing is a plain
    // host bus adapter.
    const auto& noSep = host.adapter("aac2");
    // aac2 shares identifier fields 0 and 1 with aac1 but lands in others as DUMB_HBA. Its status
    // and protocol fields stay empty.
    expectFields(others[0], {{0, "EF100A03"},
                             {1, "EF104003"},
                             {3, noSep.instanceId},
                             {4, noSep.nodePath},
                             {5, "S:5"},
                             {11, "ARCHBA"},
                             {12, "archba.sys"},
                             {13, "10.4.2.7"},
                             {14, "NO"},
                             {15, "FFFF080000"},
                             {17, "Simulated Adapter RAID Controller"},
                             {20, "2"},
                             {23, "DUMB_HBA"}});
    const auto& plain = host.adapter("plain1");
    // plain1 is kind csmiHba in the topology, but its service SIMAHCI has no map row, so it falls
    // to ADAPTER_OTHER. Field 12 then holds the service text rather than a driver file name.
    expectFields(others[1], {{0, "EF100B01"},
                             {1, "EF105001"},
                             {3, plain.instanceId},
                             {4, plain.nodePath},
                             {5, "S:8"},
                             {11, "SIMAHCI"},
                             {12, "SIMAHCI"},
                             {13, "10.4.2.7"},
                             {14, "NO"},
                             {15, "FFFF0B0000"},
                             {17, "Simulated SATA Controller"},
                             {23, "DUMB_HBA"}});

    // Log lines give the instance id, node path and driver service of each classified adapter.
    EXPECT_TRUE(log.contains("Discovered Ostrel RAID/HBA Controller. BaseID: " + raid.instanceId +
                             ". Node: " + raid.nodePath + ". Driver ID: EFCISS"));
    EXPECT_TRUE(log.contains("Discovered CSMI HBA Controller. BaseID: " + hba.instanceId +
                             ". Node: " + hba.nodePath + ". Driver ID: LSI_SAS2"));
    EXPECT_TRUE(log.contains("Discovered NVME Device. BaseID: " + ssd.instanceId + ". Node: " + ssd.nodePath +
                             ". Driver ID: STORNVME"));
    EXPECT_TRUE(log.contains("Virtual SEP node was not found"));
    // Every node that a probe opens must be closed by the end of discovery, whichever kind the
    // adapter was filed as.
    EXPECT_EQ(host.machine().openNodeCount(), 0u) << "every probe closes its node";
}

// The controller status the CSMI probe reports, and what the configuration
// request adds only for a controller that is OK.
TEST(StorageAdapterDiscovery, StatusTextsOfTheControllerStatusProbe)
{
    // One topology status, the failure code it reports, and the status text expected in the
    // record.
    struct Case
    {
        const char* status;
        const char* failureCode;
        const char* text;
    };
    // A nonzero failure code is appended after a colon ("FAILED:1A2B"); a code of "0" leaves plain
    // "FAILED".
    const Case cases[] = {
        {"ok", "0", "OK"},           {"failed", "1A2B", "FAILED:1A2B"}, {"failed", "0", "FAILED"},
        {"offline", "0", "OFFLINE"}, {"powerOff", "0", "POWEROFF"},
    };
    for (const Case& c : cases)
    {
        // A fresh machine each iteration. It is uninstalled and checked for handler failures at
        // the end of that iteration, so cases share no state.
        SimulatedMachine host(
            std::string(R"({"adapters": [{"id": "raid1", "kind": "raidController", "status": ")") + c.status +
            R"(", "failureCode": ")" + c.failureCode + R"(", "serial": "PSC1", "location": {"bus": 4}}]})");
        Lists lists = discover();
        ASSERT_EQ(lists.arrays.size(), 1u) << c.status;
        const std::string path = lists.arrays.front();
        EXPECT_EQ(field(path, Record::Status), c.text) << c.status;
        // Serial and PCI location are expected only for an OK controller, while the driver file is
        // expected in every case.
        const bool ok = std::string(c.text) == "OK";
        EXPECT_EQ(field(path, Record::SerialNumber), ok ? "PSC1" : "") << c.status;
        EXPECT_EQ(field(path, Record::PciLocation), ok ? "0000040000" : "") << c.status;
        EXPECT_EQ(field(path, Record::DriverFile), "simraid.sys") << c.status;
    }
}

// A transport failure on the status request for hba1 alone must not drop the adapter or change the
// count.
TEST(StorageAdapterDiscovery, CsmiAdapterWhoseStatusRequestFailsIsStillFiled)
{
    SimulatedMachine host(EveryKind);
    Platform::Sim::Fault fault;
    fault.type = Platform::Sim::FaultType::TransportFailure;
    fault.device = "hba1";
    fault.request = Platform::Sim::RequestKind::CsmiControllerStatus;
    host.machine().faults().add(fault);

    Lists lists = discover();

    EXPECT_EQ(lists.filed, 7u);
    ASSERT_EQ(lists.csmi.size(), 1u);
    const std::string path = lists.csmi.front();
    // The failed request yields UNKNOWN, not an empty status. The fields that depend on the status
    // request are all empty.
    EXPECT_EQ(field(path, Record::Status), "UNKNOWN");
    EXPECT_EQ(field(path, Record::SerialNumber), "");
    EXPECT_EQ(field(path, Record::FirmwareVersion), "");
    EXPECT_EQ(field(path, Record::OptionRomVersion), "");
    EXPECT_EQ(field(path, Record::PciLocation), "");
    EXPECT_EQ(field(path, Record::DriverFile), "simsas.sys") << "the driver probe still answered";
}

// Rows of the driver-kind map: the encrypting driver marks field 14, the
// slotted driver takes the slot the controller reports, a blank serial
// number is no serial number.
TEST(StorageAdapterDiscovery, ArrayControllerDriverRows)
{
    // The first adapter has only a serial and a slot; the second differs by a lowercase service;
    // the third by a service that reports its slot.
    SimulatedMachine host(R"({"adapters": [
      {"id": "plain", "kind": "raidController", "serial": "0000000000", "slot": 300},
      {"id": "encrypting", "kind": "raidController", "service": "efcisse"},
      {"id": "slotted", "kind": "raidController", "service": "EFCISSS", "slot": 301}
    ]})");
    Lists lists = discover();
    auto arrays = lists.all(lists.arrays);
    ASSERT_EQ(arrays.size(), 3u);

    // A serial made only of zeros is expected to come out as an empty field.
    EXPECT_EQ(field(arrays[0], Record::SerialNumber), "");
    // Slot 300 through the default service becomes an "M:" form ending in 1:44, and 300 is 1 × 256
    // + 44. The slotted service keeps "S:301".
    EXPECT_EQ(field(arrays[0], Record::Slot), "M:0:0:0:1:44") << "UI number 300";
    EXPECT_EQ(field(arrays[0], Record::EncryptionSupport), "NO");
    // The service is stored uppercased, which is how "efcisse" finds its row in the map.
    EXPECT_EQ(field(arrays[1], Record::DriverService), "EFCISSE");
    EXPECT_EQ(field(arrays[1], Record::EncryptionSupport), "YES:ENABLED");
    EXPECT_EQ(field(arrays[2], Record::Slot), "S:301");
}

// Runs discovery twice to show that filling the map a second time neither duplicates rows nor
// changes the result.
TEST(StorageAdapterDiscovery, DriverKindMapRowsAreFilledOnce)
{
    SimulatedMachine host(EveryKind);
    Lists first = discover();
    Lists second = discover();

    auto& map = driverKindMap();
    // Seventeen rows after two runs, so the second run added none. Only the nine rows below are
    // checked by content.
    EXPECT_EQ(map.size(), 17u);
    const std::pair<const char*, EnStorageAdapterType> rows[] = {
        {"ARCHBA", ADAPTER_ARCHBA}, {"LSI_SAS2", ADAPTER_CSMI_HBA}, {"PMCPQIS", ADAPTER_PQI},
        {"SMARTPQI", ADAPTER_PQI},  {"IANVME", ADAPTER_NVME},       {"NVME", ADAPTER_NVME},
        {"STORNVME", ADAPTER_NVME}, {"EFCISS", ADAPTER_CISS},       {"EFPQI", ADAPTER_PQI},
    };
    for (const auto& [service, kind] : rows)
    {
        auto found = map.find(service);
        ASSERT_NE(found, map.end()) << service;
        EXPECT_EQ(found->second, kind) << service;
    }
    EXPECT_EQ(second.filed, first.filed);
    // The lists are compared as wholes, so order and every field must match between the runs.
    EXPECT_TRUE(second.arrays == first.arrays);
}

// The base predicate files every adapter as "other"; an adapter the
// predicate refuses is neither filed nor counted.
TEST(StorageAdapterDiscovery, PredicateDecidesKindAndWhetherAnAdapterIsWanted)
{
    SimulatedMachine host(EveryKind);
    // The base predicate sorts every adapter into others, so all seven land in one list.
    StorageAdapterDiscoveryPredicate base;
    Lists all = discover(base);
    EXPECT_EQ(all.filed, 7u);
    EXPECT_EQ(all.others.size(), 7u);
    EXPECT_EQ(field(all.others.front(), Record::Type), "DUMB_HBA");
    // When unclassified, raid1's driver-file field holds its service text "EFCISS" instead of the
    // "simraid.sys" it shows when classified as an array controller.
    EXPECT_EQ(field(all.others.front(), Record::DriverFile), "EFCISS");

    struct NoRaid : DriverKindPredicate
    {
        bool classify(const Record::Fields& fields, EnStorageAdapterType& kind) override
        {
            // Short-circuit: if the default classifier rejects the adapter, the kind is not
            // tested. Rejecting only ADAPTER_CISS removes raid1 alone.
            return DriverKindPredicate::classify(fields, kind) && kind != ADAPTER_CISS;
        }
    } noRaid;
    Lists some = discover(noRaid);
    // One fewer than seven and one fewer array controller, so a refused adapter is neither counted
    // nor filed.
    EXPECT_EQ(some.filed, 6u);
    EXPECT_EQ(some.arrays.size(), 2u);
}

// A controller of a family the adapter API driver does not serve: the
// predicate files it as a bad driver, and no adapter request is sent.
TEST(StorageAdapterDiscovery, BadDriverControllerIsNotProbed)
{
    SimulatedMachine host(R"({"adapters": [{"id": "aac1", "kind": "adapterApiController",
                           "location": {"bus": 7, "device": 0, "function": 1}}]})");
    struct BadDriver : StorageAdapterDiscoveryPredicate
    {
        bool classify(const Record::Fields&, EnStorageAdapterType& kind) override
        {
            // Forces ADAPTER_BAD_DRIVER whatever the fields say; returning true keeps the adapter
            // wanted.
            kind = ADAPTER_BAD_DRIVER;
            return true;
        }
    } predicate;
    Lists lists = discover(predicate);
    ASSERT_EQ(lists.arrays.size(), 1u);
    const auto fields = Record::parse(lists.arrays.front());
    // A bad-driver adapter still goes into the array list as ARRAY_CONTROLLER. Its driver-file
    // field holds the service text, and its protocol stays empty.
    EXPECT_EQ(fields[Record::Status], "BAD_DRIVER");
    EXPECT_EQ(fields[Record::DriverFile], "ARCHBA");
    EXPECT_EQ(fields[Record::PciLocation], "FFFF070001");
    EXPECT_EQ(fields[Record::Type], "ARRAY_CONTROLLER");
    EXPECT_EQ(fields[Record::Protocol], "");
    // The request log for adapter-control requests is empty, which shows the adapter was never
    // probed.
    EXPECT_TRUE(host.machine().log().entries(Platform::Sim::RequestKind::AdapterControl).empty());
}

// Without the storage miniport property no CSMI request reaches the
// adapter; its fields are what the configuration manager knows.
TEST(StorageAdapterDiscovery, AdapterWithoutMiniportIsNotProbedThroughCsmi)
{
    SimulatedMachine host(R"({"adapters": [{"id": "raid1", "kind": "raidController"}]})");
    // Clears the miniport flag on the adapter's interface. This must happen after the machine is
    // built and before discovery runs.
    host.model().interface(host.adapter("raid1").nodePath)->miniport = false;
    Lists lists = discover();
    ASSERT_EQ(lists.arrays.size(), 1u);
    const auto fields = Record::parse(lists.arrays.front());
    // Status and driver file come from CSMI probes, so both stay empty here, while the driver
    // version still comes from the configuration manager.
    EXPECT_EQ(fields[Record::Status], "");
    EXPECT_EQ(fields[Record::DriverFile], "");
    EXPECT_EQ(fields[Record::DriverVersion], "10.4.2.7") << "the configuration manager's driver version";
    EXPECT_TRUE(host.machine().log().entries(Platform::Sim::RequestKind::CsmiDriverInfo).empty());
}

// Interfaces that lead nowhere: a node that cannot be located, a hardware
// id that is not PCI (unless the service is ATAPI).
TEST(StorageAdapterDiscovery, SkipsAdaptersWithoutNodeOrPciIds)
{
    SimulatedMachine host(R"({"adapters": [{"id": "raid1", "kind": "raidController"}]})");
    auto& model = host.model();
    // A root-enumerated node whose hardware id is not PCI and whose service is not ATAPI, so
    // discovery skips it.
    model.nodes.push_back({"ROOT\\SIMVIRT\\0000",
                           "HTREE\\ROOT\\0",
                           "Virtual Storage",
                           {"ROOT\\SIMVIRT"},
                           std::string("simvirt"),
                           std::nullopt,
                           std::nullopt,
                           std::nullopt});
    model.interfaces.push_back({std::string(Platform::DeviceInterfaceClasses::StoragePort),
                                "\\\\?\\root#simvirt#0000#{2accfe60-c130-11d2-b082-00a0c91efb8b}",
                                std::string("ROOT\\SIMVIRT\\0000"), false});
    // An interface with no instance id, whose node cannot be located, so it is skipped too.
    model.interfaces.push_back({std::string(Platform::DeviceInterfaceClasses::StoragePort),
                                "\\\\?\\gone#{2accfe60-c130-11d2-b082-00a0c91efb8b}", std::nullopt, false});
    // A non-PCI node whose service is atapi; this exception is kept and filed as other.
    model.nodes.push_back({"ROOT\\SIMCD\\0000",
                           "HTREE\\ROOT\\0",
                           "Virtual Optical Channel",
                           {"ROOT\\SIMCD"},
                           std::string("atapi"),
                           std::nullopt,
                           std::nullopt,
                           std::nullopt});
    model.interfaces.push_back({std::string(Platform::DeviceInterfaceClasses::StoragePort),
                                "\\\\?\\root#simcd#0000#{2accfe60-c130-11d2-b082-00a0c91efb8b}",
                                std::string("ROOT\\SIMCD\\0000"), false});

    Lists lists = discover();
    // Two filed: raid1 and the ATAPI channel. Without PCI ids, that channel's id fields read as
    // eight zeros.
    EXPECT_EQ(lists.filed, 2u);
    EXPECT_EQ(lists.arrays.size(), 1u);
    ASSERT_EQ(lists.others.size(), 1u);
    EXPECT_EQ(field(lists.others.front(), Record::PciIds), "00000000");
    EXPECT_EQ(field(lists.others.front(), Record::PciSubsystemIds), "00000000");
    EXPECT_EQ(field(lists.others.front(), Record::DriverService), "ATAPI");
}

TEST(StorageAdapterDiscovery, IdeChannelTakesItsControllersIdentity)
{
    // No adapters in the topology, so only the IDE controller's two channels can be found.
    SimulatedMachine host(R"({"adapters": []})");
    const std::string controller = SysModTest::addIdeController(host.model());

    Lists lists = discover();
    ASSERT_EQ(lists.others.size(), 2u);
    // Index 1 is the channel ending in "&1". Fields 3, 15 and 17 come from the parent controller,
    // fields 4, 13 and 27 from the channel, and the slot is UNKNOWN.
    expectFields(lists.all(lists.others)[1],
                 {{0, "EF100D01"},
                  {1, "EF107001"},
                  {3, controller},
                  {4, "\\\\?\\pciide#idechannel#4&2617aeae&0&1#{2accfe60-c130-11d2-b082-00a0c91efb8b}"},
                  {5, "UNKNOWN"},
                  {11, "ATAPI"},
                  {12, "ATAPI"},
                  {13, "6.1.0.0"},
                  {14, "NO"},
                  {15, "FFFF001F02"},
                  {17, "Simulated IDE Controller"},
                  {23, "DUMB_HBA"},
                  {27, "Channel 1"}});
}

// Texts a driver reports are cleaned before they enter the record, so they
// cannot shift the fields that name the node.
TEST(StorageAdapterDiscovery, DriverTextsCannotShiftFields)
{
    // The serial and the driver name embed a carriage return and line feed, which the record must
    // not keep.
    SimulatedMachine host(R"({"adapters": [{"id": "hba1", "kind": "csmiHba", "serial": "AB\r\nCD",
                           "driver": {"name": "sim\r\nsas.sys"}}]})");
    Lists lists = discover();
    ASSERT_EQ(lists.csmi.size(), 1u);
    const auto fields = Record::parse(lists.csmi.front());
    // The control characters are removed, not replaced, so "AB\r\nCD" becomes "ABCD".
    EXPECT_EQ(fields[Record::SerialNumber], "ABCD");
    EXPECT_EQ(fields[Record::DriverFile], "simsas.sys");
    // Fields after the driver texts still parse at their own positions, so the record's layout
    // survived.
    EXPECT_EQ(fields[Record::DeviceNodePath], host.adapter("hba1").nodePath);
    EXPECT_EQ(fields[Record::Type], "CSMI_HBA");
}

TEST(StorageAdapterDiscovery, NoInterfacesNoAdapters)
{
    // No simulated machine here; the host-system backend is set to null directly, and discovery is
    // expected to find nothing.
    Platform::HostSystem::installBackend(nullptr);
    Lists lists = discover();
    EXPECT_EQ(lists.filed, 0u);
    // All four lists must be empty as well as the count zero.
    EXPECT_TRUE(lists.arrays.empty() && lists.csmi.empty() && lists.nvme.empty() && lists.others.empty());
}

} // namespace
