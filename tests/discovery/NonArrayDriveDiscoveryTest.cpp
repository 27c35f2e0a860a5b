// Drives behind host bus adapters: a CSMI adapter with SAS drives in an
// enclosure and cabled to the adapter (one through two ports), a SATA drive
// behind the adapter's translation, an NVMe device, and SATA disks on the
// channels of an IDE controller.
#include "EnclosureDiscovery.h"

#include "commands/PhysicalDeviceAddressMap.h"
#include "common/TextUtil.h"
#include "operations/discover/DiscoverNonOstrelArrayPhysicalDrive.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"
#include "schema/HostBusAdapter.h"
#include "schema/NonOstrelArrayPhysicalDrive.h"
#include "sysmod/SimulatedHost.h"
#include "sysmod/StorageAdapterDiscovery.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <set>

namespace
{

using Common::shared_ptr;
using Core::Device;
using DiscoveryTest::EnclosureDiscoveryTest;
namespace Sim = Platform::Sim;

// One CSMI adapter with enclosure hba1.e1 holding bays 1 to 3 (bay 2 with 195312500 blocks of 4096
// bytes), two drives cabled to port 2E on phys 0 and 1, and an NVMe device. That is six drives:
// three in bays, two cabled, one NVMe.
constexpr const char* Machine = R"({
  "adapters": [
    {"id": "hba1", "kind": "csmiHba",
     "enclosures": [
       {"id": "hba1.e1", "ports": ["1E"],
        "drives": [{"bay": 1}, {"bay": 2, "product": "SS-800", "blocks": 195312500, "blockSize": 4096},
                   {"bay": 3, "product": "SA-1000"}]}
     ],
     "devices": [{"id": "hba1.direct", "kind": "drive", "port": "2E", "phy": 0},
                 {"id": "hba1.dual", "kind": "drive", "port": "2E", "phy": 1}]},
    {"id": "nvme1", "kind": "nvmeDevice", "product": "NV-1600"}
  ]
})";

// What a drive of the machine tells besides the standard pages: the pages
// it lists and its rotation rate on the block device characteristics page.
struct DriveModel
{
    // When true, the supported-pages list that inquiry returns also names page 0x89, which inquiry
    // then answers.
    bool ataInformation = false;
    // Written big-endian at offset 4 of page 0xB1. The constructor gives bay 2 the value 1 and bay
    // 3 the value 7200, and the cases below expect SSD and HDD media for them.
    std::uint16_t rotationRate = 0;
};

// A missing attribute reads as "<absent>", so a failed expectation shows the absence rather than
// an empty string.
std::string text(const shared_ptr<Device>& device, const char* name)
{
    return device->hasAttribute(name) ? device->getAttributeString(name) : "<absent>";
}

