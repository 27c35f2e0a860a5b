/*
 * Sends BMIC controller commands to the simulated "raid1" adapter of a fresh built-in machine,
 * each wrapped in a CISS pass-through request through an opened device node. The fixture's send
 * builds the command block and hands the request to the miniport call. It then reads the command
 * status, SCSI status, sense and reply data back out of that same buffer, because the reply is
 * written into the request in place. Tests check reply fields at fixed byte offsets, controller
 * state the machine records, and answers changed through the machine's fault list and handler
 * table.
 */
#include "SimTestSupport.h"

#include "platform/sim/BmicHandlers.h"
#include "platform/sim/Driver.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ciss = Io::CissPassThrough;

// The controller commands of the built-in machine's RAID controller, sent as
// the controller pass-through carries them. The reply structures are checked
// at their offsets here; their decoding through the layouts is tested with
// the commands.
class SimBmic : public ::testing::Test
{
protected:
    // What one command came back with, copied out of the request buffer after the call.
    struct Answer
    {
        std::uint16_t commandStatus = 0;
        std::uint8_t scsiStatus = 0;
        Bytes sense;
        Bytes data;
    };

    // A node is opened per call, so no state is carried between sends through the node. The
    // extension byte goes into byte 9 after bmicCdb has built the block; it carries the high byte
    // of a drive number (see IdentifyPhysicalDrive). A read asks for data in and a write for data
    // out, with the size as the transfer length.
    Answer send(std::uint8_t opcode, std::uint32_t index, std::size_t size, std::uint8_t extension = 0,
                bool write = false)
    {
        OpenNode node(*m_machine, m_raid.nodePath);
        Bytes cdb = bmicCdb(write, opcode, index, static_cast<std::uint16_t>(size));
        cdb[9] = extension;
        Bytes request =
            cissPassThrough(Address8{}, cdb, write ? Ciss::DirectionOut : Ciss::DirectionIn, size);
        EXPECT_TRUE(node.miniport(request).success);
        Answer answer;
        answer.commandStatus = Io::readLe16(request, Ciss::CommandStatus);
        answer.scsiStatus = Io::readU8(request, Ciss::ScsiStatus);
        // Eighteen sense bytes are taken from the sense area, and the reply data runs from the
        // data area to the end of the request, so its length is whatever the request was built to
        // carry.
        answer.sense.assign(request.begin() + Ciss::Sense, request.begin() + Ciss::Sense + 18);
        answer.data.assign(request.begin() + Ciss::Data, request.end());
        return answer;
    }

    // A target's device index, which the reply maps use as a bit number.
    std::uint16_t number(const char* id) const { return m_machine->target(id)->deviceIndex; }

    // Bit n of a map starting at offset sits in byte offset + n/8 at bit n%8, lowest bit first;
    // for n = 10 that is bit 2 of byte offset + 1. data.at throws rather than read past the reply.
    static bool bit(const Bytes& data, std::size_t offset, std::size_t n)
    {
        return (data.at(offset + n / 8) >> (n % 8)) & 1;
    }

    // m_machine is declared first, so it is built before m_raid, which refers into it; swapping
    // the two would bind m_raid through an empty pointer.
    std::shared_ptr<Machine> m_machine = Topology::builtIn();
    Adapter& m_raid = *m_machine->adapter("raid1");
};

// With the default device limits the declared total length equals the default reply size, and the
// field at 162 stays zero, so no extended map follows.
TEST_F(SimBmic, IdentifyControllerReportsLimitsDrivesAndItsDeclaredLength)
{
    const Answer answer = send(Bmic::IdentifyController, 0, Bmic::IdentifyControllerSize);
    ASSERT_EQ(answer.scsiStatus, 0);
    EXPECT_EQ(answer.commandStatus, CissCommandStatus::Success);
    const Bytes& data = answer.data;
    EXPECT_EQ(Io::readLe32(data, Bmic::IdentifyControllerTotalLength), 1024u);
    EXPECT_EQ(Io::readLe16(data, 152), 32);  // logical devices
    EXPECT_EQ(Io::readLe16(data, 156), 128); // physical devices
    EXPECT_EQ(data[0], 1);                   // one logical drive
    EXPECT_EQ(data[160], 2);                 // two enclosures
    EXPECT_EQ(Io::readText(data, 5, 4), m_machine->revision(m_raid).substr(0, 4));
    EXPECT_EQ(Io::readText(data, 208, 16), m_raid.product);

    const std::uint16_t drive = number("raid1.enc2.bay2");
    const std::uint16_t sep = number("raid1.enc2.sepA");
    EXPECT_TRUE(bit(data, 54, drive));  // present, 16-byte map
    EXPECT_TRUE(bit(data, 70, drive));  // external: cabled to an external port
    EXPECT_FALSE(bit(data, 86, drive)); // a disk
    EXPECT_FALSE(bit(data, 54, sep));   // enclosure processors are no drives
    EXPECT_EQ(Io::readLe16(data, 162), 0);
}

