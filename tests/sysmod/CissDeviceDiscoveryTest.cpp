/*
 * Checks CISS device discovery against a SimulatedMachine. The discovery calls cover physical and
 * logical reports, local logical drives, the controller's own record and raw SCSI sends. The
 * CissDiscovery fixture holds the machine and can rebuild it from a JSON topology. It can also
 * make a controller answer a report opcode with bytes built by `report`, which writes the 8-byte
 * header and 24-byte entries these reports use. Discovery returns record path strings, which the
 * tests parse back into fields and compare with the simulated targets. The machine's command log
 * shows which CDBs reached the controller and with what allocation length. CissReportRoutes reruns
 * two tests over both routes a controller's reports can travel.
 */
#include "sysmod/CissDeviceDiscovery.h"
#include "platform/Clock.h"
#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"
#include "platform/sim/Fault.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/ReportLunsHandlers.h"
#include "sysmod/DeviceSend.h"
#include "sysmod/LogCapture.h"
#include "sysmod/PhysicalDeviceDiscovery.h"
#include "sysmod/SimulatedMachine.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;
namespace Sim = Platform::Sim;
using Record = SysModDeviceRecord;
using Bytes = std::vector<std::uint8_t>;

// Parent protocol address carried by records found under the built-in raid1 controller.
const std::string ControllerAddress = "CISS:0000000000000000";

// One 24-byte report entry: the LUN address, then bytes 8 to 23.
struct Entry
{
    Sim::Address8 lun;
    std::uint8_t type = 0;  // physical: byte 16
    std::uint8_t flags = 0; // physical: byte 17
    // When an identifier is given it fills bytes 8 to 23, so bytes 16 and 17 come from it and
    // `type` and `flags` are ignored.
    Bytes identifier = {};  // logical: bytes 8 to 23
};

// The header's first four bytes hold listed*24 big-endian, independent of how many entries follow.
// A test can therefore make the header announce more or fewer entries than arrive.
Bytes report(const std::vector<Entry>& entries, std::size_t listed)
{
    Bytes data(8, 0);
    Platform::StorageIo::writeBe32(data, 0, static_cast<std::uint32_t>(listed * 24));
    for (const Entry& e : entries)
    {
        Bytes entry(24, 0);
        std::copy(e.lun.begin(), e.lun.end(), entry.begin());
        std::copy(e.identifier.begin(), e.identifier.end(), entry.begin() + 8);
        entry[16] = e.identifier.empty() ? e.type : entry[16];
        entry[17] = e.identifier.empty() ? e.flags : entry[17];
        data.insert(data.end(), entry.begin(), entry.end());
    }
    return data;
}

std::vector<Record::Fields> fieldsOf(const Common::list<std::string>& paths)
{
    std::vector<Record::Fields> all;
    for (const std::string& path : paths)
    {
        all.push_back(Record::parse(path));
    }
    return all;
}

class CissDiscovery : public ::testing::Test
{
protected:
    void SetUp() override { Platform::Clock::setTimeScale(0); }
    // The old machine is destroyed before the new one is built, and the time scale is set to zero
    // again afterwards.
    void load(std::string_view topology)
    {
        m_sim.reset();
        m_sim = std::make_unique<SimulatedMachine>(topology);
        Platform::Clock::setTimeScale(0);
    }