// Pads with spaces up to width and never truncates: "AB" at width 8 becomes "AB" plus six spaces,
// and a ten-character text stays ten.
std::string padded(std::string text, std::size_t width)
{
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

class NonArrayDrives : public EnclosureDiscoveryTest
{
protected:
    NonArrayDrives() : EnclosureDiscoveryTest(Machine)
    {
        // A second path through port 2E: the drive is dual-ported.
        Sim::Target& dual = m_machine.target("hba1.dual");
        // The copied path keeps every field of the first path except the two changed below. The
        // second path gets the next adapter phy and a SAS address that differs in the top bit of
        // its last byte.
        Sim::TargetPath second = dual.paths.front();
        second.adapterPhy = static_cast<std::uint8_t>(second.adapterPhy + 1);
        second.sasAddress[7] = static_cast<std::uint8_t>(second.sasAddress[7] ^ 0x80);
        dual.paths.push_back(second);

        m_models["hba1.e1.bay2"] = DriveModel{false, 1};
        m_models["hba1.e1.bay3"] = DriveModel{true, 7200};
        Sim::HandlerTable& handlers = m_machine.machine().handlers();
        // Keeps the previous 0x12 handler before replacing it, so drives without a model, and
        // pages inquiry does not build, still get the standard answer.
        const Sim::CdbHandler standard = handlers.cdb(Sim::DeviceKind::Drive, 0x12);
        handlers.addCdb(Sim::DeviceKind::Drive, 0x12,
                        [this, standard](const Sim::CdbCall& call) { return inquiry(call, standard); });
    }

    // Drives without a model, and requests whose cdb[1] bit 0 is clear, go to the standard
    // handler. Otherwise pages 0x00, 0x89 and 0xB1 are built here, and any other page falls back.
    Sim::CdbResult inquiry(const Sim::CdbCall& call, const Sim::CdbHandler& standard) const
    {
        const auto model = m_models.find(call.device.id);
        if (model == m_models.end() || (call.cdb[1] & 0x01) == 0)
        {
            return standard(call);
        }
        std::vector<std::uint8_t> data;
        switch (call.cdb[2])
        {
        case 0x00:
            // A four-byte header followed by four page codes. Its length byte is filled in after
            // the switch: 4, or 5 once 0x89 is appended.
            data = {0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x83, 0xB1};
            if (model->second.ataInformation)
            {
                data.push_back(0x89);
            }
            break;
        case 0x89:
            // The header declares 0x238 bytes of page data, so the reply grows to 0x238 + 4 = 572
            // zero bytes.
            data = {0x00, 0x89, 0x02, 0x38};
            data.resize(0x238 + 4, 0);
            break;
        case 0xB1:
            // Header length 0x3C plus four header bytes gives 64 bytes, all zero except the
            // rotation rate.
            data = {0x00, 0xB1, 0x00, 0x3C};
            data.resize(64, 0);
            Platform::StorageIo::writeBe16(data, 4, model->second.rotationRate);
            break;
        default:
            return standard(call);
        }
        // Only the supported-pages list varies in size, so only its length is computed. The other
        // two pages carry fixed lengths in their headers.
        if (call.cdb[2] == 0x00)
        {
            Platform::StorageIo::writeBe16(data, 2, static_cast<std::uint16_t>(data.size() - 4));
        }
        // Cuts the reply to the allocation length in cdb bytes 3 and 4 and never pads. An
        // allocation of 4 returns only the header, with the full length still declared in it.
        data.resize(std::min<std::size_t>(data.size(), Platform::StorageIo::readBe16(call.cdb, 3)));
        return Sim::CdbResult::good(std::move(data));
    }

    std::vector<shared_ptr<Device>> drives() const
    {
        return devicesOfType(ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE);
    }

    shared_ptr<Device> drive(const std::string& id) const { return nonArrayDrive(id); }

    // The vendor padded to eight characters followed by the product, passed through Common::trim,
    // which is the form the drive model attribute is compared with.
    std::string model(const std::string& id) const
    {
        const Sim::Target& target = m_machine.target(id);
        return Common::trim(padded(target.vendor, 8) + target.product);
    }

    // Keyed by simulated device id. Filled in the constructor before any discovery runs, and read
    // by inquiry on every call.
    std::map<std::string, DriveModel> m_models;
};

TEST_F(NonArrayDrives, EachDriveOnceBelowTheEnclosureItSitsInOrTheAdapter)
{
    reenumerate();
    const auto found = drives();
    std::set<std::string> ids;
    for (const shared_ptr<Device>& device : found)
    {
        // A false second member means two devices share a unique id, for instance the dual-ported
        // drive created once per path.
        EXPECT_TRUE(ids.insert(device->GetUniqueId()).second) << device->GetUniqueId();
    }
    // Three bay drives, two cabled drives and the NVMe device.
    EXPECT_EQ(found.size(), 6u);

    const auto enclosures = devicesOfType(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    ASSERT_EQ(enclosures.size(), 1u);
    for (const char* bay : {"hba1.e1.bay1", "hba1.e1.bay2", "hba1.e1.bay3"})
    {
        const shared_ptr<Device> device = drive(bay);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->GetParent(), enclosures.front()) << bay;
    }
    for (const char* direct : {"hba1.direct", "hba1.dual"})
    {
        const shared_ptr<Device> device = drive(direct);
        ASSERT_TRUE(device);
        EXPECT_TRUE(device->GetParent()->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA)) << direct;
    }
    // The adapter shows the dual-ported drive on both its paths.
    auto* adapter = dynamic_cast<Schema::HostBusAdapter*>(drive("hba1.dual")->GetParent().get());
    ASSERT_NE(adapter, nullptr);
    // The dual-ported drive appears once for each path: three bays, one for hba1.direct and two
    // for hba1.dual give 6.
    PhysicalDeviceAddressMap addresses(adapter->devicePath());
    EXPECT_EQ(std::distance(addresses.begin(Interface::SysMod::ChildKind::PhysicalDrive),
                            addresses.end(Interface::SysMod::ChildKind::PhysicalDrive)),
              6);
}

