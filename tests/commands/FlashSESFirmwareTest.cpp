/*
 * Drives FlashSESFirmware against a simulated machine and checks what reaches the enclosure
 * processor. It checks the WRITE BUFFER commands logged per SEP, with their mode byte, buffer ID,
 * 24-bit offset and length fields and data. It also checks the virtual time spent in pauses, the
 * firmware the simulated SEP received, and whether that firmware waits for activation. The fixture
 * zeroes the time scale and the request cost, so the m_elapsed that run records counts only the
 * command's own pauses. Faults queued on the machine before run drive the retry, refusal and
 * transport cases, and tests clear the log or faults, or wait out restartTime, between cases so
 * that state does not carry over. One test uses a fake device instead, to script each transport
 * answer directly.
 */
#include "FakeScsiDevice.h"

#include "commands/DownloadArgumentStatus.h"
#include "commands/FlashSESFirmware.h"
#include "commands/StatusRegistration.h"
#include "core/vocabulary/StatusValues.h"
#include "platform/Clock.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/SepFirmware.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/LogCapture.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using Platform::Sim::CommandLogEntry;
using Platform::Sim::RequestKind;
using Platform::Sim::SepFirmware;
using SysModTest::LogCapture;
using SysModTest::SimulatedMachine;
using Bytes = std::vector<std::uint8_t>;
namespace Image = Platform::Sim::FirmwareImage;

constexpr const char* SepA = "raid1.enc1.sepA";     // DE-24 SEP, revision 2.10
constexpr const char* OtherSep = "raid1.enc2.sepA"; // revision 1.40
// Buffer ID passed to every download; each chunked CDB must carry it in byte 2.
constexpr std::uint8_t BufferId = 2;

// Payload whose bytes vary with position: i*31 truncated to a byte, plus i>>9 so the pattern also
// shifts every 512 bytes; a piece taken from a wrong offset then differs from the expected slice.
Bytes payload(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
    }
    return bytes;
}

// Reads the big-endian 24-bit field starting at cdb[at]; the tests read the buffer offset at 3 and
// the length at 6. E.g. bytes 00 27 50 give 0x2750 = 10064.
std::uint32_t be24(const Bytes& cdb, std::size_t at)
{
    return static_cast<std::uint32_t>(cdb[at]) << 16 | static_cast<std::uint32_t>(cdb[at + 1]) << 8 |
           cdb[at + 2];
}

// Expected retry log lines, numbered from 1: numberedLines("Queue Full", 2) gives "Queue Full 1
// Retrying Command" and "Queue Full 2 Retrying Command".
std::vector<std::string> numberedLines(const char* text, unsigned count)
{
    std::vector<std::string> lines;
    for (unsigned i = 1; i <= count; ++i)
    {
        lines.push_back(std::string(text) + " " + std::to_string(i) + " Retrying Command");
    }
    return lines;
}

class EnclosureDownload : public ::testing::Test
{
protected:
    EnclosureDownload()
    {
        // The mandated pauses cost virtual time only; requests cost none, so
        // the virtual time spent is the pauses.
        Platform::Clock::setTimeScale(0.0);
        machine().setCost("", std::nullopt, 0ns);
        registerFlashStatusCodes();
    }
    // The tables are the process's: a refused download's text leaves with
    // the test.
    ~EnclosureDownload() override { SCSIStatus::removeLowLevelStatusText(DownloadArgumentInvalid); }

    Platform::Sim::Machine& machine() const { return m_sim.machine(); }

    std::string sepPath(const char* id) const
    {
        // Device path built by the simulated machine from the target's LUN address; run and the
        // parallel test open the SEP through it.
        return m_sim.path("raid1", "0", SimulatedMachine::cissAddress(m_sim.target(id).lunAddress), "SEP");
    }

