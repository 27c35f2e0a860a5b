// The deferred-update image: its layout, texts, flags, checksums and dump.
#include "commands/Mirel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// CRC-32 computed bit by bit, independent of the library's.
std::uint32_t referenceCrc(const std::uint8_t* bytes, std::size_t length)
{
    // The reflected CRC-32: the register starts at all ones, each byte is XORed into its low bits,
    // and each of the eight shifts right XORs in the constant whenever the bit shifted out was
    // set; the result is inverted at the end. Because it shares no code with the builder, a match
    // proves the builder's checksum rather than restating it.
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < length; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320 : 0);
        }
    }
    return ~crc;
}

// Reads four bytes at the given offset as a little-endian number, so bytes 30 00 00 00 read as 48;
// vector::at throws if the image is shorter than at + 4, which turns a too-short image into a
// failed test instead of a stray read.
std::uint32_t le32(const Bytes& bytes, std::size_t at)
{
    return std::uint32_t{bytes.at(at)} | std::uint32_t{bytes.at(at + 1)} << 8 |
           std::uint32_t{bytes.at(at + 2)} << 16 | std::uint32_t{bytes.at(at + 3)} << 24;
}

// Copies width raw bytes from at, keeping any blank or NUL padding so fields compare with their
// exact fill; the range must lie inside the image, since iterators are not checked.
std::string text(const Bytes& bytes, std::size_t at, std::size_t width)
{
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + width));
}

// A builder with the identity texts a test gives it.
class TestMirel : public Mirel
{
public:
    // Each override returns its member as it stands; model and engine start empty, while revision
    // and serial hold the values the first test expects at 76, 132 and 172.
    std::string model;
    std::string revision = "0103";
    std::string serial = "SN01";
    std::string engine;
    // Left unset, component and name fall back to the base class's answers, so tests that set
    // neither see the builder's own defaults.
    std::optional<std::string> component;
    std::optional<std::string> name;

    std::string deviceModel() const override { return model; }
    std::string deviceFirmwareRevision() const override { return revision; }
    std::string deviceSerialNumber() const override { return serial; }
    std::string minimumEngineVersion() const override { return engine; }
    std::string componentVersion() const override
    {
        return component ? *component : Mirel::componentVersion();
    }
    std::string componentName() const override { return name ? *name : Mirel::componentName(); }

    // Builds with a null device pointer and returns the finished image. Callers pass transfer
    // before caller, but Mirel::build takes caller before transfer, so the two are swapped here.
    Bytes build(const Bytes& payload, std::uint8_t mode = 7, std::uint32_t transfer = 32768,
                bool caller = false)
    {
        Mirel::build(Common::shared_ptr<Core::Device>(), payload, mode, caller, transfer);
        return image();
    }
};

Bytes pattern(std::size_t length)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        // Byte i is i*13 plus i/256, cut to eight bits. Since 13*256 is a multiple of 256, i*13
        // alone would repeat every 256 bytes; the added i/256 makes byte 256 read 1 where byte 0
        // reads 0, so a piece at the wrong offset does not match.
        bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    }
    return bytes;
}

// Recomputes all four checksums from offsets and lengths stored in the image itself. The header
// sum covers bytes 12 to 47, which hold the other three checksums, so any wrong one also changes
// it.
void expectCrcs(const Bytes& image)
{
    EXPECT_EQ(le32(image, 20), referenceCrc(&image[48], 44));
    EXPECT_EQ(le32(image, 32), referenceCrc(&image[92], le32(image, 28)));
    const std::uint32_t dataOffset = le32(image, 36);
    // An image with no payload stores data offset 0 and a zero checksum instead of a CRC over an
    // empty range.
    EXPECT_EQ(le32(image, 44), dataOffset == 0 ? 0u : referenceCrc(&image[dataOffset], le32(image, 40)));
    EXPECT_EQ(le32(image, 8), referenceCrc(&image[12], 36));
}