// Compares object addresses as well as ids, so a drive destroyed and recreated under the same id
// fails the test.
TEST_F(NonArrayDrives, AReenumerationKeepsEveryDriveAndItsId)
{
    reenumerate();
    std::map<std::string, Device*> first;
    for (const shared_ptr<Device>& device : drives())
    {
        first[device->GetUniqueId()] = device.get();
    }
    reenumerate();
    std::map<std::string, Device*> second;
    for (const shared_ptr<Device>& device : drives())
    {
        second[device->GetUniqueId()] = device.get();
    }
    EXPECT_EQ(second, first);
}

struct ScsiCase
{
    const char* drive;
    const char* interface;
    const char* protocol;
    const char* media;
    const char* blockSize;
};

// Lets gtest print a case by its drive id instead of as raw bytes.
void PrintTo(const ScsiCase& c, std::ostream* out)
{
    *out << c.drive;
}

class ScsiDrives : public NonArrayDrives, public ::testing::WithParamInterface<ScsiCase>
{
};

TEST_P(ScsiDrives, CarryWhatTheirPagesAndCapacityTell)
{
    reenumerate();
    const ScsiCase& c = GetParam();
    const shared_ptr<Device> device = drive(c.drive);
    ASSERT_TRUE(device);
    const Sim::Target& target = m_machine.target(c.drive);
    // The hex of the WWID followed by the hex of the LUN address. The schema identifier and the
    // WWID attribute must both equal it.
    const std::string identifier = Sim::addressToHex(target.wwid) + Sim::addressToHex(target.lunAddress);
    EXPECT_EQ(dynamic_cast<Schema::NonOstrelArrayPhysicalDrive&>(*device).GetIdentifier(), identifier);
    EXPECT_EQ(text(device, ATTR_NAME_WWID), identifier);
    EXPECT_EQ(text(device, ATTR_NAME_INTERFACE), c.interface);
    EXPECT_EQ(text(device, ATTR_NAME_PROTOCOL), c.protocol);
    EXPECT_EQ(text(device, ATTR_NAME_MEDIA_TYPE), c.media);
    EXPECT_EQ(text(device, ATTR_NAME_DRIVE_MODEL), model(c.drive));
    EXPECT_EQ(text(device, ATTR_NAME_SERIAL_NUMBER), target.serial);
    EXPECT_EQ(text(device, ATTR_NAME_FIRMWARE_REVISION), m_machine.machine().revision(target));
    EXPECT_EQ(text(device, ATTR_NAME_TOTAL_BLOCKS), std::to_string(target.blockCount));
    EXPECT_EQ(text(device, ATTR_NAME_BLOCK_SIZE), c.blockSize);
    // For bay 2: 195312500 blocks × 4096 / 1024 = 781250000 KB.
    EXPECT_EQ(text(device, ATTR_NAME_TOTAL_KB), std::to_string(target.blockCount * target.blockSize / 1024));
    EXPECT_NE(text(device, ATTR_NAME_MARKETING_BLOCKS), "<absent>");
}

