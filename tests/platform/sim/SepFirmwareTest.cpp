#include "SimTestSupport.h"

#include "platform/Clock.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/SepFirmware.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ssp = Io::Csmi::SspPassThrough;
namespace Image = Platform::Sim::FirmwareImage;

constexpr const char* SepId = "hba1.enc1.sepA"; // DE-12 SEP, revision 1.40

Bytes payload(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
    }
    return bytes;
}

// What the SEP answered to one WRITE BUFFER.
struct Answer
{
    bool reached = false;
    std::uint8_t status = 0xFF;
    Bytes sense;

    std::uint8_t senseKey() const { return sense.size() > 2 ? sense[2] & 0x0F : 0; }
    std::uint8_t asc() const { return sense.size() > 12 ? sense[12] : 0; }
    std::uint32_t information() const { return sense.size() >= 7 ? Io::readBe32(sense, 3) : 0xFFFFFFFF; }
    // The sense-key specific field pointer into the command's data (SKSV
    // set, C/D clear); none otherwise.
    std::optional<std::uint16_t> dataFieldPointer() const
    {
        if (sense.size() < 18 || (sense[15] & 0x80) == 0 || (sense[15] & 0x40) != 0)
        {
            return std::nullopt;
        }
        return Io::readBe16(sense, 16);
    }
};

class SimSepFirmware : public ::testing::Test
{
protected:
    void SetUp() override { Platform::Clock::setTimeScale(0.0); }
    void TearDown() override { Platform::Clock::setTimeScale(1.0); }

    Answer writeBuffer(std::uint8_t mode, std::uint32_t offset, std::span<const std::uint8_t> data,
                       const char* sepId = SepId)
    {
        const Target& sep = *m_machine->target(sepId);
        const auto length = static_cast<std::uint32_t>(data.size());
        const Bytes cdb{0x3B,
                        mode,
                        0,
                        static_cast<std::uint8_t>(offset >> 16),
                        static_cast<std::uint8_t>(offset >> 8),
                        static_cast<std::uint8_t>(offset),
                        static_cast<std::uint8_t>(length >> 16),
                        static_cast<std::uint8_t>(length >> 8),
                        static_cast<std::uint8_t>(length),
                        0};
        OpenNode node(*m_machine, m_machine->adapter("hba1")->nodePath);
        Bytes request = sspPassThrough(0, sep.paths[0].sasAddress, Address8{}, cdb, Ssp::FlagWrite, length);
        Io::writeBytes(request, Ssp::Data, data);
        EXPECT_TRUE(node.miniport(request).success);
        Answer answer;
        answer.reached = returnCode(request) == 0;
        answer.status = Io::readU8(request, Ssp::ScsiStatus);
        const std::size_t senseLength = Io::readBe16(request, Ssp::ResponseLength);
        answer.sense.assign(request.begin() + Ssp::Response, request.begin() + Ssp::Response + senseLength);
        return answer;
    }

    // The image in pieces of `chunk` bytes; the answer to each.
    std::vector<Answer> download(std::uint8_t mode, const Bytes& image, std::size_t chunk)
    {
        std::vector<Answer> answers;
        for (std::size_t at = 0; at < image.size(); at += chunk)
        {
            const std::size_t n = std::min(chunk, image.size() - at);
            answers.push_back(writeBuffer(mode, static_cast<std::uint32_t>(at),
                                          std::span<const std::uint8_t>(image).subspan(at, n)));
        }
        return answers;
    }

    static bool allGood(const std::vector<Answer>& answers)
    {
        return std::all_of(answers.begin(), answers.end(),
                           [](const Answer& a) { return a.reached && a.status == 0; });
    }

    bool listed() const
    {
        const auto targets = m_machine->targetsOf(*m_machine->adapter("hba1"));
        return std::find(targets.begin(), targets.end(), m_machine->target(SepId)) != targets.end();
    }

    std::string revision() const { return m_machine->revision(*m_machine->target(SepId)); }
    SepFirmware& firmware() { return m_machine->sepFirmware(); }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
    const Bytes m_image = Image::build("DE-12 SEP", "1.52", payload(5000));
};

