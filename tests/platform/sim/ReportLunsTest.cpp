/*
 * Checks the simulated controllers' report-LUNs answers: the physical list with device types,
 * flags and WWIDs, the tape flag on a PQI controller reached through CSMI, truncation to the
 * allocation length, refusal of an unsupported format, and the logical list with volume
 * identifiers. The fixture's report() sends a CISS pass-through to address zero of the built-in
 * RAID controller. It records the SCSI status in m_scsiStatus and returns the data area, so the
 * tests read that status after each call.
 */
#include "SimTestSupport.h"

#include "platform/sim/Driver.h"
#include "platform/sim/ReportLunsHandlers.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ciss = Io::CissPassThrough;

// The 12-byte CDB has the opcode at byte 0, the format at byte 1, and the allocation length
// big-endian in bytes 6 to 9.
Bytes reportCdb(std::uint8_t opcode, std::uint8_t format, std::uint32_t allocation)
{
    Bytes cdb(12, 0);
    cdb[0] = opcode;
    cdb[1] = format;
    Io::writeBe32(cdb, 6, allocation);
    return cdb;
}

class SimReportLuns : public ::testing::Test
{
protected:
    // The report data of the controller, asked for with `allocation` bytes.
    Bytes report(std::uint8_t opcode, std::uint32_t allocation, std::uint8_t format = 0x02)
    {
        OpenNode node(*m_machine, m_raid.nodePath);
        Bytes request =
            cissPassThrough(Address8{}, reportCdb(opcode, format, allocation), Ciss::DirectionIn, allocation);
        EXPECT_TRUE(node.miniport(request).success);
        m_scsiStatus = Io::readU8(request, Ciss::ScsiStatus);
        return Bytes(request.begin() + Ciss::Data, request.end());
    }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
    Adapter& m_raid = *m_machine->adapter("raid1");
    // m_scsiStatus starts at 0xFF and is overwritten by every report() call.
    std::uint8_t m_scsiStatus = 0xFF;
};

TEST_F(SimReportLuns, PhysicalReportListsEveryPhysicalDeviceOnceWithItsType)
{
    // First the header alone: the length of the whole list.
    Bytes header = report(ReportLuns::PhysicalOpcode, 8);
    ASSERT_EQ(m_scsiStatus, 0);
    // The first four bytes give the list length big-endian, excluding the 8-byte header, so the
    // full request below asks for length + 8.
    const std::uint32_t length = Io::readBe32(header, 0);
    // Two dual-domain enclosures: an expander and a SEP per module, and six
    // dual-ported drives, each listed once.
    ASSERT_EQ(length, 14u * ReportLuns::EntrySize);

    Bytes data = report(ReportLuns::PhysicalOpcode, length + 8);
    std::map<std::string, int> seen;
    // Entries are walked from HeaderSize onward, and a trailing partial entry ends the loop.
    for (std::size_t e = ReportLuns::HeaderSize; e + ReportLuns::EntrySize <= data.size();
         e += ReportLuns::EntrySize)
    {
        Address8 lun{};
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(e), 8, lun.begin());
        const Target* target = m_machine->targetByLunAddress(m_raid, lun);
        ASSERT_NE(target, nullptr) << addressToHex(lun);
        ++seen[target->id];
        const std::uint8_t type = data[e + ReportLuns::EntryDeviceType];
        const std::uint8_t flags = data[e + ReportLuns::EntryDeviceFlags];
        switch (target->kind)
        {
        case DeviceKind::Drive:
            EXPECT_EQ(type, ReportLuns::DeviceTypeDrive);
            EXPECT_EQ(flags, 0);
            // A drive entry carries its WWID as a big-endian 64-bit value equal to the target's
            // wwid.
            EXPECT_EQ(Io::readBe64(data, e + ReportLuns::EntryWwid), addressToNumber(target->wwid));
            break;
        case DeviceKind::Expander:
            EXPECT_EQ(type, ReportLuns::DeviceTypeExpander);
            break;
        case DeviceKind::Sep:
            EXPECT_EQ(type, ReportLuns::DeviceTypeSep);
            break;
        default:
            ADD_FAILURE() << target->id << " is not a physical device";
        }
    }
    EXPECT_EQ(seen.size(), 14u);
    EXPECT_EQ(seen["raid1.enc1.bay1"], 1);
    EXPECT_EQ(seen["raid1.enc2.sepB"], 1);
    // The logical drive must not appear in the physical list.
    EXPECT_EQ(seen.count("raid1.ld0"), 0u);
}

