// The SCSI, ATA and NVMe commands against the devices of the simulated
// machine, through the concrete transports.
#include "commands/ATACommands.h"
#include "commands/EnclosureVersionCommands.h"
#include "commands/InquiryCommands.h"
#include "commands/NVMECommands.h"
#include "commands/ReadCommands.h"
#include "commands/SCSIModeSense.h"
#include "commands/VPDPage83.h"
#include "platform/Clock.h"
#include "platform/sim/Machine.h"
#include "sysmod/ConcreteATADevice.h"
#include "sysmod/ConcreteNVMEDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using SysModTest::SimulatedMachine;
using Bytes = std::vector<std::uint8_t>;
namespace Sim = Platform::Sim;

// Strips trailing spaces and NULs only, leaving leading padding in place; "AB  \0" becomes "AB".
// It takes its argument by value, so the caller's string is untouched.
std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
    {
        s.pop_back();
    }
    return s;
}

// Runs SCSI, ATA and NVMe commands through the concrete device classes opened on paths that the
// simulated machine builds.
class SimulatedDeviceCommands : public ::testing::Test
{
protected:
    // m_sim is a member, so it is built in the fixture's constructor, before SetUp runs; only the
    // commands issued afterwards run under the zero time scale.
    void SetUp() override { Platform::Clock::setTimeScale(0); }

    // A device behind the RAID controller, by its LUN address.
    std::string raidPath(const Sim::Target& target, const std::string& type) const
    {
        // Devices behind raid1 are addressed on bus "0" by the CISS form of the target's LUN
        // address.
        return m_sim.path("raid1", "0", SimulatedMachine::cissAddress(target.lunAddress), type);
    }
    // A device behind the CSMI adapter, by its first path.
    std::string hbaPath(const Sim::Target& target, const std::string& type) const
    {
        // Devices behind hba1 are addressed on bus "3" by the adapter phy and SAS address of the
        // target's first path only.
        return m_sim.path(
            "hba1", "3",
            SimulatedMachine::csmiAddress(target.paths[0].adapterPhy, target.paths[0].sasAddress), type);
    }

    // Scans the targets in the machine's order and returns the first one with the given kind whose
    // adapter is the named one. It throws rather than returning a dangling reference when nothing
    // matches, which fails the test with an exception.
    const Sim::Target& first(Sim::DeviceKind kind, const std::string& adapter) const
    {
        for (const auto& target : m_sim.machine().targets())
        {
            if (target->kind == kind && target->adapter == m_sim.machine().adapter(adapter))
            {
                return *target;
            }
        }
        throw std::runtime_error("no such device");
    }

    SimulatedMachine m_sim;
};

TEST_F(SimulatedDeviceCommands, SepIdentifiesItselfThroughItsPages)
{
    const Sim::Target& sep = m_sim.target("hba1.enc1.sepA");
    ConcreteSCSIDevice device(hbaPath(sep, "SEP"));

    std::array<std::uint8_t, 96> inquiry{};
    ASSERT_TRUE(SCSIIdentify(inquiry).execute(device));
    // 0x0D is the SCSI peripheral device type of an enclosure services device; bytes 32 to 35 of
    // standard inquiry data hold the product revision.
    EXPECT_EQ(inquiry[0], 0x0D);
    EXPECT_EQ(std::string(inquiry.begin() + 32, inquiry.begin() + 36), sep.revision);

    std::array<std::uint8_t, 255> serial{};
    ASSERT_TRUE(VPDPage80(serial).execute(device));
    // In the unit serial number page, byte 3 gives the length of the serial that starts at byte 4.
    EXPECT_EQ(std::string(serial.begin() + 4, serial.begin() + 4 + serial[3]), sep.serial);

    VPDPage83 identification;
    ASSERT_TRUE(identification.execute(device));
    // Copies the descriptors out through the command's iterators; exactly two are expected.
    std::vector<IdentificationDescriptor> designators(identification.begin(), identification.end());
    ASSERT_EQ(designators.size(), 2u);
    Bytes naa(sep.wwid.begin(), sep.wwid.end());
    naa.insert(naa.end(), sep.lunAddress.begin(), sep.lunAddress.end());
    // The first designator's 16-byte payload is the WWID followed by the LUN address; the second
    // carries the 8-byte SAS address of the first path.
    EXPECT_EQ(designators[0], (IdentificationDescriptor{1, 3, 0, 16, naa}));
    EXPECT_EQ(designators[1],
              (IdentificationDescriptor{
                  1, 3, 1, 8, Bytes(sep.paths[0].sasAddress.begin(), sep.paths[0].sasAddress.end())}));
}