// Raising the physical device limit to 256 lengthens the reply by three 32-byte maps: 1024 + 96 =
// 1120 bytes. A host first asks with the default size, reads the total length, then asks again
// with that length.
TEST_F(SimBmic, ManyPhysicalDevicesLengthenTheReplyWithExtendedMaps)
{
    m_raid.maxPhysicalDevices = 256;
    const std::uint32_t declared = 1024 + 3 * 32;

    // The host's default-sized buffer gets the first 1024 bytes, which tell
    // the full length.
    Answer answer = send(Bmic::IdentifyController, 0, Bmic::IdentifyControllerSize);
    EXPECT_EQ(answer.commandStatus, CissCommandStatus::Success);
    EXPECT_EQ(Io::readLe32(answer.data, Bmic::IdentifyControllerTotalLength), declared);

    answer = send(Bmic::IdentifyController, 0, declared);
    const Bytes& data = answer.data;
    EXPECT_EQ(answer.commandStatus, CissCommandStatus::Success);
    EXPECT_EQ(Io::readLe16(data, 156), 256);
    const std::uint16_t drive = number("raid1.enc1.bay1");
    // The fields at 162 and 164 give offsets of extended maps, each 32 bytes (256 bits) long, that
    // must lie past the first 1024 bytes and inside the declared length; the drive is set in both.
    // The map whose offset is at 166 does not have it set.
    for (std::size_t offsetField : {162u, 164u})
    {
        const std::uint16_t offset = Io::readLe16(data, offsetField);
        ASSERT_GE(offset, 1024);
        ASSERT_LE(offset + 32u, declared);
        EXPECT_TRUE(bit(data, offset, drive));
    }
    EXPECT_FALSE(bit(data, Io::readLe16(data, 166), drive));

    // Sense bus parameters grows the same way.
    answer = send(Bmic::SenseBusParameters, 1, Bmic::SenseBusParametersSize);
    // The sense bus parameters reply grows the same way, by two 32-byte maps: 1536 + 64 = 1600.
    EXPECT_EQ(Io::readLe32(answer.data, Bmic::SenseBusParametersTotalLength), 1536u + 2 * 32);
}

// The index word names the enclosure's box number, and the reply describes that box.
TEST_F(SimBmic, SenseBusParametersDescribesTheBoxOfAnEnclosure)
{
    const Enclosure& enclosure = *m_machine->enclosure("raid1.enc2");
    const Answer answer = send(Bmic::SenseBusParameters, enclosure.box, Bmic::SenseBusParametersSize);
    ASSERT_EQ(answer.scsiStatus, 0);
    const Bytes& data = answer.data;
    EXPECT_EQ(data[36], 1); // inquiry valid
    EXPECT_EQ(Io::readText(data, 16, 16).substr(0, enclosure.product.size()), enclosure.product);
    EXPECT_EQ(data[105], enclosure.box);
    EXPECT_EQ(data[266], enclosure.bays);
    EXPECT_EQ(Io::readText(data, 214, 2), enclosure.locationPort);
    EXPECT_EQ(data[324], 2); // two SEPs, one per module
    EXPECT_EQ(Io::readLe16(data, 341), number("raid1.enc2.sepA"));
    EXPECT_EQ(data[267], 2);
    EXPECT_EQ(Io::readLe16(data, 373), m_machine->target(enclosure.modules[0].expander)->deviceIndex);
    EXPECT_EQ(data[423], 0x03); // two paths
    EXPECT_TRUE(bit(data, 232, number("raid1.enc2.bay1")));
    EXPECT_FALSE(bit(data, 232, number("raid1.enc1.bay1")));

    // A box nobody occupies: an empty record, good status.
    const Answer empty = send(Bmic::SenseBusParameters, 9, Bmic::SenseBusParametersSize);
    EXPECT_EQ(empty.scsiStatus, 0);
    EXPECT_EQ(empty.data[36], 0);
    EXPECT_EQ(empty.data[266], 0);
}