TEST_F(SimSepFirmware, ActivationRestartsTheSepWithTheRevisionOfTheImage)
{
    struct Case
    {
        const char* what;
        std::uint8_t mode;
        std::size_t chunk;
        bool deferred;
    };
    const Case cases[] = {
        {"mode 0x0E, then 0x0F", 0x0E, 1024, true},
        {"mode 0x01, then 0x0F", 0x01, 4096, true},
        {"mode 0x07, header split over pieces", 0x07, 40, false},
        {"mode 0x05, the whole image", 0x05, 1 << 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_machine = Topology::builtIn();
        firmware().setRestartTime(std::chrono::seconds(20));
        ASSERT_TRUE(allGood(download(c.mode, m_image, c.chunk)));
        EXPECT_EQ(firmware().receivedImage(SepId), m_image);
        EXPECT_EQ(firmware().activationPending(SepId), c.deferred);
        if (c.deferred)
        {
            EXPECT_EQ(revision(), "1.40");
            EXPECT_TRUE(listed());
            const Answer activated = writeBuffer(0x0F, 0, {});
            EXPECT_TRUE(activated.reached && activated.status == 0);
        }
        // Gone for the restart time: no list shows it and nothing reaches it.
        EXPECT_EQ(firmware().restarts(SepId), 1u);
        EXPECT_FALSE(listed());
        EXPECT_FALSE(writeBuffer(0x0F, 0, {}).reached);
        Platform::Clock::sleepMs(19000);
        EXPECT_FALSE(m_machine->isPresent(*m_machine->target(SepId)));
        Platform::Clock::sleepMs(1000);
        EXPECT_TRUE(listed());
        EXPECT_EQ(revision(), "1.52");
        EXPECT_FALSE(firmware().activationPending(SepId));
    }
}

TEST_F(SimSepFirmware, PiecesMustContinueWhereTheLastEnded)
{
    const std::span<const std::uint8_t> image(m_image);
    ASSERT_TRUE(writeBuffer(0x0E, 0, image.first(1000)).status == 0);

    for (const Answer& a : {writeBuffer(0x0E, 1500, image.subspan(1500, 500)),  // a gap
                            writeBuffer(0x0E, 500, image.subspan(500, 500)),    // an overlap
                            writeBuffer(0x07, 1000, image.subspan(1000, 500))}) // another mode
    {
        EXPECT_EQ(a.status, 0x02);
        EXPECT_EQ(a.senseKey(), 0x05);
        EXPECT_EQ(a.asc(), 0x24); // invalid field in CDB
    }
    EXPECT_EQ(firmware().bytesAssembled(SepId), 1000u);
    EXPECT_EQ(writeBuffer(0x0E, 1000, image.subspan(1000)).status, 0);
    EXPECT_EQ(firmware().receivedImage(SepId), m_image);
    EXPECT_TRUE(firmware().activationPending(SepId));
}

// A corrupt image is refused as an enclosure refuses an invalid image
// (INVALID FIELD IN PARAMETER LIST), never as a sequence error whose
// information field a reader would take for a mask of failed components; the
// bad place is named by a field pointer when the refused command's own data
// holds it.
TEST_F(SimSepFirmware, CorruptImageIsAnInvalidImageWithAFieldPointer)
{
    Bytes badChecksum = m_image;
    badChecksum[3000] ^= 0xFF;
    Bytes badMagic = m_image;
    badMagic[0] = 'X';
    Bytes tooLong = m_image;
    tooLong.resize(m_image.size() + 1000, 0);
    std::string badRecordText = Image::toSRecords(m_image);
    const std::size_t badRecord = badRecordText.find("\r\nS3", 200) + 2;
    badRecordText[badRecord + 12] = 'G'; // no hexadecimal digit
    const Bytes badRecords(badRecordText.begin(), badRecordText.end());
    struct Case
    {
        const char* what;
        const Bytes& image;
        std::uint8_t mode;
        std::size_t chunk;
        std::size_t refusedPiece; // 0-based
        std::optional<std::uint16_t> pointer;
        bool binary; // also taken by a SEP that keeps digests only
    };
    const Case cases[] = {
        {"checksum, the image in one piece", badChecksum, 0x07, 8192, 0, Image::Field::PayloadChecksum, true},
        // Found at the last piece: the checksum field came in the first.
        {"checksum, in pieces", badChecksum, 0x07, 1024, 4, std::nullopt, true},
        {"magic", badMagic, 0x07, 1024, 0, Image::Field::Magic, true},
        // The header is read once its last byte is in: the magic came before.
        {"magic, header over two pieces", badMagic, 0x0E, 40, 1, std::nullopt, true},
        // The first byte past the end: image offset 5064, in the piece that
        // starts at 4096.
        {"data beyond the image end", tooLong, 0x07, 1024, 4, 5064 - 4096, true},
        {"a bad S-record, all the text at once", badRecords, 0x05, badRecords.size(), 0,
         static_cast<std::uint16_t>(badRecord), false},
    };
    for (const bool digestsOnly : {false, true})
    {
        for (const Case& c : cases)
        {
            if (digestsOnly && !c.binary)
            {
                continue;
            }
            SCOPED_TRACE(std::string(c.what) + (digestsOnly ? ", digests only" : ""));
            m_machine = Topology::builtIn();
            firmware().setKeepsDigestsOnly(digestsOnly);
            const std::vector<Answer> answers = download(c.mode, c.image, c.chunk);
            ASSERT_GT(answers.size(), c.refusedPiece);
            for (std::size_t i = 0; i < c.refusedPiece; ++i)
            {
                EXPECT_EQ(answers[i].status, 0) << i;
            }
            const Answer& refused = answers[c.refusedPiece];
            EXPECT_EQ(refused.status, 0x02);
            EXPECT_EQ(refused.senseKey(), 0x05);
            EXPECT_EQ(refused.asc(), 0x26);
            EXPECT_EQ(refused.sense[13], 0x00); // ASCQ
            EXPECT_EQ(refused.sense[0], 0x70);  // no information field
            EXPECT_EQ(refused.dataFieldPointer(), c.pointer);
            EXPECT_EQ(firmware().bytesAssembled(SepId), 0u);
            EXPECT_EQ(firmware().restarts(SepId), 0u);
            EXPECT_EQ(revision(), "1.40");
        }
    }
}

// An activation with nothing deferred is out of sequence.
TEST_F(SimSepFirmware, ActivationWithoutADeferredImageIsASequenceError)
{
    const Answer nothingDeferred = writeBuffer(0x0F, 0, {});
    EXPECT_EQ(nothingDeferred.senseKey(), 0x05);
    EXPECT_EQ(nothingDeferred.asc(), 0x2C);
    EXPECT_EQ(nothingDeferred.information(), 0u);
}

// An image made for another model is refused at its last piece as an
// enclosure refuses an invalid image: ILLEGAL REQUEST, INVALID FIELD IN
// PARAMETER LIST, and no information field (nothing a reader would take for
// a mask of failed components).
TEST_F(SimSepFirmware, ImageOfAnotherModelIsAnInvalidImage)
{
    const Bytes otherProduct = Image::build("DE-24 SEP", "2.12", payload(5000));
    for (const bool digestsOnly : {false, true})
    {
        SCOPED_TRACE(digestsOnly ? "digests only" : "whole images");
        m_machine = Topology::builtIn();
        firmware().setKeepsDigestsOnly(digestsOnly);
        const std::vector<Answer> answers = download(0x07, otherProduct, 1024);
        ASSERT_EQ(answers.size(), 5u);
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(answers[i].status, 0) << i;
        }
        const Answer& refused = answers[4];
        EXPECT_EQ(refused.status, 0x02);
        EXPECT_EQ(refused.senseKey(), 0x05);
        EXPECT_EQ(refused.asc(), 0x26);
        EXPECT_EQ(refused.sense[13], 0x00); // ASCQ
        EXPECT_EQ(refused.sense[0], 0x70);  // no information
        // The product id came in the first piece.
        EXPECT_EQ(refused.dataFieldPointer(), std::nullopt);
        EXPECT_EQ(firmware().restarts(SepId), 0u);
        EXPECT_EQ(revision(), "1.40");
    }
}