TEST_F(SimulatedDeviceCommands, EnclosureVersionsFollowTheRunningRevisions)
{
    // A dual-domain enclosure behind the RAID controller.
    const Sim::Enclosure& enclosure = *m_sim.machine().enclosure("raid1.enc1");
    ASSERT_EQ(enclosure.modules.size(), 2u);
    Sim::Target& sepA = m_sim.target(enclosure.modules[0].sep);
    Sim::Target& sepB = m_sim.target(enclosure.modules[1].sep);
    // The second module's revision is changed before any read, so the 2.12 expected below can only
    // come from sepB, while sepA's revision is left as the machine set it.
    m_sim.machine().setRevision(sepB, "2.12");
    ConcreteSCSIDevice device(raidPath(sepA, "SEP"));

    std::array<std::uint8_t, 1032> configuration{};
    ReadEnclosureConfigurationDiagnosticPage configurationRead(configuration);
    ASSERT_TRUE(configurationRead.execute(device));
    EXPECT_EQ(configurationRead.productRevision(), sepA.revision);

    std::array<std::uint8_t, 1032> elements{};
    // The version command takes the configuration page read just before, so the configuration read
    // must come first.
    ReadEnclosureSubcomponentVersions2 versions(elements, configuration);
    ASSERT_TRUE(versions.execute(device));
    EXPECT_EQ(versions.text(3), "(1) 1.05, (2) 1.05");
    EXPECT_EQ(versions.text(6), "(1) " + sepA.revision);
    EXPECT_EQ(versions.text(12), "(1) 2.12");
    EXPECT_EQ(versions.text(18), "(1) 3.20");
    // Index 0 of this page yields an empty string.
    EXPECT_EQ(versions.text(0), "");

    std::array<std::uint8_t, 164> buffer{};
    // The older version page uses a 164-byte buffer and different indexes: 0 gives the opened
    // SEP's revision and 6 gives the pair.
    ReadEnclosureSubcomponentVersions records(buffer);
    ASSERT_TRUE(records.execute(device));
    EXPECT_EQ(records.text(0), "(1) " + sepA.revision);
    EXPECT_EQ(records.text(6), "(1) 1.05, (2) 1.05");

    // After a flash the pages carry the new revision.
    m_sim.machine().setRevision(sepA, "2.30");
    // A new command on the same device must read 2.30, so the pages are expected to show the
    // revision current at the time of the read.
    ReadEnclosureSubcomponentVersions again(buffer);
    ASSERT_TRUE(again.execute(device));
    EXPECT_EQ(again.text(0), "(1) 2.30");
}

TEST_F(SimulatedDeviceCommands, SingleDomainEnclosureCopiesItsLinkModuleVersion)
{
    const Sim::Target& sep = m_sim.target("hba1.enc1.sepA");
    ConcreteSCSIDevice device(hbaPath(sep, "SEP"));
    std::array<std::uint8_t, 1032> configuration{};
    ASSERT_TRUE(ReadEnclosureConfigurationDiagnosticPage(configuration).execute(device));
    std::array<std::uint8_t, 1032> elements{};
    ReadEnclosureSubcomponentVersions2 versions(elements, configuration);
    ASSERT_TRUE(versions.execute(device));
    EXPECT_EQ(versions.text(6), "(1) " + sep.revision);
    // With one domain, the second link-module slot must read the same as the first.
    EXPECT_EQ(versions.text(12), versions.text(6));
}

TEST_F(SimulatedDeviceCommands, DriveCapacityRotationAndAtaIdentity)
{
    // The first drive is made SATA before anything is asked; the others stay
    // SAS.
    Sim::Target& drive = m_sim.target(first(Sim::DeviceKind::Drive, "raid1").id);
    drive.persona.interface = Sim::DrivePersona::Interface::Sata;
    const std::string path = raidPath(drive, "PHYSICAL_DRIVE");
    ConcreteSCSIDevice scsi(path);

    ReadCapacity10Data capacity10;
    // Both READ CAPACITY forms report the last block, one less than the drive's block count.
    ASSERT_TRUE(SCSIReadCapacity10(0, capacity10).execute(scsi));
    EXPECT_EQ(capacity10.lastLogicalBlock, drive.blockCount - 1);
    EXPECT_EQ(capacity10.blockLength, drive.blockSize);
    ReadCapacity16Data capacity16;
    ASSERT_TRUE(SCSIReadCapacity16(0, capacity16).execute(scsi));
    EXPECT_EQ(capacity16.lastLogicalBlock, drive.blockCount - 1);

    std::array<std::uint8_t, 32> mode{};
    ASSERT_TRUE(SCSIModeSense(mode, 0x04, 0x00).execute(scsi));
    // The low six bits of byte 8 hold the page code of the first returned page. The big-endian
    // value at bytes 28 and 29 lies 20 bytes into that page.
    EXPECT_EQ(mode[8] & 0x3F, 0x04);
    EXPECT_EQ(mode[28] << 8 | mode[29], 7200);
    std::array<std::uint8_t, 32> other{};
    // Page 0x08 is expected to be refused by this drive.
    EXPECT_FALSE(SCSIModeSense(other, 0x08, 0x00).execute(scsi));

    // The same path is opened again as an ATA device, which works here because this drive was made
    // SATA above.
    ConcreteATADevice ata(path);
    ATAIdentify identify;
    ASSERT_TRUE(identify.execute(ata));
    const auto& data = identify.data();
    // Identify data byte offsets: 20 to 39 hold the serial, 46 to 53 the firmware revision, and 54
    // to 93 the model, which is expected to read as vendor and product joined by a space.
    EXPECT_EQ(trimmed(std::string(data.begin() + 20, data.begin() + 40)), drive.serial);
    EXPECT_EQ(trimmed(std::string(data.begin() + 46, data.begin() + 54)), drive.revision);
    EXPECT_EQ(trimmed(std::string(data.begin() + 54, data.begin() + 94)), drive.vendor + " " + drive.product);
    // The world wide name is expected at bytes 216 onward, and the 48-bit block count at bytes 200
    // to 207.
    EXPECT_TRUE(std::equal(drive.wwid.begin(), drive.wwid.end(), data.begin() + 216));
    std::uint64_t blocks = 0;
    std::memcpy(&blocks, &data[200], 8);
    EXPECT_EQ(blocks, drive.blockCount);
    EXPECT_EQ(identify.resultRegistersText(), "00 00 00 00 00 00 00 00 00 E0 50");

    // Logs the drive does not keep are refused: the command is aborted.
    std::array<std::uint8_t, 512> log{};
    ATAReadLogExt read(0x30, 0, 1, log);
    EXPECT_FALSE(read.execute(ata));
    EXPECT_TRUE(read.aborted());

    // A SAS drive does not know the ATA pass-through: refused as a command
    // it does not know, not as an aborted ATA command.
    const auto sas = std::find_if(m_sim.machine().targets().begin(), m_sim.machine().targets().end(),
                                  [this](const auto& target)
                                  {
                                      return target->kind == Sim::DeviceKind::Drive &&
                                             target->adapter == &m_sim.adapter("raid1") && !target->isSata();
                                  });
    ASSERT_NE(sas, m_sim.machine().targets().end());
    ConcreteATADevice sasAta(raidPath(**sas, "PHYSICAL_DRIVE"));
    ATAIdentify refused;
    EXPECT_FALSE(refused.execute(sasAta));
    // The refusal comes back as fixed-format SCSI sense, and the command is not flagged as an
    // aborted ATA command.
    EXPECT_TRUE(refused.hasFixedSense());
    EXPECT_FALSE(refused.aborted());
}