TEST(MirelImage, HundredThousandBytesInModeSevenCarryEveryFieldAndChecksum)
{
    TestMirel builder;
    builder.model = "VENDORXXPRODUCT-NAME-1234567";
    builder.engine = "0101";
    const Bytes payload = pattern(100000);
    const Bytes image = builder.build(payload);

    // Request sense and four pieces.
    ASSERT_EQ(image.size(), 204u + 5 * 40 + 100000);
    EXPECT_EQ(le32(image, 0), 0x436C4272u);
    EXPECT_EQ(text(image, 0, 4), "rBlC");
    // The 48-byte header starts with its own length, then gives offset, length and CRC for status
    // (48, 44), request (92, 312) and data (404, 100000).
    EXPECT_EQ(le32(image, 4), 48u);
    EXPECT_EQ(le32(image, 12), 48u);
    EXPECT_EQ(le32(image, 16), 44u);
    EXPECT_EQ(le32(image, 24), 92u);
    // The request is a 112-byte fixed part plus one 40-byte record per instruction: 112 + 5*40 =
    // 312, so the data begins at 92 + 312 = 404.
    EXPECT_EQ(le32(image, 28), 112u + 5 * 40);
    EXPECT_EQ(le32(image, 36), 404u);
    EXPECT_EQ(le32(image, 40), 100000u);
    expectCrcs(image);

    EXPECT_EQ(le32(image, 48), 44u);
    EXPECT_EQ(le32(image, 52), 0u);
    EXPECT_EQ(le32(image, 56), 1u);
    EXPECT_GE(le32(image, 60) >> 16, 2020u);
    EXPECT_EQ(text(image, 76, 4), "0103");

    EXPECT_EQ(le32(image, 92), 112u);
    EXPECT_EQ(le32(image, 96), Mirel::FlagSameVersion);
    EXPECT_EQ(text(image, 100, 32), "VORPAPI 3.35.14.0" + std::string(15, ' '));
    EXPECT_EQ(text(image, 132, 4), "0103");
    EXPECT_EQ(text(image, 136, 4), "0103");
    EXPECT_EQ(text(image, 140, 4), "0101");
    // The 28-character model is split: its first 8 characters fill the field at 144, the next 16
    // the field at 152, and the last four are dropped.
    EXPECT_EQ(text(image, 144, 8), "VENDORXX");
    EXPECT_EQ(text(image, 152, 16), "PRODUCT-NAME-123");
    EXPECT_EQ(text(image, 168, 4), "0103");
    EXPECT_EQ(text(image, 172, 20), std::string(12, ' ') + "SN01" + std::string(4, '\0'));
    // The request ends with where the records start relative to it (92 + 112 = 204), how many
    // there are and the size of each.
    EXPECT_EQ(le32(image, 192), 112u);
    EXPECT_EQ(le32(image, 196), 5u);
    EXPECT_EQ(le32(image, 200), 40u);

    // REQUEST SENSE.
    EXPECT_EQ(image[204], 'S');
    EXPECT_EQ(image[205], 60);
    EXPECT_EQ(image[206], 1);
    // Byte 23 of a record holds the CDB length and the CDB starts at byte 24, so the six-byte
    // REQUEST SENSE opcode 0x03 sits at 204 + 24 = 228.
    EXPECT_EQ(image[227], 6);
    EXPECT_EQ(image[228], 0x03);
    // The pieces: offsets and lengths in the CDB and as data.
    const std::uint32_t offsets[] = {0, 32768, 65536, 98304};
    // 100000 bytes in 32768-byte pieces give three full pieces and a last one of 100000 - 3*32768
    // = 1696 bytes.
    const std::uint32_t lengths[] = {32768, 32768, 32768, 1696};
    for (int i = 0; i < 4; ++i)
    {
        const std::size_t at = 244 + 40 * static_cast<std::size_t>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(le32(image, at + 4), 4u);
        EXPECT_EQ(le32(image, at + 8), offsets[i]);
        EXPECT_EQ(le32(image, at + 12), lengths[i]);
        EXPECT_EQ(image[at + 23], 10);
        const Bytes cdb(image.begin() + static_cast<long>(at + 24),
                        image.begin() + static_cast<long>(at + 40));
        // A WRITE BUFFER CDB (0x3B) in the chosen mode, with offset and length as three big-endian
        // bytes each and zeros up to 16 bytes; for the last piece 98304 is 01 80 00 and 1696 is 00
        // 06 A0.
        const Bytes expected = {0x3B,
                                7,
                                0,
                                static_cast<std::uint8_t>(offsets[i] >> 16),
                                static_cast<std::uint8_t>(offsets[i] >> 8),
                                static_cast<std::uint8_t>(offsets[i]),
                                static_cast<std::uint8_t>(lengths[i] >> 16),
                                static_cast<std::uint8_t>(lengths[i] >> 8),
                                static_cast<std::uint8_t>(lengths[i]),
                                0,
                                0,
                                0,
                                0,
                                0,
                                0,
                                0};
        EXPECT_EQ(cdb, expected);
    }
    EXPECT_TRUE(std::equal(payload.begin(), payload.end(), image.begin() + 404));
}