    // Record path of a controller, by default raid1 over protocol 0 at the all-zero CISS address.
    std::string controllerPath(const std::string& adapter = "raid1", const std::string& protocol = "0",
                               const std::string& address = ControllerAddress) const
    {
        return m_sim->path(adapter, protocol, address, "ARRAY_CONTROLLER");
    }
    // The controller answers `opcode` with what `answer` gives for the n-th
    // request (from 0), cut to the allocation length.
    void answer(Sim::DeviceKind controller, std::uint8_t opcode, std::function<Bytes(int)> answer)
    {
        // The counter is shared so that the copy of the lambda kept in the handler table counts
        // calls across requests. The reply is cut to the allocation length in CDB bytes 6 to 9
        // (big-endian), so a header-only request of 8 gets only the header.
        auto calls = std::make_shared<int>(0);
        m_sim->machine().handlers().addCdb(
            controller, opcode,
            [answer, calls](const Sim::CdbCall& call)
            {
                Bytes data = answer((*calls)++);
                data.resize(std::min<std::size_t>(data.size(), Platform::StorageIo::readBe32(call.cdb, 6)));
                return Sim::CdbResult::good(data);
            });
    }
    // SCSI commands the simulation logged for that device, in send order.
    std::vector<Sim::CommandLogEntry> sent(const std::string& device)
    {
        return m_sim->machine().log().entries(Sim::RequestKind::Scsi, device);
    }

    // Built-in topology, used unless a test calls load.
    std::unique_ptr<SimulatedMachine> m_sim = std::make_unique<SimulatedMachine>();
};

TEST_F(CissDiscovery, ControllerReportsItsPhysicalDevicesAsPathsOnItsNode)
{
    LogCapture log;
    PhysicalDeviceAddressMap devices;
    // The stale entry under kind 3 must vanish, so the map is cleared before filling. The built-in
    // machine yields 14 devices: 6 drives, 4 expanders and 4 SEPs.
    devices[3].push_back("left over from an earlier call");
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controllerPath(), devices), 14u);
    EXPECT_EQ(devices.count(ChildKind::PhysicalDrive), 6u);
    EXPECT_EQ(devices.count(ChildKind::Expander), 4u);
    EXPECT_EQ(devices.count(ChildKind::Sep), 4u);
    EXPECT_EQ(devices.count(3), 0u);

    const auto& raid = m_sim->adapter("raid1");
    for (const auto& [kind, paths] : devices)
    {
        for (const Record::Fields& f : fieldsOf(paths))
        {
            EXPECT_EQ(f[Record::InstanceId], raid.instanceId);
            EXPECT_EQ(f[Record::DeviceNodePath], raid.nodePath);
            EXPECT_EQ(f[Record::Protocol], "0");
            EXPECT_EQ(f[Record::ParentProtocolAddress], ControllerAddress);
            // The protocol address is "CISS:" plus 16 hex digits of the LUN address, and substr(5)
            // drops the prefix to find the target.
            auto lun = Sim::addressFromHex(f[Record::ProtocolAddress].substr(5));
            ASSERT_TRUE(lun.has_value()) << f[Record::ProtocolAddress];
            const auto* target = m_sim->machine().targetByLunAddress(raid, *lun);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(f[Record::DeviceIndex], std::to_string(target->deviceIndex));
            const char* expected = target->kind == Sim::DeviceKind::Drive      ? "PHYSICAL_DRIVE"
                                   : target->kind == Sim::DeviceKind::Expander ? "EXPANDER"
                                                                               : "SEP";
            EXPECT_EQ(f[Record::Type], expected) << target->id;
            // Each path sits under the key matching the device kind its own record reports.
            EXPECT_EQ(static_cast<unsigned>(Record::deviceKind(Record::format(f))), kind);
        }
    }
    EXPECT_TRUE(log.contains("Entered DiscoverUnmaskedPhysicalDevices"));
    EXPECT_TRUE(log.contains("DiscoverUnmaskedPhysicalDevices discovered 14 devices"));

    // First the header, then the whole list.
    auto requests = sent("raid1");
    ASSERT_EQ(requests.size(), 2u);
    // Opcode 0xC3 with an allocation length of 8 in bytes 6 to 9 fetches only the header. The
    // second request is sized from it: 8 + 14*24 = 344 bytes.
    EXPECT_EQ(requests[0].command, (Bytes{0xC3, 0x02, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0}));
    EXPECT_EQ(Platform::StorageIo::readBe32(requests[1].command, 6), 8u + 14 * 24);
}