TEST_F(SimulatedDeviceCommands, LogicalDriveVolumeIdentifiers)
{
    const Sim::Target& volume = m_sim.target("raid1.ld0");
    ConcreteSCSIDevice device(raidPath(volume, "LOCAL_LOGICAL_DEVICE"));
    VolumeIdentifiers ids;
    ASSERT_TRUE(VolumeIdentification(ids).execute(device));
    // The volume's NAA identifier must begin with the volume's WWID bytes.
    EXPECT_TRUE(std::equal(volume.wwid.begin(), volume.wwid.end(), ids.naa.begin()));
    std::uint32_t number = 0;
    // The expected value is built from the four bytes 0, 0, 0 and the drive number copied in
    // memory order. vendorSpecific is thus compared as raw bytes with the logical drive number
    // last, on any host byte order.
    std::memcpy(&number, Bytes{0, 0, 0, static_cast<std::uint8_t>(volume.logicalDriveNumber)}.data(), 4);
    EXPECT_EQ(ids.vendorSpecific, number);

    ReadCapacity10Data capacity;
    ASSERT_TRUE(SCSIReadCapacity10(0, capacity).execute(device));
    // The last block plus one must equal the block count; 1ull widens the sum so it cannot wrap
    // before the comparison.
    EXPECT_EQ(capacity.lastLogicalBlock + 1ull, volume.blockCount);
}

// Runs without the fixture, on a machine built from JSON that holds a single NVMe adapter and
// nothing else.
TEST(SimulatedNvmeCommands, IdentifyAndHealthLog)
{
    Platform::Clock::setTimeScale(0);
    SimulatedMachine sim(R"({"adapters": [{"id": "nv", "kind": "nvmeDevice", "product": "SN-100",
                                           "serial": "NV0001", "revision": "1.23"}]})");
    // The time scale is set both before and after the machine is built, so construction and the
    // commands both run under it.
    Platform::Clock::setTimeScale(0);
    ConcreteNVMEDevice device(sim.path("nv", "", "", "NVME_DEVICE"));

    NVMEIdentifyController identify;
    ASSERT_TRUE(identify.execute(device));
    const auto& data = identify.data();
    // Identify controller data byte offsets: 4 to 23 hold the serial, 24 to 63 the model, and 64
    // to 71 the firmware revision, all space padded.
    EXPECT_EQ(trimmed(std::string(data.begin() + 4, data.begin() + 24)), "NV0001");
    EXPECT_EQ(trimmed(std::string(data.begin() + 24, data.begin() + 64)), "SN-100");
    EXPECT_EQ(trimmed(std::string(data.begin() + 64, data.begin() + 72)), "1.23");

    NVMEGetLogPage health;
    ASSERT_TRUE(health.execute(device));
    // Bytes 1 and 2 of the health log form a little-endian 16-bit value, and byte 3 is a single
    // byte.
    EXPECT_EQ(health.data()[1] | health.data()[2] << 8, 313);
    EXPECT_EQ(health.data()[3], 100);
}

} // namespace