    // Runs a download on a SEP; the virtual time it took goes to `elapsed`.
    bool run(FlashSESFirmware& command, const char* id = SepA)
    {
        Interface::SysMod::ConcreteSCSIDevice device(sepPath(id));
        const auto start = Platform::Clock::monotonic();
        const bool ok = command.execute(device);
        // With the time scale at zero this is only the pauses the command took, e.g. 100 ms for
        // two full 4096-byte pieces.
        m_elapsed = Platform::Clock::monotonic() - start;
        return ok;
    }

    // The WRITE BUFFER commands the SEP got, in order (faulted ones too).
    std::vector<CommandLogEntry> writeBuffers(const char* id = SepA) const
    {
        std::vector<CommandLogEntry> found;
        for (CommandLogEntry& entry : machine().log().entries(RequestKind::Scsi, id))
        {
            // 0x3B is the WRITE BUFFER opcode; empty commands are skipped so reading byte 0 stays
            // in range.
            if (!entry.command.empty() && entry.command[0] == 0x3B)
            {
                found.push_back(std::move(entry));
            }
        }
        return found;
    }

    // Tests read this after sleeping restartTime, once a restarted SEP reports the revision of the
    // image it activated.
    std::string revision(const char* id = SepA) const { return machine().revision(m_sim.target(id)); }

    SimulatedMachine m_sim;
    std::chrono::nanoseconds m_elapsed{};
    // In 4096-byte pieces this image goes as 4096, 4096 and 1872 bytes, two of them full.
    const Bytes m_image = Image::build("DE-24 SEP", "2.12", payload(10000)); // 10064 bytes
};