TEST_F(SimSepFirmware, PiecesOfAnySizeAroundTheHeaderKeepTheChecksumWhole)
{
    // The SEP sums the payload as it arrives; pieces that end inside the
    // header, at its end or across it must all count exactly the payload.
    Bytes badChecksum = m_image;
    badChecksum.back() ^= 0x01;
    for (std::size_t chunk :
         {std::size_t{9}, Image::HeaderSize, Image::HeaderSize + 1, std::size_t{1000}, m_image.size()})
    {
        SCOPED_TRACE(chunk);
        m_machine = Topology::builtIn();
        // Twice in a row: the second download reuses the room of the first.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_TRUE(allGood(download(0x0E, m_image, chunk)));
            EXPECT_EQ(firmware().receivedImage(SepId), m_image);
        }
        // Refused at the last piece, where the image is checked whole; the
        // checksum field is pointed at when that piece holds it.
        const std::vector<Answer> refused = download(0x0E, badChecksum, chunk);
        EXPECT_TRUE(
            std::all_of(refused.begin(), refused.end() - 1, [](const Answer& a) { return a.status == 0; }));
        EXPECT_EQ(refused.back().asc(), 0x26);
        EXPECT_EQ(refused.back().dataFieldPointer(),
                  chunk == m_image.size() ? std::optional<std::uint16_t>(Image::Field::PayloadChecksum)
                                          : std::nullopt);
        // The image accepted last is still the one received.
        EXPECT_EQ(firmware().receivedImage(SepId), m_image);
    }
}