TEST_F(SimReportLuns, TapeDrivesCarryTheTapeFlag)
{
    auto machine = Topology::fromJson(R"({"adapters": [{"id": "c", "kind": "pqiController",
        "devices": [{"id": "c.tape", "kind": "tapeDrive"}, {"id": "c.disk", "kind": "drive"}]}]})");
    Adapter& controller = *machine->adapter("c");
    // A PQI controller takes its own commands through CSMI at address zero.
    OpenNode node(*machine, controller.nodePath);
    // The CDB uses format 2 and allocation 56, and the SSP request is addressed to the all-zero
    // address.
    Bytes request = sspPassThrough(0, Address8{}, Address8{}, reportCdb(ReportLuns::PhysicalOpcode, 2, 56),
                                   Io::Csmi::SspPassThrough::FlagRead, 56);
    ASSERT_TRUE(node.miniport(request).success);
    namespace Ssp = Io::Csmi::SspPassThrough;
    ASSERT_EQ(Io::readLe32(request, Ssp::DataBytes), 56u);
    const std::size_t tape = Ssp::Data + ReportLuns::HeaderSize;
    const std::size_t disk = tape + ReportLuns::EntrySize;
    // The entries follow the JSON order, tape first and disk second.
    EXPECT_EQ(Io::readBe64(request, tape), addressToNumber(machine->target("c.tape")->lunAddress));
    EXPECT_EQ(Io::readU8(request, tape + ReportLuns::EntryDeviceFlags), ReportLuns::FlagTape);
    EXPECT_EQ(Io::readU8(request, disk + ReportLuns::EntryDeviceFlags), 0);
}

TEST_F(SimReportLuns, AnswerIsCutToTheAllocationLengthAndBasicFormatIsRefused)
{
    // An allocation of 20 gives the 8-byte header and 12 bytes of the first entry, while the
    // length field still reports the full list.
    Bytes cut = report(ReportLuns::PhysicalOpcode, 20);
    EXPECT_EQ(m_scsiStatus, 0);
    EXPECT_EQ(Io::readBe32(cut, 0), 14u * ReportLuns::EntrySize);
    // The first entry's LUN address is all that fits after the header.
    EXPECT_EQ(Io::readBe64(cut, 8) >> 32, addressToNumber(m_machine->targets()[0]->lunAddress) >> 32);

    // Format 0x00 draws CHECK CONDITION.
    report(ReportLuns::PhysicalOpcode, 8, 0x00);
    EXPECT_EQ(m_scsiStatus, 0x02);
}

TEST_F(SimReportLuns, LogicalReportListsLogicalDrivesWithTheirVolumeIdentifier)
{
    Bytes data = report(ReportLuns::LogicalOpcode, 8 + ReportLuns::EntrySize, 0x01);
    ASSERT_EQ(m_scsiStatus, 0);
    ASSERT_EQ(Io::readBe32(data, 0), ReportLuns::EntrySize);
    const Target& ld = *m_machine->target("raid1.ld0");
    // The logical drive's LUN bytes are 00 00 00 40 followed by four zeros, and the rest of the
    // entry is its volume identifier.
    EXPECT_EQ(Bytes(data.begin() + 8, data.begin() + 16), (Bytes{0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0}));
    const auto identifier = ReportLuns::volumeIdentifier(ld);
    EXPECT_EQ(Bytes(data.begin() + 16, data.end()), Bytes(identifier.begin(), identifier.end()));
    EXPECT_EQ(Io::readBe64(identifier, 0), addressToNumber(ld.wwid));

    // The adapter-API controllers' own opcode is not this controller's.
    report(ReportLuns::AdapterApiLogicalOpcode, 8, 0x01);
    EXPECT_EQ(m_scsiStatus, 0x02);
}

} // namespace