TEST_F(CissDiscovery, PqiControllerReportsTapeDrivesAndLogicalDrivesThroughCsmi)
{
    // Protocol 4: the reports travel as CSMI SSP pass-through to the
    // controller's own address.
    load(R"({"adapters": [{"id": "pqi", "kind": "pqiController",
        "enclosures": [{"drives": [{"bay": 1}, {"bay": 3}]}],
        "devices": [{"id": "pqi.tape", "kind": "tapeDrive", "port": "2E"}],
        "logicalDrives": [{"number": 0}, {"number": 1}]}]})");
    const std::string controller = controllerPath("pqi", "4");
    PhysicalDeviceAddressMap devices;
    // Over protocol 4 the five physical devices are 2 drives, 1 SEP, 1 expander and the tape
    // drive.
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controller, devices), 5u);
    const auto tapes = fieldsOf(devices[ChildKind::TapeDrive]);
    ASSERT_EQ(tapes.size(), 1u);
    const auto& tape = m_sim->target("pqi.tape");
    EXPECT_EQ(tapes[0][Record::Type], "TAPE_DRIVE");
    EXPECT_EQ(tapes[0][Record::ProtocolAddress], "CISS:" + Sim::addressToHex(tape.lunAddress));
    EXPECT_EQ(tapes[0][Record::DeviceIndex], std::to_string(tape.deviceIndex));
    EXPECT_EQ(tapes[0][Record::Protocol], "4");
    EXPECT_EQ(devices.count(ChildKind::PhysicalDrive), 2u);
    EXPECT_EQ(devices.count(ChildKind::Sep), 1u);
    EXPECT_EQ(devices.count(ChildKind::Expander), 1u);

    Common::list<std::string> external;
    LocalLogicalDriveMap local;
    EXPECT_EQ(discoverCissLogicalDevices(controller, external, local), 2u);
    // Local drives are keyed by logical drive number, so key 1 holds pqi.ld1.
    EXPECT_EQ(Record::parse(local[1])[Record::ProtocolAddress],
              "CISS:" + Sim::addressToHex(m_sim->target("pqi.ld1").lunAddress));
}

TEST_F(CissDiscovery, EntriesAreTypedByControllerDeviceTypeAndBusAddress)
{
    struct Case
    {
        Entry entry;
        const char* type; // nullptr: skipped
        unsigned short kind;
        const char* index;
    };
    // The device index is (bus-1)*256 + target, with the target in byte 6 and the bus in the low
    // six bits of byte 7. Target 7 on bus 2 gives 263, and 0x41 still reads as bus 1, giving 8.
    // Bus 0 and a nonzero byte 3 without 0x40 are skipped. Byte 3 of 0x40 makes an external
    // controller indexed by byte 0. Types 1 and 9 are drives, flag 0x01 on type 2 is a tape, and
    // unknown type 10 is filed under 10. Seven of the nine entries count.
    const Case cases[] = {
        {{{0, 0, 0, 0, 0, 0, 0x05, 0x01}, 1, 0}, "PHYSICAL_DRIVE", 0, "5"},
        {{{0, 0, 0, 0, 0, 0, 0x07, 0x02}, 9, 0}, "PHYSICAL_DRIVE", 0, "263"},
        {{{0, 0, 0, 0, 0, 0, 0x05, 0x00}, 1, 0}, nullptr, 0, nullptr}, // bus 0: no wrap to 65285
        {{{0, 0, 0, 0x01, 0, 0, 0x05, 0x01}, 1, 0}, nullptr, 0, nullptr},
        {{{0x03, 0, 0, 0x40, 0, 0, 0, 0}, 7, 0}, "EXTERNAL_ARRAY_CONTROLLER", 7, "3"},
        {{{0, 0, 0, 0, 0, 0, 0x06, 0x01}, 2, 0x01}, "TAPE_DRIVE", 1, "6"},
        {{{0, 0, 0, 0, 0, 0, 0x08, 0x41}, 5, 0},
         "EXPANDER",
         5,
         "8"}, // bits 6 and 7 of byte 7 are not the bus
        {{{0, 0, 0, 0, 0, 0, 0x09, 0x01}, 6, 0}, "SEP", 6, "9"},
        {{{0, 0, 0, 0, 0, 0, 0x0A, 0x01}, 10, 0}, "UNKNOWN", 10, "10"},
    };
    std::vector<Entry> entries;
    for (const Case& c : cases)
    {
        entries.push_back(c.entry);
    }
    // Every call returns the same correct list, so the header and the full request agree.
    answer(Sim::DeviceKind::RaidController, 0xC3, [entries](int) { return report(entries, entries.size()); });

    PhysicalDeviceAddressMap devices;
    EXPECT_EQ(discoverCissPhysicalDevices(controllerPath(), devices), 7u);
    // Entries of one kind are expected in report order, and position counts how many of each kind
    // were already matched.
    std::map<unsigned short, std::size_t> position;
    for (const Case& c : cases)
    {
        if (!c.type)
        {
            continue;
        }
        const auto list = fieldsOf(devices[c.kind]);
        const std::size_t at = position[c.kind]++;
        ASSERT_LT(at, list.size()) << c.type;
        EXPECT_EQ(list[at][Record::Type], c.type);
        EXPECT_EQ(list[at][Record::DeviceIndex], c.index) << c.type;
        EXPECT_EQ(list[at][Record::ProtocolAddress], "CISS:" + Sim::addressToHex(c.entry.lun));
    }
    EXPECT_EQ(devices.count(10), 1u);
    EXPECT_EQ(devices.count(0x10A), 1u); // compared on the low 8 bits
}