TEST_F(SimSepFirmware, SepsThatKeepDigestsOnlyTakeTheSameImagesWithoutTheirBytes)
{
    for (std::size_t chunk : {std::size_t{9}, Image::HeaderSize, Image::HeaderSize + 1, std::size_t{1000}})
    {
        SCOPED_TRACE(chunk);
        m_machine = Topology::builtIn();
        firmware().setKeepsDigestsOnly(true);
        EXPECT_TRUE(allGood(download(0x0E, m_image, chunk)));
        EXPECT_TRUE(firmware().receivedImage(SepId).empty());
        EXPECT_EQ(firmware().receivedDigest(SepId), SepFirmware::imageDigest(m_image));
        EXPECT_TRUE(firmware().activationPending(SepId));
    }
    // A SEP that keeps the bytes reports the same digest.
    m_machine = Topology::builtIn();
    EXPECT_TRUE(allGood(download(0x0E, m_image, 1000)));
    EXPECT_EQ(firmware().receivedDigest(SepId), SepFirmware::imageDigest(m_image));
}

TEST_F(SimSepFirmware, CommandLogKeepsThePieceDataUnlessSwitchedOff)
{
    const std::span<const std::uint8_t> piece = std::span<const std::uint8_t>(m_image).first(1024);
    for (bool keep : {false, true})
    {
        SCOPED_TRACE(keep);
        m_machine->log().clear();
        m_machine->log().setKeepsData(keep);
        EXPECT_EQ(writeBuffer(0x0E, 0, piece).status, 0);
        const auto logged = m_machine->log().entries(RequestKind::Scsi, SepId);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].command.at(0), 0x3B);
        EXPECT_EQ(logged[0].dataOut, keep ? Bytes(piece.begin(), piece.end()) : Bytes());
    }
}

TEST_F(SimSepFirmware, InjectedRefusalHitsTheNthCommand)
{
    firmware().refuseCommand(SepId, 3);
    const std::vector<Answer> answers = download(0x0E, m_image, 1024);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].status, 0);
    EXPECT_EQ(answers[1].status, 0);
    EXPECT_EQ(answers[2].asc(), 0x2C);
    EXPECT_EQ(answers[2].information(), 2048u);
    // The download was dropped: the next pieces no longer continue it.
    EXPECT_EQ(answers[3].asc(), 0x24);
    EXPECT_TRUE(firmware().receivedImage(SepId).empty());
    // Once taken, the fault is gone.
    EXPECT_TRUE(allGood(download(0x0E, m_image, 1024)));
}

TEST_F(SimSepFirmware, PowerLossLeavesTheOldFirmwareRunning)
{
    // During the download: the piece is answered, then the SEP is gone and
    // comes back with nothing of the download.
    firmware().losePowerAfter(SepId, 2);
    std::vector<Answer> answers = download(0x0E, m_image, 1024);
    EXPECT_TRUE(answers[1].reached && answers[1].status == 0);
    EXPECT_FALSE(answers[2].reached);
    Platform::Clock::sleep(firmware().restartTime());
    EXPECT_EQ(firmware().bytesAssembled(SepId), 0u);

    // At the activation: it is answered but never takes effect.
    ASSERT_TRUE(allGood(download(0x0E, m_image, 1024)));
    firmware().losePowerAfter(SepId, 1);
    const Answer activation = writeBuffer(0x0F, 0, {});
    EXPECT_TRUE(activation.reached && activation.status == 0);
    EXPECT_FALSE(listed());
    Platform::Clock::sleep(firmware().restartTime());
    EXPECT_TRUE(listed());
    EXPECT_EQ(revision(), "1.40");
    EXPECT_FALSE(firmware().activationPending(SepId));
    EXPECT_EQ(firmware().restarts(SepId), 2u);
}

