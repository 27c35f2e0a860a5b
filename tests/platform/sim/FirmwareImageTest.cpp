/*
 * Tests the simulated firmware image helpers. build puts a header before the payload, and verify
 * parses it back or names the first bad field. checksum and copyWithChecksum sum bytes, and
 * toSRecords and fromSRecords turn an image into S-record text and back. Images from build feed
 * the verify, damage and round-trip checks, so those all rest on build.
 */
#include "platform/sim/FirmwareImage.h"
#include "platform/StorageIoRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

namespace Image = Platform::Sim::FirmwareImage;
using Bytes = std::vector<std::uint8_t>;

// Fills a repeatable pattern, i * 7 + 3 kept to its low byte: 3, 10, 17 and so on, and at i = 37,
// 262 becomes 6.
Bytes payload(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return bytes;
}

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

TEST(SimFirmwareImage, BuiltImageReadsBackWithItsProductAndRevision)
{
    const Bytes body = payload(1000);
    const Bytes image = Image::build("DE-12 SEP", "1.52", body);
    // The image is the header followed by the unchanged payload, so its size here is HeaderSize +
    // 1000.
    ASSERT_EQ(image.size(), Image::HeaderSize + body.size());
    const Image::HeaderCheck check = Image::verify(image);
    ASSERT_TRUE(check.header);
    EXPECT_EQ(check.header->productId, "DE-12 SEP");
    EXPECT_EQ(check.header->revision, "1.52");
    EXPECT_EQ(check.header->imageLength(), image.size());
    EXPECT_TRUE(std::equal(body.begin(), body.end(), image.begin() + Image::HeaderSize));

    // build refuses an empty product, a five-character revision where four characters pass, and a
    // 21-character product where 9 characters pass.
    EXPECT_THROW(Image::build("", "1.52", body), std::invalid_argument);
    EXPECT_THROW(Image::build("DE-12 SEP", "1.520", body), std::invalid_argument);
    EXPECT_THROW(Image::build("A PRODUCT ID TOO LONG", "1.52", body), std::invalid_argument);
}

TEST(SimFirmwareImage, ChecksumIsTheByteSumAndAddsUpOverParts)
{
    // All 0xFF: the most any partial sum can hold.
    const Bytes full(70000, 0xFF);
    const Bytes pattern = payload(70000);
    for (const Bytes* bytes : {&full, &pattern})
    {
        // Lengths sit just below, at and above 8, 16 and 2048, plus 0, 1, 4103 and the full 70000.
        for (std::size_t length : {0, 1, 7, 8, 15, 16, 17, 2047, 2048, 2049, 4103, 70000})
        {
            SCOPED_TRACE(length);
            const std::span<const std::uint8_t> part = std::span<const std::uint8_t>(*bytes).first(length);
            // The expected value is a plain uint32 total; for 70000 bytes of 0xFF it is 17850000,
            // well within range.
            std::uint32_t sum = 0;
            for (std::uint8_t b : part)
            {
                sum += b;
            }
            EXPECT_EQ(Image::checksum(part), sum);
            // The first third and the rest must add up to the same total; for 70000 the cut falls
            // at 23333.
            const std::size_t cut = length / 3;
            EXPECT_EQ(Image::checksum(part.first(cut)) + Image::checksum(part.subspan(cut)), sum);
            // One spare byte of 0xA5 past the copied length shows any write beyond it.
            Bytes copy(length + 1, 0xA5);
            EXPECT_EQ(Image::copyWithChecksum(part, copy), sum);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), copy.begin()));
            EXPECT_EQ(copy.back(), 0xA5); // nothing written past the copy
        }
    }
    Bytes shorter(10);
    // Eleven bytes do not fit a 10-byte destination, so copyWithChecksum throws.
    EXPECT_THROW(Image::copyWithChecksum(std::span<const std::uint8_t>(pattern).first(11), shorter),
                 std::invalid_argument);
}