TEST_F(CissDiscovery, ReportedLengthsAreBoundedByWhatArrives)
{
    const Entry drive{{0, 0, 0, 0, 0, 0, 0x01, 0x01}, 1, 0};
    const Entry sep{{0, 0, 0, 0, 0, 0, 0x02, 0x01}, 6, 0};

    // A header that claims far more than the controller delivers: the second
    // request asks for the fixed maximum of entries only.
    answer(Sim::DeviceKind::RaidController, 0xC3, [&](int) { return report({drive, sep}, 0x0FFFFFFF / 24); });
    PhysicalDeviceAddressMap devices;
    EXPECT_EQ(discoverCissPhysicalDevices(controllerPath(), devices), 2u);
    EXPECT_EQ(Platform::StorageIo::readBe32(sent("raid1").back().command, 6), 8u + MaxLunEntries * 24);

    // The list shrank between the two requests: only what the second
    // header lists counts.
    answer(Sim::DeviceKind::RaidController, 0xC3,
           [&](int call) {
               // The first header lists 2 and the second lists 1 while still carrying both
               // entries. Only the drive counts, and the reused map loses its earlier SEP.
               return call == 0 ? report({drive, sep}, 2) : report({drive, sep}, 1);
           });
    EXPECT_EQ(discoverCissPhysicalDevices(controllerPath(), devices), 1u);
    EXPECT_EQ(devices.count(ChildKind::Sep), 0u);
}

// A report that fails is a failed enumeration, never an empty list; a
// controller that answers with an empty list has no devices.
TEST_F(CissDiscovery, FailedReportIsAFailureAndAnEmptyReportNoDevices)
{
    Sim::Fault fault;
    // Every SCSI request to raid1 fails in transport: the result is nullopt and the stale entry is
    // still cleared.
    fault.type = Sim::FaultType::TransportFailure;
    fault.device = "raid1";
    fault.request = Sim::RequestKind::Scsi;
    m_sim->machine().faults().add(fault);
    PhysicalDeviceAddressMap devices;
    devices[0].push_back("stale");
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controllerPath(), devices), std::nullopt);
    EXPECT_TRUE(devices.empty());

    // A raid controller with no devices configured reports an empty list: 0, not nullopt.
    load(R"({"adapters": [{"id": "raid1", "kind": "raidController"}]})");
    PhysicalDeviceAddressMap none;
    none[0].push_back("stale");
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controllerPath(), none), 0u);
    EXPECT_TRUE(none.empty());

    // A controller node that does not open.
    std::string missing = controllerPath();
    auto fields = Record::parse(missing);
    // The node path is replaced by one that does not exist, and logical discovery then finds
    // nothing.
    fields[Record::DeviceNodePath] = "\\\\?\\no#such#node";
    Common::list<std::string> external;
    LocalLogicalDriveMap local;
    EXPECT_EQ(discoverCissLogicalDevices(Record::format(fields), external, local), 0u);
}