TEST(MirelImage, ModesFiveAndFourteenAndAnEmptyPayload)
{
    TestMirel builder;
    // Mode 5 sends the whole payload as one piece whatever the transfer size, so a size of 16
    // still gives only REQUEST SENSE plus one write.
    const Bytes whole = builder.build(pattern(100000), 5, 16);
    ASSERT_EQ(builder.instructionCount(), 2u);
    EXPECT_EQ(le32(whole, 244 + 12), 100000u);
    EXPECT_EQ(Bytes(whole.begin() + 244 + 30, whole.begin() + 244 + 33), (Bytes{0x01, 0x86, 0xA0}));

    // Reusing the builder checks that a new build replaces the previous instructions. Mode 14
    // splits 40000 bytes into 32768 and 7232, then adds an activation record as the fourth
    // instruction, at 204 + 3*40.
    const Bytes deferred = builder.build(pattern(40000), 14, 32768, true);
    ASSERT_EQ(builder.instructionCount(), 4u);
    const std::size_t activation = 204 + 3 * 40;
    EXPECT_EQ(deferred[activation + 25], 0x0F);
    EXPECT_EQ(le32(deferred, activation + 4), 0x64u);
    EXPECT_EQ(le32(deferred, activation + 8), 0u);
    EXPECT_EQ(le32(deferred, activation + 12), 0u);
    EXPECT_EQ(le32(deferred, 96), Mirel::FlagSameVersion | Mirel::FlagCaller);
    expectCrcs(deferred);

    // An empty payload leaves only the REQUEST SENSE record: 204 + 40 = 244 bytes, with data
    // offset, length and checksum all zero.
    const Bytes empty = builder.build(Bytes());
    ASSERT_EQ(builder.instructionCount(), 1u);
    EXPECT_EQ(empty.size(), 244u);
    EXPECT_EQ(le32(empty, 36), 0u);
    EXPECT_EQ(le32(empty, 40), 0u);
    EXPECT_EQ(le32(empty, 44), 0u);
    expectCrcs(empty);
}

// The image's size follows from the payload's size, the mode and the
// transfer size before anything is built.
TEST(MirelImage, LeastSizeIsKnownBeforeTheBuild)
{
    struct Case
    {
        const char* what;
        std::size_t payload;
        std::uint8_t mode;
        std::uint32_t transfer;
    };
    // After the loop, 2^32 bytes in one-byte pieces are only counted: 204 bytes before the
    // records, 40 for REQUEST SENSE, and 40 per piece record plus one data byte per piece, giving
    // 204 + 40 + 41*2^32.
    const Case cases[] = {
        {"pieces of the transfer size", 100000, 7, 32768},
        {"a last shorter piece", 100001, 7, 1000},
        {"pieces of one byte", 3000, 7, 1},
        {"one piece in mode five", 100000, 5, 16},
        {"one piece in mode ten", 100000, 10, 16},
        {"an activation in mode thirteen", 40000, 13, 32768},
        {"an activation in mode fourteen", 40000, 14, 7},
        {"no payload", 0, 7, 32768},
        {"transfer size 0", 1000, 7, 0},
    };
    for (const Case& c : cases)
    {
        TestMirel builder;
        // A fresh builder predicts the size first and a real build must then match it, for short
        // last pieces, one-byte pieces, whole-payload modes, activations and transfer size 0.
        const std::uint64_t least = builder.leastImageSize(c.payload, c.mode, c.transfer);
        EXPECT_EQ(builder.build(pattern(c.payload), c.mode, c.transfer).size(), least) << c.what;
    }
    // Sizes beyond what a build could hold are counted, not built.
    EXPECT_EQ(TestMirel().leastImageSize(std::uint64_t{1} << 32, 7, 1),
              204 + 41 * (std::uint64_t{1} << 32) + 40);
}

TEST(MirelImage, EachChecksumCoversItsSection)
{
    TestMirel builder;
    const Bytes image = builder.build(pattern(1000));
    struct Case
    {
        const char* what;
        std::size_t at;
        bool status, request, data;
    };
    // Each case flips one byte and checks which stored sum stops matching. With 1000 bytes in one
    // piece the request runs from 92 to 284, so 230, inside REQUEST SENSE, counts as request, and
    // 500 lies in the data.
    for (const Case& c : {Case{"status", 60, true, false, false}, Case{"request", 150, false, true, false},
                          Case{"record", 230, false, true, false}, Case{"payload", 500, false, false, true}})
    {
        SCOPED_TRACE(c.what);
        Bytes changed = image;
        changed[c.at] ^= 0xFF;
        const std::uint32_t dataOffset = le32(image, 36);
        EXPECT_EQ(referenceCrc(&changed[48], 44) != le32(image, 20), c.status);
        EXPECT_EQ(referenceCrc(&changed[92], le32(image, 28)) != le32(image, 32), c.request);
        EXPECT_EQ(referenceCrc(&changed[dataOffset], le32(image, 40)) != le32(image, 44), c.data);
    }
}