// A drive number is split over the command: its low byte goes in the top byte of the index word
// and its high byte in the extension byte. For device index 0x0123 the index is 0x23000000,
// because the 32-bit shift drops the 0x01, and the extension is 0x01.
TEST_F(SimBmic, IdentifyPhysicalDriveAnswersForTheDriveNumber)
{
    const Target& drive = *m_machine->target("raid1.enc1.bay3");
    const Answer answer =
        send(Bmic::IdentifyPhysicalDrive, std::uint32_t{drive.deviceIndex} << 24,
             Bmic::IdentifyPhysicalDriveSize, static_cast<std::uint8_t>(drive.deviceIndex >> 8));
    ASSERT_EQ(answer.scsiStatus, 0);
    const Bytes& data = answer.data;
    EXPECT_EQ(Io::readText(data, 20, 16).substr(0, drive.product.size()), drive.product);
    EXPECT_EQ(Io::readText(data, 92, 8), m_machine->revision(drive));
    EXPECT_EQ(data[115], drive.bay);
    EXPECT_EQ(Io::readLe64(data, 122), drive.blockCount);
    EXPECT_EQ(data[1736], 0x03); // dual domain: two paths

    // The expander a drive hangs on names the drive on the drive's phy.
    const TargetPath& path = drive.paths.front();
    const Target& expander = *m_machine->target(path.expander);
    // Asked about the expander, with extension 0, the reply gives its phy count at 194 and a table
    // of 16-bit device numbers at 708, one per phy.
    const Answer viaExpander = send(Bmic::IdentifyPhysicalDrive, std::uint32_t{expander.deviceIndex} << 24,
                                    Bmic::IdentifyPhysicalDriveSize);
    EXPECT_EQ(Io::readLe16(viaExpander.data, 194), expander.phyCount);
    EXPECT_EQ(Io::readLe16(viaExpander.data, 708 + 2 * path.expanderPhy), drive.deviceIndex);

    // No device with that number: refused.
    const Answer none = send(Bmic::IdentifyPhysicalDrive, 0xEE000000u, Bmic::IdentifyPhysicalDriveSize, 0x01);
    EXPECT_EQ(none.scsiStatus, 0x02);
    EXPECT_EQ(none.sense[2], 0x05);
}

// An unknown opcode is refused the same way whether it carries data in, no data, or data out.
TEST_F(SimBmic, OpcodesWithoutAnAnswerAreRefusedAsUnknownCommands)
{
    struct Case
    {
        const char* name;
        std::uint8_t opcode;
        std::size_t size;
        bool write;
    };
    const Case cases[] = {
        {"read with data in", 0x42, 512, false},
        {"read without data", 0x00, 0, false},
        {"write with data out", 0xE5, 64, true},
    };
    for (const Case& c : cases)
    {
        const Answer answer = send(c.opcode, 0, c.size, 0, c.write);
        EXPECT_EQ(answer.scsiStatus, 0x02) << c.name;
        EXPECT_EQ(answer.commandStatus, CissCommandStatus::TargetStatus) << c.name;
        EXPECT_EQ(answer.sense[2], 0x05) << c.name;  // ILLEGAL REQUEST
        EXPECT_EQ(answer.sense[12], 0x20) << c.name; // INVALID COMMAND OPERATION CODE
        EXPECT_EQ(answer.sense[13], 0x00) << c.name;
    }
}

// Pause and resume are sent as write commands without data.
TEST_F(SimBmic, BackgroundActivityIsPausedAndResumed)
{
    EXPECT_FALSE(m_machine->backgroundActivityPaused(m_raid));
    EXPECT_EQ(send(Bmic::PauseBackgroundActivity, 0, 0, 0, true).scsiStatus, 0);
    EXPECT_TRUE(m_machine->backgroundActivityPaused(m_raid));
    EXPECT_EQ(send(Bmic::ResumeBackgroundActivity, 0, 0, 0, true).scsiStatus, 0);
    EXPECT_FALSE(m_machine->backgroundActivityPaused(m_raid));
}

// Each fault added here is used up by one command. Both match the first IdentifyController, and
// the unit attention is reported first. The not-ready condition, which matches any opcode, then
// answers the next command, and after that both are gone, so the third command succeeds.
TEST_F(SimBmic, PassingConditionsAndCommandStatusesCanBeArranged)
{
    m_machine->faults().add(Bmic::unitAttention("raid1", Bmic::IdentifyController, 1));
    m_machine->faults().add(Bmic::notReady("raid1", std::nullopt, 1));

    Answer answer = send(Bmic::IdentifyController, 0, 64);
    EXPECT_EQ(answer.scsiStatus, 0x02);
    EXPECT_EQ(answer.commandStatus, CissCommandStatus::TargetStatus);
    EXPECT_EQ(answer.sense[2], 0x06);
    answer = send(0x42, 0, 64); // any opcode
    EXPECT_EQ(answer.sense[2], 0x02);
    EXPECT_EQ(answer.sense[12], 0x04);
    EXPECT_EQ(send(Bmic::IdentifyController, 0, 64).scsiStatus, 0);

    // A test's own answer, with the command status word it wants reported.
    m_machine->handlers().addBmic(DeviceKind::RaidController, 0x42,
                                  [](const BmicCall&)
                                  {
                                      CdbResult result = CdbResult::good();
                                      result.commandStatus = 4;
                                      return result;
                                  });
    answer = send(0x42, 0, 64);
    EXPECT_EQ(answer.scsiStatus, 0);
    EXPECT_EQ(answer.commandStatus, 4);
}

} // namespace