TEST_F(CissDiscovery, LocalLogicalDrivesComeFromTheLogicalReport)
{
    Common::list<std::string> external;
    // raid1 has one local logical drive, ld0, filed under key 0, and the stale external entry is
    // cleared.
    external.push_back("stale");
    LocalLogicalDriveMap local;
    EXPECT_EQ(discoverCissLogicalDevices(controllerPath(), external, local), 1u);
    EXPECT_TRUE(external.empty());
    ASSERT_EQ(local.size(), 1u);
    const Record::Fields f = Record::parse(local[0]);
    const auto& ld = m_sim->target("raid1.ld0");
    EXPECT_EQ(f[Record::Type], "LOCAL_LOGICAL_DEVICE");
    EXPECT_EQ(f[Record::ProtocolAddress], "CISS:" + Sim::addressToHex(ld.lunAddress));
    EXPECT_EQ(f[Record::ParentProtocolAddress], ControllerAddress);
    EXPECT_EQ(f[Record::DeviceIndex], "0");
    const auto identifier = Sim::ReportLuns::volumeIdentifier(ld);
    // The identifier is the 16 reported bytes in hex, the drive's WWID followed by the adapter's
    // SAS address. That gives two hex digits per byte.
    EXPECT_EQ(f[Record::Identifier],
              Sim::addressToHex(ld.wwid) + Sim::addressToHex(m_sim->adapter("raid1").sasAddress));
    EXPECT_EQ(f[Record::Identifier].size(), identifier.size() * 2);
    EXPECT_EQ(sent("raid1").front().command[0], 0xC2);
}

TEST_F(CissDiscovery, ExternalLogicalDeviceIdentifiersAreReorderedForOneControllerModel)
{
    const Bytes identifier{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Both entries have 0x40 in byte 3 and the same identifier. The external index 258 is 0x02 +
    // 0x01*256, and the local drive is keyed 5 from byte 0.
    const Entry external{{0x02, 0x01, 0x00, 0x40, 0x01, 0, 0, 0}, 0, 0, identifier};
    const Entry local{{0x05, 0x00, 0x00, 0x40, 0x00, 0, 0, 0}, 0, 0, identifier};
    answer(Sim::DeviceKind::RaidController, 0xC2, [&](int) { return report({external, local}, 2); });
    struct Case
    {
        std::string subsystemIds;
        std::string externalIdentifier;
    };
    // For ReorderedExternalIdentifierModel each group of four identifier bytes is reversed (00 01
    // 02 03 becomes 03 02 01 00). Any other subsystem id keeps the reported order.
    for (const Case& c : {Case{ReorderedExternalIdentifierModel, "03020100070605040B0A09080F0E0D0C"},
                          Case{"EF104001", "000102030405060708090A0B0C0D0E0F"}})
    {
        auto fields = Record::parse(controllerPath());
        fields[Record::PciSubsystemIds] = c.subsystemIds;
        Common::list<std::string> externals;
        LocalLogicalDriveMap locals;
        EXPECT_EQ(discoverCissLogicalDevices(Record::format(fields), externals, locals), 2u);
        ASSERT_EQ(externals.size(), 1u);
        const Record::Fields e = Record::parse(externals.front());
        EXPECT_EQ(e[Record::Type], "EXTERNAL_LOGICAL_DEVICE");
        EXPECT_EQ(e[Record::DeviceIndex], "258"); // bytes 0 and 1, low byte first
        EXPECT_EQ(e[Record::Identifier], c.externalIdentifier) << c.subsystemIds;
        // Local devices keep the identifier as reported.
        ASSERT_EQ(locals.size(), 1u);
        EXPECT_EQ(Record::parse(locals[5])[Record::Identifier], "000102030405060708090A0B0C0D0E0F");
    }
}

TEST_F(CissDiscovery, AdapterApiControllerReportsThroughItsVirtualSepNode)
{
    // The controller takes requests at the SCSI address of its virtual SEP
    // node (protocol 2, SIS); its logical report has an opcode of its own.
    load(R"({"adapters": [{"id": "aac", "kind": "adapterApiController",
        "virtualSepAddress": {"path": 1, "target": 0, "lun": 0},
        "enclosures": [{"drives": [{"bay": 1}]}], "logicalDrives": [{"number": 2}]}]})");
    // SCSI:1:0:0 is the virtualSepAddress of the topology, path 1, target 0, lun 0.
    const std::string controller = controllerPath("aac", "2", "SCSI:1:0:0");
    Common::list<std::string> external;
    LocalLogicalDriveMap local;
    EXPECT_EQ(discoverCissLogicalDevices(controller, external, local), 1u);
    EXPECT_EQ(Record::parse(local[2])[Record::Type], "LOCAL_LOGICAL_DEVICE");
    EXPECT_EQ(sent("aac").front().command[0], 0xC4);

    PhysicalDeviceAddressMap devices;
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controller, devices), 3u);
    EXPECT_EQ(devices.count(ChildKind::PhysicalDrive), 1u);

    // Nothing answers at the address: the adapter's request block comes
    // back with a selection timeout, a failed send. No device is made up.
    EXPECT_EQ(DiscoverUnmaskedPhysicalDevices(controllerPath("aac", "2", "SCSI:7:7:0"), devices),
              std::nullopt);
    EXPECT_EQ(discoverCissLogicalDevices(controllerPath("aac", "2", "SCSI:7:7:0"), external, local), 0u);
    EXPECT_TRUE(local.empty());
}