TEST_F(EnclosureDownload, ChunkedModesSendPiecesAtGrowingOffsetsWithAPauseAfterEachFullOne)
{
    struct Case
    {
        const char* what;
        std::uint32_t mode;
        std::size_t payload;
        std::uint32_t chunk;
        std::size_t fullPieces;
        bool activates; // else deferred
    };
    // The first case's image is exactly 3*4096 bytes: three full pieces and 150 ms of pauses.
    // 10064 bytes in 4096s give 2 full pieces plus 1872 bytes (100 ms). In 1000s they give 10 full
    // pieces plus 64 bytes (500 ms).
    const Case cases[] = {
        {"exactly three chunks", FlashSESFirmware::ModeVendorSpecific, 3 * 4096 - Image::HeaderSize, 4096, 3,
         false},
        {"two chunks and a short one", FlashSESFirmware::ModeOffsetsAndSave, 10000, 4096, 2, true},
        {"ten chunks and a short one", FlashSESFirmware::ModeOffsetsSaveDefer, 10000, 1000, 10, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        machine().log().clear();
        const Bytes image = Image::build("DE-24 SEP", "2.12", payload(c.payload));
        FlashSESFirmware command(c.mode, image, c.chunk, BufferId);
        ASSERT_TRUE(run(command));
        EXPECT_EQ(command.statusText(), std::string(ATTR_VALUE_STATUS_SUCCESS));

        const auto sent = writeBuffers();
        // Ceiling division; the last piece is short unless the size is a multiple of the chunk.
        const std::size_t pieces = (image.size() + c.chunk - 1) / c.chunk;
        ASSERT_EQ(sent.size(), pieces);
        for (std::size_t i = 0; i < pieces; ++i)
        {
            const std::size_t offset = i * c.chunk;
            const std::size_t length = std::min<std::size_t>(c.chunk, image.size() - offset);
            const Bytes& cdb = sent[i].command;
            ASSERT_EQ(cdb.size(), 10u);
            // Byte 1 carries the low byte of the mode value passed to the command.
            EXPECT_EQ(cdb[1], c.mode & 0xFF);
            EXPECT_EQ(cdb[2], BufferId);
            EXPECT_EQ(be24(cdb, 3), offset) << i;
            EXPECT_EQ(be24(cdb, 6), length) << i;
            EXPECT_EQ(sent[i].dataOut, Bytes(image.begin() + static_cast<std::ptrdiff_t>(offset),
                                             image.begin() + static_cast<std::ptrdiff_t>(offset + length)));
        }
        // A 50 ms pause follows each full piece only, so a short last piece adds no time.
        EXPECT_EQ(m_elapsed, std::chrono::milliseconds(50 * c.fullPieces));
        EXPECT_EQ(machine().sepFirmware().receivedImage(SepA), image);
        EXPECT_EQ(machine().sepFirmware().activationPending(SepA), !c.activates);
        // Waits out the SEP restart so the next case, and the final revision check, find it
        // answering.
        Platform::Clock::sleep(machine().sepFirmware().restartTime());
    }
    // The deferred image of the last case runs once activated: one command
    // without data.
    machine().log().clear();
    // Activation takes no image and no chunk: one command with mode 0x0F, every other field zero,
    // no data and no pause.
    FlashSESFirmware activate(FlashSESFirmware::ModeActivate, {}, 0, 0);
    ASSERT_TRUE(run(activate));
    const auto sent = writeBuffers();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, (Bytes{0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(sent[0].dataOut.empty());
    EXPECT_EQ(m_elapsed, 0ns);
    Platform::Clock::sleep(machine().sepFirmware().restartTime());
    EXPECT_EQ(revision(), "2.12");
}

TEST_F(EnclosureDownload, DownloadAndSaveSendsTheWholeImageInOneCommand)
{
    FlashSESFirmware command(FlashSESFirmware::ModeDownloadAndSave, m_image, 4096, BufferId);
    ASSERT_TRUE(run(command));
    const auto sent = writeBuffers();
    ASSERT_EQ(sent.size(), 1u);
    // Mode 0x05, offset 0, length 0x002750 = 10064: the whole image in one transfer, so no pause
    // is taken.
    EXPECT_EQ(sent[0].command, (Bytes{0x3B, 0x05, BufferId, 0, 0, 0, 0x00, 0x27, 0x50, 0}));
    EXPECT_EQ(sent[0].dataOut, m_image);
    EXPECT_EQ(m_elapsed, 0ns);
    Platform::Clock::sleep(machine().sepFirmware().restartTime());
    EXPECT_EQ(revision(), "2.12");
}

TEST_F(EnclosureDownload, UnitAttentionAndTaskSetFullAreResentUpToTheirCaps)
{
    // INFORMATION 0x00001234 in the sense data of the unit attention.
    Platform::Sim::Fault unitAttention = SepFirmware::unitAttention(SepA, 0);
    // Bit 7 of byte 0 marks the INFORMATION field valid in fixed-format sense data; bytes 5 and 6
    // hold its low two bytes, 0x12 and 0x34.
    unitAttention.sense[0] |= 0x80;
    unitAttention.sense[5] = 0x12;
    unitAttention.sense[6] = 0x34;
    Platform::Sim::Fault busyWithUnitAttention = unitAttention;
    // Same sense with SCSI status 0x08 (BUSY); the "busy once" case shows the status, not the
    // sense, picks the resend path.
    busyWithUnitAttention.scsiStatus = 0x08;

    struct Case
    {
        const char* what;
        Platform::Sim::Fault fault;
        int count;
        bool succeeds;
        std::size_t sends; // for the first piece
        std::vector<std::string> lines;
        std::chrono::milliseconds pausing;
        std::uint32_t information;
    };
    // Three unit attentions give 4 sends of the first piece with no pause. Eleven reach the cap at
    // 11 sends and report INFORMATION 0x1234. Each TASK SET FULL or BUSY resend waits 50 ms, so
    // two cost 100 ms and 12001 reach the cap at 12001 sends.
    const Case cases[] = {
        {"unit attention three times", unitAttention, 3, true, 4, numberedLines("Unit Attention", 3), 0ms, 0},
        {"unit attention eleven times", unitAttention, 11, false, 11, numberedLines("Unit Attention", 11),
         0ms, 0x1234},
        {"task set full twice", SepFirmware::taskSetFull(SepA, 0), 2, true, 3, numberedLines("Queue Full", 2),
         100ms, 0},
        {"task set full 12001 times", SepFirmware::taskSetFull(SepA, 0), 12001, false, 12001,
         numberedLines("Queue Full", 12001), 12001 * 50ms, 0},
        // BUSY is resent like TASK SET FULL, whatever sense comes with it.
        {"busy once", busyWithUnitAttention, 1, true, 2, numberedLines("Queue Full", 1), 50ms, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        machine().log().clear();
        Platform::Sim::Fault fault = c.fault;
        fault.count = c.count;
        machine().faults().add(fault);
        LogCapture log;
        // Two full pieces: the resends are the first piece's.
        const Bytes image(m_image.begin(), m_image.begin() + 8192);
        FlashSESFirmware command(FlashSESFirmware::ModeOffsetsSaveDefer, image, 4096, BufferId);
        EXPECT_EQ(run(command), c.succeeds);
        const auto sent = writeBuffers();
        // A successful run adds one send for the second piece; a failed run stops within the first
        // piece.
        ASSERT_EQ(sent.size(), c.succeeds ? c.sends + 1 : c.sends);
        for (const auto& entry : sent)
        {
            // Sends before index c.sends are the first piece at offset 0; any later send is the
            // second piece at 4096.
            EXPECT_EQ(be24(entry.command, 3),
                      &entry - sent.data() < static_cast<std::ptrdiff_t>(c.sends) ? 0u : 4096u);
        }
        std::vector<std::string> retryLines;
        for (const std::string& line : log.lines())
        {
            if (line.find("Retrying Command") != std::string::npos)
            {
                retryLines.push_back(line);
            }
        }
        EXPECT_EQ(retryLines, c.lines);
        // A failed piece ends the download after its own pause.
        EXPECT_EQ(m_elapsed, c.pausing + (c.succeeds ? 100ms : 50ms));
        // The table expects INFORMATION only from the failing unit-attention case; every other
        // case reports 0.
        EXPECT_EQ(command.failedInformation(), c.information);
        EXPECT_EQ(command.statusText(),
                  std::string(c.succeeds ? ATTR_VALUE_STATUS_SUCCESS : ATTR_VALUE_STATUS_FAILURE));
        // Faults left by one case would otherwise hit the next case's sends.
        machine().faults().clear();
    }
}

// A piece answered with RECOVERED ERROR was completed by the device: it is
// not sent again and the download succeeds.
TEST_F(EnclosureDownload, RecoveredErrorCountsAsTaken)
{
    // A one-shot unit attention whose sense key byte is then set to 0x01, RECOVERED ERROR.
    Platform::Sim::Fault recovered = SepFirmware::unitAttention(SepA, 1);
    recovered.sense[2] = 0x01;
    machine().faults().add(recovered);
    // Chunk size 0 passes here because the one-command mode does not split the image; the argument
    // test refuses 0 for a chunked mode.
    FlashSESFirmware command(FlashSESFirmware::ModeDownloadAndSave, m_image, 0, BufferId);
    EXPECT_TRUE(run(command));
    EXPECT_EQ(writeBuffers().size(), 1u);
    EXPECT_EQ(command.statusText(), std::string(ATTR_VALUE_STATUS_SUCCESS));
}

TEST_F(EnclosureDownload, RefusedPieceEndsTheDownloadWithAFlashErrorAndItsInformation)
{
    // The third WRITE BUFFER is refused; with 1024-byte pieces that piece starts at offset 2048,
    // which failedInformation reports.
    machine().sepFirmware().refuseCommand(SepA, 3);
    FlashSESFirmware command(FlashSESFirmware::ModeOffsetsSaveDefer, m_image, 1024, BufferId);
    EXPECT_FALSE(run(command));
    EXPECT_EQ(writeBuffers().size(), 3u);
    EXPECT_TRUE(command.completed());
    // The SEP answered with a status, so completed() holds and the CHECK CONDITION details are
    // kept.
    EXPECT_EQ(command.scsiStatus(), 0x02);
    EXPECT_EQ(command.senseKey(), 0x05);
    EXPECT_EQ(command.asc(), 0x2C);
    EXPECT_EQ(command.statusText(), std::string(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR));
    EXPECT_EQ(command.failedInformation(), 2048u);

    // An image of another model: refused at its last piece as an invalid
    // image, which is no flash error of the enclosure's components.
    machine().log().clear();
    // The other model's image goes out in three 1024-byte pieces and is refused at the last. ASC
    // 0x26 maps to a status other than the flash error, and the revision stays 2.10.
    const Bytes foreign = Image::build("DE-12 SEP", "1.52", payload(3000));
    FlashSESFirmware wrongProduct(FlashSESFirmware::ModeOffsetsAndSave, foreign, 1024, BufferId);
    EXPECT_FALSE(run(wrongProduct));
    EXPECT_EQ(writeBuffers().size(), 3u);
    EXPECT_EQ(wrongProduct.senseKey(), 0x05);
    EXPECT_EQ(wrongProduct.asc(), 0x26);
    EXPECT_NE(wrongProduct.statusText(), std::string(ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR));
    EXPECT_EQ(revision(), "2.10");
}

// How far the image got: nothing when no piece reached the SEP, whole when
// the SEP answered the last piece (taken or refused), partial otherwise.
TEST_F(EnclosureDownload, DeliverySaysHowFarTheImageGot)
{
    using Delivery = FlashSESFirmware::Delivery;
    // Built for another model, so the SEP receives all of it and then refuses it.
    const Bytes foreign = Image::build("DE-12 SEP", "1.52", payload(10000));
    struct Case
    {
        const char* what;
        std::function<void(Platform::Sim::Machine&)> fault;
        std::uint32_t mode;
        const Bytes& image;
        bool taken;
        Delivery delivery;
    };
    // Pieces of 4096 bytes: three.
    const Case cases[] = {
        {"taken whole", nullptr, FlashSESFirmware::ModeOffsetsSaveDefer, m_image, true, Delivery::Whole},
        {"one command", nullptr, FlashSESFirmware::ModeDownloadAndSave, m_image, true, Delivery::Whole},
        {"binary image as S-record text", nullptr, FlashSESFirmware::ModeSRecordsSaveDefer, m_image, false,
         Delivery::Nothing},
        {"first piece lost in transport",
         [](Platform::Sim::Machine& m) { m.faults().add(SepFirmware::transportFailure(SepA, 1)); },
         FlashSESFirmware::ModeOffsetsSaveDefer, m_image, false, Delivery::Nothing},
        {"refused at the second piece",
         [](Platform::Sim::Machine& m) { m.sepFirmware().refuseCommand(SepA, 2); },
         FlashSESFirmware::ModeOffsetsSaveDefer, m_image, false, Delivery::Partial},
        {"gone after the first piece",
         [](Platform::Sim::Machine& m) { m.sepFirmware().losePowerAfter(SepA, 1); },
         FlashSESFirmware::ModeOffsetsSaveDefer, m_image, false, Delivery::Partial},
        {"refused at the last piece",
         [](Platform::Sim::Machine& m) { m.sepFirmware().refuseCommand(SepA, 3); },
         FlashSESFirmware::ModeOffsetsSaveDefer, m_image, false, Delivery::Whole},
        {"image of another model", nullptr, FlashSESFirmware::ModeOffsetsSaveDefer, foreign, false,
         Delivery::Whole},
    };
    // The binary image in an S-record mode is refused before anything is sent, so it stays at
    // Nothing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.fault)
        {
            c.fault(machine());
        }
        FlashSESFirmware command(c.mode, c.image, 4096, BufferId);
        EXPECT_EQ(command.delivery(), Delivery::Nothing) << "before it is sent";
        EXPECT_EQ(run(command), c.taken);
        EXPECT_EQ(command.delivery(), c.delivery);
        // A SEP that restarted is back for the next case.
        Platform::Clock::sleep(machine().sepFirmware().restartTime());
    }
}

TEST_F(EnclosureDownload, TransportFailureIsNotResent)
{
    // No SCSI status comes back from the first send, so completed() is false, lowLevelStatus holds
    // a nonzero code and no resend follows.
    machine().faults().add(SepFirmware::transportFailure(SepA, 1));
    FlashSESFirmware command(FlashSESFirmware::ModeOffsetsSaveDefer, m_image, 4096, BufferId);
    EXPECT_FALSE(run(command));
    EXPECT_EQ(writeBuffers().size(), 1u);
    EXPECT_FALSE(command.completed());
    EXPECT_NE(command.lowLevelStatus(), 0u);
    EXPECT_EQ(command.statusText(), std::string(ATTR_VALUE_STATUS_COMMUNICATION_ERROR));
}

TEST(EnclosureDownloadTransport, APieceTheTransportDropsSilentlyFailsTheDownload)
{
    // The transport answers false but sets no status at all (an address it
    // cannot use): the download must not pass for done.
    Platform::Clock::setTimeScale(0.0);
    const std::string record = "S1130000000102030405060708090A0B0C0D0E0FD7\r\n";
    std::string text;
    // Repeats the record until the text spans at least three S-record pieces, so a second piece
    // exists to fail on.
    while (text.size() < 3 * FlashSESFirmware::SRecordPieceSize)
    {
        text += record;
    }
    const Bytes srecords(text.begin(), text.end());
    const Bytes image = payload(10000);
    struct Case
    {
        const char* what;
        std::uint32_t mode;
        const Bytes& image;
        std::size_t failingSend; // 1-based
    };
    const Case cases[] = {
        {"one command", FlashSESFirmware::ModeDownloadAndSave, image, 1},
        {"second chunk", FlashSESFirmware::ModeOffsetsSaveDefer, image, 2},
        {"last, short chunk", FlashSESFirmware::ModeOffsetsAndSave, image, 3},
        {"second S-record piece", FlashSESFirmware::ModeSRecordsSaveDefer, srecords, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CommandsTest::FakeScsiDevice device;
        // Queues default answers for the sends before the failing one, then one answer that
        // reports transport failure with no status.
        for (std::size_t i = 1; i < c.failingSend; ++i)
        {
            device.answer({});
        }
        CommandsTest::FakeScsiDevice::Answer silent;
        silent.transportOk = false;
        device.answer(silent);
        FlashSESFirmware command(c.mode, c.image, 4096, BufferId);
        EXPECT_FALSE(command.execute(device));
        EXPECT_EQ(device.m_sent.size(), c.failingSend); // not resent, nothing after it
        EXPECT_FALSE(command.completed());
        EXPECT_STREQ(command.statusText(), ATTR_VALUE_STATUS_COMMUNICATION_ERROR);
        // No SCSI answer arrived, so there is no INFORMATION to report.
        EXPECT_EQ(command.failedInformation(), 0u);
    }
    Platform::Clock::setTimeScale(1.0);
}

TEST_F(EnclosureDownload, ArgumentsAreRefusedBeforeAnythingIsSent)
{
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const std::string record = "S1130000000102030405060708090A0B0C0D0E0FD7"; // 16 data bytes
    // 16 MiB is one past 0xFFFFFF, the most a 24-bit field holds, in both the chunked and the
    // one-command mode.
    const Bytes tooLong(16u << 20, 0);
    struct Case
    {
        const char* what;
        std::uint32_t mode;
        Bytes image;
        std::uint32_t chunk;
    };
    // S-record text is checked before sending: each line must start with S, carry a hexadecimal
    // count and fit in the text, and nothing may follow a blank line.
    const Case cases[] = {
        {"empty image, chunked", FlashSESFirmware::ModeOffsetsSaveDefer, {}, 4096},
        {"empty image, one command", FlashSESFirmware::ModeDownloadAndSave, {}, 4096},
        {"empty S-record text", FlashSESFirmware::ModeSRecordsSaveDefer, text("\r\n"), 4096},
        {"unknown mode", 0x02, m_image, 4096},
        {"unknown mode above the S-record modes", 0x20E, m_image, 4096},
        {"chunk size 0", FlashSESFirmware::ModeOffsetsAndSave, m_image, 0},
        {"16 MiB, chunked", FlashSESFirmware::ModeOffsetsSaveDefer, tooLong, 4096},
        {"16 MiB, one command", FlashSESFirmware::ModeDownloadAndSave, tooLong, 4096},
        {"record without S", FlashSESFirmware::ModeSRecordsAndSave, text(record + "\r\nX" + record + "\r\n"),
         0},
        {"count not hexadecimal", FlashSESFirmware::ModeSRecordsAndSave, text("S1G3" + record.substr(4)), 0},
        {"record past the end", FlashSESFirmware::ModeSRecordsAndSave, text(record.substr(0, 30)), 0},
        {"record cut in its count", FlashSESFirmware::ModeSRecordsAndSave, text(record + "\r\nS1"), 0},
        {"text after a blank line", FlashSESFirmware::ModeSRecordsAndSave, text(record + "\r\n\r\n" + record),
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FlashSESFirmware command(c.mode, c.image, c.chunk, BufferId);
        EXPECT_FALSE(run(command));
        EXPECT_FALSE(command.completed());
        // Refused arguments leave completed() false and set DownloadArgumentInvalid, which
        // statusText maps to the argument-invalid status.
        EXPECT_EQ(command.lowLevelStatus(), DownloadArgumentInvalid);
        EXPECT_EQ(command.statusText(), std::string(ATTR_VALUE_STATUS_ARGUMENT_INVALID));
        // The whole SCSI log stays empty: no request reached any target.
        EXPECT_TRUE(machine().log().entries(RequestKind::Scsi).empty());
    }
    // The largest image the fields hold goes out.
    const Bytes largest(0xFFFFFF, 0);
    FlashSESFirmware command(FlashSESFirmware::ModeOffsetsSaveDefer, largest, 0x800000, BufferId);
    run(command);
    const auto sent = writeBuffers();
    ASSERT_EQ(sent.size(), 1u); // the SEP refuses the image at its first piece
    EXPECT_EQ(be24(sent[0].command, 6), 0x800000u);
}

TEST_F(EnclosureDownload, SRecordPiecesHoldWholeRecords)
{
    // Leading line ends are skipped; blank lines after the end record are
    // not records and not sent.
    const std::string records = Image::toSRecords(m_image);
    // The leading "\r\n" puts the first record at offset 2. The two trailing line ends must not be
    // sent, so the last piece ends at 2 + records.size().
    const std::string text = "\r\n" + records + "\r\n\r\n";
    const Bytes bytes(text.begin(), text.end());
    struct Case
    {
        std::uint32_t mode;
        std::uint8_t cdbMode;
        bool activates;
    };
    // 0x0E is the deferred CDB mode and 0x07 the saving one; neither pauses, as m_elapsed stays 0.
    for (const Case& c : {Case{FlashSESFirmware::ModeSRecordsSaveDefer, 0x0E, false},
                          Case{FlashSESFirmware::ModeSRecordsAndSave, 0x07, true}})
    {
        SCOPED_TRACE(c.cdbMode);
        machine().log().clear();
        FlashSESFirmware command(c.mode, bytes, 4096, BufferId);
        ASSERT_TRUE(run(command));
        EXPECT_EQ(m_elapsed, 0ns);
        const auto sent = writeBuffers();
        ASSERT_GE(sent.size(), 2u);
        // Offsets index the text as given, leading line end included, so the first piece starts at
        // 2 and each next one where the previous ended.
        std::size_t offset = 2;
        for (const auto& entry : sent)
        {
            SCOPED_TRACE(offset);
            EXPECT_EQ(entry.command[1], c.cdbMode);
            EXPECT_EQ(be24(entry.command, 3), offset);
            const std::size_t length = be24(entry.command, 6);
            ASSERT_EQ(entry.dataOut.size(), length);
            EXPECT_EQ(std::string(entry.dataOut.begin(), entry.dataOut.end()), text.substr(offset, length));
            // Whole records: from an 'S' to the line end of a record.
            EXPECT_EQ(entry.dataOut.front(), 'S');
            EXPECT_EQ(entry.dataOut.back(), '\n');
            if (&entry != &sent.back())
            {
                // Every piece but the last is at least SRecordPieceSize and under 80 bytes longer,
                // ending with the record that crosses the size.
                EXPECT_GE(length, FlashSESFirmware::SRecordPieceSize);
                EXPECT_LT(length, FlashSESFirmware::SRecordPieceSize + 80);
            }
            offset += length;
        }
        EXPECT_EQ(offset, 2 + records.size());
        EXPECT_EQ(machine().sepFirmware().receivedImage(SepA), m_image);
        EXPECT_EQ(machine().sepFirmware().activationPending(SepA), !c.activates);
        Platform::Clock::sleep(machine().sepFirmware().restartTime());
    }
    EXPECT_EQ(revision(), "2.12");
}

TEST_F(EnclosureDownload, PiecesOfParallelDownloadsNeverOverlap)
{
    // Each piece takes wall time inside the SEP; without the lock the two
    // downloads would be inside their SEPs at once.
    Platform::Clock::setTimeScale(1000.0);
    auto& handlers = machine().handlers();
    // Keeps the machine's own WRITE BUFFER handler; the wrapper below calls it after counting
    // itself in.
    const auto writeBuffer = handlers.cdb(Platform::Sim::DeviceKind::Sep, 0x3B);
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    handlers.addCdb(Platform::Sim::DeviceKind::Sep, 0x3B,
                    [&](const Platform::Sim::CdbCall& call)
                    {
                        // Counts calls in progress. The compare-exchange loop raises mostInside to
                        // the highest count seen, retrying if another thread changed it first.
                        const int now = ++inside;
                        int most = mostInside.load();
                        while (now > most && !mostInside.compare_exchange_weak(most, now))
                        {
                        }
                        Platform::Clock::sleepMs(3000);
                        auto result = writeBuffer(call);
                        --inside;
                        return result;
                    });
    // Unit attentions on one SEP: its resends stay inside the lock too.
    machine().faults().add(SepFirmware::unitAttention(SepA, 4));

    const Bytes imageA = m_image;
    // Built with the other target's product name; the test expects that SEP to accept it.
    const Bytes imageB = Image::build(machine().target(OtherSep)->product, "1.52", payload(10000));
    bool okA = false;
    bool okB = false;
    std::thread a(
        [&]
        {
            FlashSESFirmware command(FlashSESFirmware::ModeOffsetsSaveDefer, imageA, 1024, BufferId);
            Interface::SysMod::ConcreteSCSIDevice device(sepPath(SepA));
            okA = command.execute(device);
        });
    std::thread b(
        [&]
        {
            FlashSESFirmware command(FlashSESFirmware::ModeOffsetsSaveDefer, imageB, 1024, BufferId);
            Interface::SysMod::ConcreteSCSIDevice device(sepPath(OtherSep));
            okB = command.execute(device);
        });
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    // A maximum of 1 means no two WRITE BUFFER calls, across both SEPs, were ever in the handler
    // together.
    EXPECT_EQ(mostInside.load(), 1);
    EXPECT_EQ(machine().sepFirmware().receivedImage(SepA), imageA);
    EXPECT_EQ(machine().sepFirmware().receivedImage(OtherSep), imageB);

    // Every refused send is followed at once by its resend to the same SEP.
    const auto log = machine().log().entries(RequestKind::Scsi);
    std::size_t faulted = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
    {
        if (log[i].faulted)
        {
            ++faulted;
            ASSERT_LT(i + 1, log.size());
            EXPECT_EQ(log[i + 1].device, SepA);
            EXPECT_EQ(log[i + 1].command, log[i].command);
        }
    }
    // All four unit attentions queued on SepA appear as faulted entries.
    EXPECT_EQ(faulted, 4u);
}

} // namespace