TEST_F(SimSepFirmware, SRecordTextIsDecodedAtItsEndRecord)
{
    const std::string text = "\r\n" + Image::toSRecords(m_image);
    const Bytes bytes(text.begin(), text.end());
    // Whole records per piece, starting after the leading line end.
    const std::size_t split = text.find("\r\nS3", 4000) + 2;
    const std::span<const std::uint8_t> all(bytes);
    EXPECT_EQ(writeBuffer(0x0E, 2, all.subspan(2, split - 2)).status, 0);
    EXPECT_TRUE(firmware().receivedImage(SepId).empty());
    EXPECT_EQ(writeBuffer(0x0E, static_cast<std::uint32_t>(split), all.subspan(split)).status, 0);
    EXPECT_EQ(firmware().receivedImage(SepId), m_image);
    EXPECT_TRUE(firmware().activationPending(SepId));
}

TEST_F(SimSepFirmware, NewRevisionIsKeptInTheStateFile)
{
    const std::string path = ::testing::TempDir() + "sim_sep_firmware_state.json";
    std::remove(path.c_str());
    m_machine->useStateFile(path);
    ASSERT_TRUE(allGood(download(0x07, m_image, 4096)));

    auto next = Topology::builtIn();
    next->useStateFile(path);
    EXPECT_EQ(next->revision(*next->target(SepId)), "1.52");
    EXPECT_EQ(next->revision(*next->target("raid1.enc1.sepA")), "2.10");
    std::remove(path.c_str());
}

} // namespace

namespace
{

// A change of identity takes effect at the next restart only, once.
TEST_F(SimSepFirmware, IdentityChangesAtTheNextRestart)
{
    Target& sep = *m_machine->target(SepId);
    const Address8 before = sep.paths.front().sasAddress;
    Address8 other = before;
    other[2] = static_cast<std::uint8_t>(other[2] ^ 0x33);
    firmware().setRestartTime(std::chrono::seconds(1));
    firmware().changeIdentityOnRestart(SepId, SepFirmware::IdentityChange{other, std::string("2E"), 7});
    EXPECT_EQ(sep.paths.front().sasAddress, before);

    ASSERT_TRUE(allGood(download(0x07, m_image, 4096)));
    Platform::Clock::sleepMs(1000);
    EXPECT_EQ(sep.paths.front().sasAddress, other);
    EXPECT_EQ(sep.locationPort, "2E");
    EXPECT_EQ(sep.box, 7);
    EXPECT_EQ(sep.paths.front().box, 7);

    ASSERT_TRUE(allGood(download(0x07, Image::build("DE-12 SEP", "1.60", payload(100)), 4096)));
    Platform::Clock::sleepMs(1000);
    EXPECT_EQ(sep.paths.front().sasAddress, other);
    EXPECT_EQ(sep.locationPort, "2E");
}

// The address-shift model moves its address by 8 in the last byte when its
// firmware crosses revision 1.42, up or down, without a carry.
TEST_F(SimSepFirmware, TheAddressShiftModelMovesItsAddressAcrossTheRevision)
{
    Target& sep = *m_machine->target(SepId);
    sep.product = "DT-5 SEP";
    sep.paths.front().sasAddress.back() = 0xFC;
    const Address8 before = sep.paths.front().sasAddress;
    firmware().setRestartTime(std::chrono::seconds(1));
    struct Step
    {
        const char* revision;
        std::uint8_t lastByte;
    };
    for (const Step& step : {Step{"1.42", 0xFC}, Step{"1.50", 0x04}, Step{"1.60", 0x04}, Step{"1.30", 0xFC}})
    {
        SCOPED_TRACE(step.revision);
        ASSERT_TRUE(allGood(download(0x07, Image::build("DT-5 SEP", step.revision, payload(100)), 4096)));
        Platform::Clock::sleepMs(1000);
        EXPECT_EQ(sep.paths.front().sasAddress.back(), step.lastByte);
        EXPECT_TRUE(std::equal(before.begin(), before.end() - 1, sep.paths.front().sasAddress.begin()));
    }
}

} // namespace