INSTANTIATE_TEST_SUITE_P(
    NonArrayDrive, ScsiDrives,
    ::testing::Values(ScsiCase{"hba1.e1.bay1", ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_PROTOCOL_SAS,
                               ATTR_VALUE_MEDIA_TYPE_HDD, "512"},
                      ScsiCase{"hba1.e1.bay2", ATTR_VALUE_INTERFACE_SAS_SSD_4K, ATTR_VALUE_PROTOCOL_SAS,
                               ATTR_VALUE_MEDIA_TYPE_SSD, "4096"},
                      ScsiCase{"hba1.e1.bay3", ATTR_VALUE_INTERFACE_SATA, ATTR_VALUE_PROTOCOL_SATA,
                               ATTR_VALUE_MEDIA_TYPE_HDD, "512"},
                      ScsiCase{"hba1.direct", ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_PROTOCOL_SAS,
                               ATTR_VALUE_MEDIA_TYPE_HDD, "512"},
                      ScsiCase{"hba1.dual", ATTR_VALUE_INTERFACE_SAS, ATTR_VALUE_PROTOCOL_SAS,
                               ATTR_VALUE_MEDIA_TYPE_HDD, "512"}),
    [](const ::testing::TestParamInfo<ScsiCase>& info)
    {
        // Names each instance by the text after the last dot: "hba1.e1.bay2" gives "bay2" and
        // "hba1.direct" gives "direct".
        std::string name = info.param.drive;
        name.erase(0, name.rfind('.') + 1);
        return name;
    });

TEST_F(NonArrayDrives, AnNvmeDeviceIsIdentifiedByItsSerialNumber)
{
    reenumerate();
    const Sim::Adapter& nvme = m_machine.adapter("nvme1");
    shared_ptr<Device> device;
    for (const shared_ptr<Device>& candidate : drives())
    {
        // An NVMe drive's unique id is "NONOAPD:" followed by the adapter's serial number.
        if (candidate->GetUniqueId() == "NONOAPD:" + nvme.serial)
        {
            device = candidate;
        }
    }
    ASSERT_TRUE(device);
    EXPECT_EQ(text(device, ATTR_NAME_INTERFACE), ATTR_VALUE_INTERFACE_NVME);
    EXPECT_EQ(text(device, ATTR_NAME_PROTOCOL), ATTR_VALUE_PROTOCOL_NVME);
    EXPECT_EQ(text(device, ATTR_NAME_MEDIA_TYPE), ATTR_VALUE_MEDIA_TYPE_SSD);
    EXPECT_EQ(text(device, ATTR_NAME_SERIAL_NUMBER), nvme.serial);
    EXPECT_EQ(text(device, ATTR_NAME_DRIVE_MODEL), nvme.product);
    EXPECT_EQ(text(device, ATTR_NAME_WWID), "<absent>");
    EXPECT_EQ(text(device, ATTR_NAME_BLOCK_SIZE), "512");
    EXPECT_EQ(text(device, ATTR_NAME_TOTAL_BLOCKS), "1953525168");
}

TEST_F(NonArrayDrives, ADriveThatAnswersNothingIsNotCreated)
{
    // Every SCSI request to hba1.direct fails at the transport, so the count drops from six to
    // five.
    Sim::Fault silent;
    silent.type = Sim::FaultType::TransportFailure;
    silent.device = "hba1.direct";
    silent.request = Sim::RequestKind::Scsi;
    m_machine.machine().faults().add(silent);
    reenumerate();
    EXPECT_EQ(drives().size(), 5u);
}

// SATA disks on the two channels of an IDE controller, reached through ATA
// pass-through on their own nodes.
class IdeChannelDisks : public ::testing::Test
{
protected:
    // Only the channel paths are kept. The array, CSMI and NVMe lists that the discovery also
    // fills are dropped.
    IdeChannelDisks()
    {
        SysModTest::addIdeController(m_machine.model());
        Common::list<std::string> arrays, csmi, nvme;
        SysModTest::DriverKindPredicate predicate;
        Interface::SysMod::discoverStorageAdapters(arrays, csmi, nvme, m_channels, predicate);
    }