struct TextCase
{
    const char* name;
    std::string model;
    std::string serial;
    std::string vendor;
    std::string product;
    std::string serialField;
};

class MirelTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(MirelTexts, FillTheirFields)
{
    TestMirel builder;
    builder.model = GetParam().model;
    builder.serial = GetParam().serial;
    const Bytes image = builder.build(Bytes());
    EXPECT_EQ(text(image, 144, 8), GetParam().vendor);
    EXPECT_EQ(text(image, 152, 16), GetParam().product);
    EXPECT_EQ(text(image, 172, 20), GetParam().serialField);
}

// A model of 8 characters or fewer is blank-padded to 8 and leaves the 16-byte field zero; a
// serial of up to 16 characters is right-aligned among blanks, a longer one starts the field and
// is zero-padded to 20, and one over 20 is cut to 20.
INSTANTIATE_TEST_SUITE_P(
    Fields, MirelTexts,
    ::testing::Values(TextCase{"EightCharacterModelShortSerial", "ABCDEFGH", "K3", "ABCDEFGH",
                               std::string(16, '\0'), std::string(14, ' ') + "K3" + std::string(4, '\0')},
                      TextCase{"ThirtyCharacterModelEighteenCharacterSerial",
                               "ABCDEFGH0123456789abcdefXYZXYZ", "SERIAL-EIGHTEEN-18", "ABCDEFGH",
                               "0123456789abcdef", "SERIAL-EIGHTEEN-18" + std::string(2, '\0')},
                      TextCase{"ShortModelLongSerial", "ABC", "0123456789012345678901234", "ABC     ",
                               std::string(16, '\0'), "01234567890123456789"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(MirelImage, ComponentNameIsCutOrBlankPadded)
{
    TestMirel builder;
    builder.name = std::string(40, 'N');
    EXPECT_EQ(text(builder.build(Bytes()), 100, 32), std::string(32, 'N'));
}

struct FlagCase
{
    const char* name;
    std::string component;
    std::string device;
    std::uint32_t flags;
};

class MirelFlags : public ::testing::TestWithParam<FlagCase>
{
};

TEST_P(MirelFlags, CompareTheComponentWithTheDrive)
{
    TestMirel builder;
    builder.component = GetParam().component;
    builder.revision = GetParam().device;
    EXPECT_EQ(le32(builder.build(Bytes()), 96), GetParam().flags);
}

// Digit versions compare as numbers, so 2 is older than 10 though it sorts after it as text;
// letter versions compare as text. Newer sets no flag, equal sets FlagSameVersion.
INSTANTIATE_TEST_SUITE_P(Versions, MirelFlags,
                         ::testing::Values(FlagCase{"NumericOlder", "2", "10", Mirel::FlagOlderComponent},
                                           FlagCase{"NumericNewer", "12", "9", 0},
                                           FlagCase{"TextOlder", "A5", "B1", Mirel::FlagOlderComponent},
                                           FlagCase{"TextNewer", "B1", "A5", 0},
                                           FlagCase{"Equal", "QXD3", "QXD3", Mirel::FlagSameVersion}),
                         [](const ::testing::TestParamInfo<FlagCase>& info)
                         { return std::string(info.param.name); });

TEST(MirelInstructions, ControllerRecordsCarryTheirCommandAndParameters)
{
    // Sleeping 10000 puts command 1 at byte 24 and 0x2710 little-endian at 25 and 26; byte 23
    // reads 3, then 1 once another command drops the parameter bytes.
    Mirel::CtrlSleepInstruction sleep(10000);
    const std::uint8_t* record = sleep.record();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record[0], 'C');
    EXPECT_EQ(record[23], 3);
    EXPECT_EQ(record[24], 1);
    EXPECT_EQ(record[25], 0x10);
    EXPECT_EQ(record[26], 0x27);
    // Another command drops the parameters.
    sleep.setCommand(Mirel::CtrlInstruction::BusDeviceReset);
    EXPECT_EQ(sleep.record()[23], 1);
    EXPECT_EQ(sleep.record()[25], 0);
    sleep.reset();
    EXPECT_EQ(sleep.record(), nullptr);
    EXPECT_EQ(sleep.recordSize(), 0u);

    // A default start-stop record holds 120 at byte 16, 500 little-endian (F4 01) at 18 and 19,
    // and 1 at 28.
    Mirel::StartStopUnitInstruction start;
    EXPECT_EQ(start.record()[16], 120);
    EXPECT_EQ(start.record()[18], 0xF4);
    EXPECT_EQ(start.record()[19], 0x01);
    EXPECT_EQ(start.record()[28], 0x01);
}

TEST(MirelDump, HexDumpRowsAndWidths)
{
    const Bytes bytes = pattern(44);
    const std::string dump = hexDump(bytes);
    // The header row labels the columns from 0F down to 00, so byte 0 of each row is rightmost; an
    // offset column and a text column follow.
    EXPECT_EQ(dump.substr(0, 55), "0F 0E 0D 0C 0B 0A 09 08 07 06 05 04 03 02 01 00 |    | ");
    EXPECT_NE(dump.find("\n-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | -- | ----------------\n"),
              std::string::npos);
    const std::string lastRow = dump.substr(dump.rfind('\n', dump.size() - 2) + 1);
    // 44 bytes leave the last row holding bytes 0x20 to 0x2B; its four missing high bytes show as
    // 12 blanks on the left, and its text column ends with four blanks.
    EXPECT_EQ(lastRow.substr(0, 12), std::string(12, ' '));
    EXPECT_NE(lastRow.find("| 20 | "), std::string::npos);
    EXPECT_EQ(lastRow.substr(lastRow.size() - 5), "    \n");

    // The offset column shrinks to one character when the only offset is 0, and the text column
    // keeps byte order with dots for unprintable bytes.
    const std::string one = hexDump(Bytes{0x41, 0x00, 0x7E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x42});
    EXPECT_NE(one.find("42 00 00 00 00 00 00 00 00 00 00 00 00 7E 00 41 | 0 | A.~............B\n"),
              std::string::npos);
    EXPECT_EQ(hexDump(Bytes()), "");
}

TEST(MirelDump, StatusRecordAndCutImage)
{
    TestMirel builder;
    const Bytes image = builder.build(pattern(100), 7, 32768);
    // Bytes 48 to 203 hold status and request without the header or any record, so the dump shows
    // N/A for the header and no instructions.
    const Bytes record(image.begin() + 48, image.begin() + 204);
    const std::string status = dumpMirelBuffer(record);
    EXPECT_EQ(status.rfind("Mirel Header:\nN/A\n\nMirel Status:\n", 0), 0u);
    EXPECT_NE(status.find("\nMirel Request:\n"), std::string::npos);
    EXPECT_EQ(status.find("Instructions"), std::string::npos);

    const std::string whole = dumpMirelBuffer(image);
    EXPECT_NE(whole.find("SCSI Instruction (1/2):\n"), std::string::npos);
    EXPECT_NE(whole.find("SCSI Instruction (2/2):\n"), std::string::npos);

    // Cutting 20 bytes into the second record drops it from the dump and ends the text with
    // <TRUNCATED>.
    const Bytes cut(image.begin(), image.begin() + 204 + 40 + 20);
    const std::string truncated = dumpMirelBuffer(cut);
    EXPECT_NE(truncated.find("SCSI Instruction (1/2):\n"), std::string::npos);
    EXPECT_EQ(truncated.find("(2/2)"), std::string::npos);
    EXPECT_EQ(truncated.substr(truncated.size() - 11), "<TRUNCATED>");
}

// The dump in pieces is the whole dump cut at every piece size.
TEST(MirelDump, PiecesMakeTheWholeDump)
{
    TestMirel builder;
    // 5000 bytes in 100-byte pieces give 50 write records, a dump long enough to split many ways.
    builder.build(pattern(5000), 7, 100);
    const std::string whole = builder.dump();
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{17}, std::size_t{2046}, whole.size(), whole.size() + 1})
    {
        std::vector<std::string> pieces;
        builder.dump(size, [&pieces](const std::string& piece) { pieces.push_back(piece); });
        // The count is the dump length over the size rounded up, so whole.size() and whole.size()
        // + 1 both give one piece; only the last piece may be shorter.
        ASSERT_EQ(pieces.size(), (whole.size() + size - 1) / size) << size;
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            EXPECT_EQ(pieces[i], whole.substr(i * size, size)) << size << " piece " << i;
        }
    }
}

} // namespace