const char* const AdapterApiTopology = R"({"adapters": [{"id": "aac", "kind": "adapterApiController",
    "virtualSepAddress": {"path": 1, "target": 0, "lun": 0}, "logicalDrives": [{"number": 2}]}]})";

// The routes that carry a controller's reports, each with the controller
// kind and logical report opcode it answers.
struct ReportRoute
{
    const char* name;
    // The SetUp of CissReportRoutes tests only the first character, so an empty string keeps the
    // built-in raid1 machine.
    const char* topology; // empty: the built-in machine
    const char* adapter;
    const char* protocol;
    const char* address;
    Sim::DeviceKind kind;
    std::uint8_t logicalReport;
};

// Lets gtest print a route by its name in failure messages.
void PrintTo(const ReportRoute& route, std::ostream* out)
{
    *out << route.name;
}

const ReportRoute ReportRoutes[] = {
    {"controllerPassThrough", "", "raid1", "0", "CISS:0000000000000000", Sim::DeviceKind::RaidController,
     0xC2},
    {"adapterApi", AdapterApiTopology, "aac", "2", "SCSI:1:0:0", Sim::DeviceKind::AdapterApiController, 0xC4},
};

class CissReportRoutes : public CissDiscovery, public ::testing::WithParamInterface<ReportRoute>
{
protected:
    void SetUp() override
    {
        CissDiscovery::SetUp();
        if (*GetParam().topology != '\0')
        {
            load(GetParam().topology);
        }
    }
    std::string routeController() const
    {
        return controllerPath(GetParam().adapter, GetParam().protocol, GetParam().address);
    }
};