TEST(SimFirmwareImage, DamagedImageNamesTheFirstBadField)
{
    struct Case
    {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        std::uint32_t badField;
    };
    // Each row overwrites one byte of a fresh image. A changed payload byte is reported as
    // PayloadChecksum, because the stored checksum no longer matches.
    const Case cases[] = {
        {"magic", 3, 'x', Image::Field::Magic},
        {"format version", 8, 2, Image::Field::FormatVersion},
        {"header size", 10, 32, Image::Field::HeaderSize},
        {"payload length", 12, 0x10, Image::Field::PayloadLength},
        {"checksum", 16, 0x55, Image::Field::PayloadChecksum},
        {"payload byte", Image::HeaderSize + 5, 0xEE, Image::Field::PayloadChecksum},
        {"product id not printable", 20, 0x07, Image::Field::ProductId},
        {"revision blank", 36, ' ', Image::Field::Revision},
    };
    for (const Case& c : cases)
    {
        Bytes image = Image::build("DE-12 SEP", "1", payload(100));
        image[c.offset] = c.value;
        const Image::HeaderCheck check = Image::verify(image);
        EXPECT_FALSE(check.header) << c.what;
        EXPECT_EQ(check.badField, c.badField) << c.what;
    }
    const Bytes image = Image::build("DE-12 SEP", "1.52", payload(100));
    // Dropping the last byte makes the length disagree with the header; a 40-byte prefix already
    // fails at the magic.
    EXPECT_EQ(Image::verify(Bytes(image.begin(), image.end() - 1)).badField, Image::Field::PayloadLength);
    EXPECT_EQ(Image::verify(Bytes(image.begin(), image.begin() + 40)).badField, Image::Field::Magic);
}

TEST(SimFirmwareImage, SRecordTextCarriesTheImageAndEndsWithItsEndRecord)
{
    const Bytes image = Image::build("DE-24 SEP", "2.12", payload(1000));
    const std::string text = Image::toSRecords(image);
    EXPECT_EQ(text.substr(0, 2), "S0");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // 34 data records of at most 32 bytes between the header and end records.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 34 + 1);

    const Bytes bytes = textBytes(text);
    EXPECT_TRUE(Image::looksLikeSRecords(bytes));
    EXPECT_TRUE(Image::hasSRecordEnd(bytes));
    // The raw binary image is not taken for S-record text.
    EXPECT_FALSE(Image::looksLikeSRecords(image));
    const Image::SRecordDecode decoded = Image::fromSRecords(bytes);
    ASSERT_TRUE(decoded.bytes);
    // Decoding returns the image byte for byte.
    EXPECT_EQ(*decoded.bytes, image);
}

TEST(SimFirmwareImage, MalformedSRecordNamesItsOffset)
{
    const std::string good = Image::toSRecords(Image::build("DE-24 SEP", "2.12", payload(64)));
    // The offset where the second record starts, just past the first CRLF.
    const std::size_t second = good.find("\r\n") + 2;
    struct Case
    {
        const char* what;
        std::string text;
        std::size_t badOffset;
    };
    std::string badChecksum = good;
    // Flips the low bit of the last character before the second record's CRLF, which is that
    // record's final checksum digit.
    badChecksum[good.find("\r\n", second) - 1] ^= 1;
    std::string badHex = good;
    // Character 6 of the second record becomes 'G', which is not a hexadecimal digit.
    badHex[second + 6] = 'G';
    // Without the end record, the offset reported is where S7 stood, which is the end of the
    // shortened text. An inserted X1 line is reported at its own start.
    const Case cases[] = {
        {"checksum", badChecksum, second},
        {"hexadecimal", badHex, second},
        {"no end record", good.substr(0, good.rfind("S7")), good.rfind("S7")},
        {"not a record", good.substr(0, second) + "X1\r\n" + good.substr(second), second},
    };
    for (const Case& c : cases)
    {
        const Image::SRecordDecode decoded = Image::fromSRecords(textBytes(c.text));
        EXPECT_FALSE(decoded.bytes) << c.what;
        EXPECT_EQ(decoded.badOffset, c.badOffset) << c.what;
    }
}

} // namespace