    // IDENTIFY DEVICE as the disk sends it, with a world-wide name when
    // given.
    static std::vector<std::uint8_t> identify(const std::string& serial, std::uint64_t wwn)
    {
        // The serial is padded to 20 characters and stored from byte 20 with each pair swapped:
        // "AB" puts 'B' at byte 20 and 'A' at byte 21. The capacity goes little-endian at byte
        // 200, and the WWN fills four 16-bit words from byte 216, most significant first:
        // 0x3000000000000A01 gives 0x3000, 0, 0, 0x0A01.
        std::vector<std::uint8_t> data(512, 0);
        std::string text = serial;
        text.resize(20, ' ');
        for (std::size_t i = 0; i < 10; ++i)
        {
            data[20 + 2 * i] = static_cast<std::uint8_t>(text[2 * i + 1]);
            data[21 + 2 * i] = static_cast<std::uint8_t>(text[2 * i]);
        }
        Platform::StorageIo::writeLe64(data, 200, 976773168);
        for (std::size_t i = 0; i < 4; ++i)
        {
            Platform::StorageIo::writeLe16(data, 216 + 2 * i,
                                           static_cast<std::uint16_t>(wwn >> (48 - 16 * i)));
        }
        return data;
    }

    // Runs the discovery on every channel; answers the drives' unique ids.
    std::vector<std::string> discover()
    {
        std::vector<std::string> ids;
        for (const std::string& path : m_channels)
        {
            // owner takes the adapter, so it is deleted when each iteration ends, after its
            // children have been read.
            auto* adapter = new Schema::HostBusAdapter(path);
            shared_ptr<Device> owner(adapter);
            Operations::DiscoverNonOstrelArrayPhysicalDrive discovery;
            EXPECT_TRUE(discovery.visit(*adapter).isSuccess());
            for (auto it = adapter->ChildrenBegin(); it != adapter->ChildrenEnd(); ++it)
            {
                EXPECT_TRUE((*it)->attributeEquals(ATTR_NAME_PROTOCOL, ATTR_VALUE_PROTOCOL_SATA));
                ids.push_back((*it)->GetUniqueId());
            }
        }
        return ids;
    }

    // disk(0) is the model's last disk and disk(1) the one before it. The model must hold at least
    // fromEnd + 1 disks.
    Sim::SimDisk& disk(std::size_t fromEnd) { return *(m_machine.model().disks.end() - 1 - fromEnd); }

    SysModTest::SimulatedMachine m_machine{Platform::Sim::Topology::fromJson(R"({"adapters": []})")};
    Common::list<std::string> m_channels;
};

TEST_F(IdeChannelDisks, AreIdentifiedByWorldWideNameElseSerialNumber)
{
    // disk(1) has a WWN, so its id is that WWN in hex. disk(0) has a zero WWN, so it falls back to
    // its serial number.
    disk(1).ataIdentify = identify("ATA000", 0x3000000000000A01);
    disk(0).ataIdentify = identify("ATA001", 0);
    EXPECT_EQ(discover(), (std::vector<std::string>{"NONOAPD:3000000000000A01", "NONOAPD:ATA001"}));
}

TEST_F(IdeChannelDisks, WithoutIdentityEachKeepsAKeyOfItsPath)
{
    // With an empty serial and a zero WWN, each id is built from the disk's instance id. A second
    // discovery must give the same ids in the same order.
    disk(1).ataIdentify = identify("", 0);
    disk(0).ataIdentify = identify("", 0);
    const std::vector<std::string> ids = discover();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(ids[0], "NONOAPD:PATH:" + disk(1).instanceId);
    EXPECT_EQ(discover(), ids);
}

// Only disk(0) gets identify data, and disk(1) is left without it, so only one drive is created.
TEST_F(IdeChannelDisks, ADiskThatTakesNoAtaCommandIsNotCreated)
{
    disk(0).ataIdentify = identify("ATA001", 0);
    EXPECT_EQ(discover(), (std::vector<std::string>{"NONOAPD:ATA001"}));
}

} // namespace