// A report whose header announces more entries than arrive: the route
// reports the bytes actually transferred, and the zero padding behind them
// is no logical drive 0.
TEST_P(CissReportRoutes, ReportAnnouncingMoreEntriesThanArriveFilesOnlyWhatArrived)
{
    const Entry five{{0x05, 0x00, 0x00, 0x40, 0, 0, 0, 0}, 0, 0, Bytes(16, 0x11)};
    // The header lists two entries but only local drive 5 arrives. The reply is cut to the bytes
    // sent, so no zero-filled entry appears as drive 0.
    answer(GetParam().kind, GetParam().logicalReport, [&](int) { return report({five}, 2); });
    Common::list<std::string> external;
    LocalLogicalDriveMap local;
    EXPECT_EQ(discoverCissLogicalDevices(routeController(), external, local), 1u);
    EXPECT_EQ(local.size(), 1u);
    EXPECT_NE(local.find(5), local.end());
    EXPECT_EQ(local.find(0), local.end()) << "a phantom drive from the padding";
}

// A CDB to an address where no device answers is a failed send with a
// low-level status, never a clean completion.
TEST_P(CissReportRoutes, CommandToAnAddressWhereNoDeviceAnswersFails)
{
    // The address that nothing answers depends on the route's protocol, and the SEP path under it
    // names the route's own controller address as parent.
    const std::string nowhere =
        std::string(GetParam().protocol) == "0" ? "CISS:0000004000000077" : "SCSI:7:7:0";
    const std::string path =
        m_sim->path(GetParam().adapter, GetParam().protocol, nowhere, "SEP", GetParam().address);
    // A 36-byte INQUIRY into a buffer filled with 0xAA. The send must fail with IoDevice and leave
    // the SCSI status at 0.
    const Bytes inquiry{0x12, 0, 0, 0, 36, 0};
    Bytes data(36, 0xAA);
    Command::SCSIRequest request;
    request.m_transferKind = TransferKind::DataIn;
    request.m_cdb = inquiry;
    request.m_data = data;
    request.m_dataLength = static_cast<std::uint32_t>(data.size());
    EXPECT_FALSE(sendSCSI(path, request));
    EXPECT_EQ(request.m_lowLevelError, Platform::SystemError::IoDevice);
    EXPECT_EQ(request.m_scsiStatus, 0u);
}

// Each instantiated test is named after its route.
INSTANTIATE_TEST_SUITE_P(Routes, CissReportRoutes, ::testing::ValuesIn(ReportRoutes),
                         [](const ::testing::TestParamInfo<ReportRoute>& info) { return info.param.name; });

TEST_F(CissDiscovery, ControllerOwnRecordAndLocalLogicalDriveRecords)
{
    Common::list<std::string> records;
    // The CSMI_HBA path adds no record: only the array controller's path yields one. It has
    // protocol 9, address "CISS:", the given index 7 and an empty type.
    addArrayControllerRecord(controllerPath(), 7, records);
    addArrayControllerRecord(m_sim->path("hba1", "", "", "CSMI_HBA"), 7, records);
    ASSERT_EQ(records.size(), 1u);
    const Record::Fields own = Record::parse(records.front());
    EXPECT_EQ(own[Record::InstanceId], m_sim->adapter("raid1").instanceId);
    EXPECT_EQ(own[Record::Protocol], "9");
    EXPECT_EQ(own[Record::ProtocolAddress], "CISS:");
    EXPECT_EQ(own[Record::DeviceIndex], "7");
    EXPECT_EQ(own[Record::Type], "");

    LocalLogicalDriveMap drives;
    EXPECT_TRUE(discoverLocalLogicalDrives(controllerPath(), 3, drives));
    // A second call for drive number 3 returns false and leaves the one record. That record is
    // addressed "BMIC:3" under the controller.
    EXPECT_FALSE(discoverLocalLogicalDrives(controllerPath(), 3, drives));
    ASSERT_EQ(drives.size(), 1u);
    const Record::Fields ld = Record::parse(drives[3]);
    EXPECT_EQ(ld[Record::ProtocolAddress], "BMIC:3");
    EXPECT_EQ(ld[Record::ParentProtocolAddress], ControllerAddress);
    EXPECT_EQ(ld[Record::Protocol], "0");
    EXPECT_EQ(ld[Record::Type], "LOCAL_LOGICAL_DRIVE");
    EXPECT_EQ(ld[Record::DeviceIndex], "3");
}

} // namespace
