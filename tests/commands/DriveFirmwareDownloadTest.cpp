/*
 * Runs the two firmware download commands against a FakeScsiDevice, which records each CDB and
 * data-out buffer it receives and can be told in advance how to answer. FlashPhysicalDriveFirmware
 * sends 10-byte CDBs shaped like writeBufferCdb. FlashATAPhysicalDriveFirmware sends 16-byte CDBs
 * that count in 512-byte blocks. Depending on the mode, each sends the image whole or in pieces of
 * the given size. The tests check the split, the bytes each piece carries, that a refused piece
 * stops the sequence, and that bad arguments fail before anything is sent.
 */
#include "FakeScsiDevice.h"
#include "commands/DownloadArgumentStatus.h"
#include "commands/FlashATAPhysicalDriveFirmware.h"
#include "commands/FlashPhysicalDriveFirmware.h"
#include "core/vocabulary/StatusValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using CommandsTest::FakeScsiDevice;
using Bytes = std::vector<std::uint8_t>;

Bytes image(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
    {
        // The repeating pattern wraps modulo 256, so a piece taken from the wrong offset compares
        // unequal.
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    return bytes;
}

Bytes part(const Bytes& bytes, std::size_t offset, std::size_t length)
{
    // The caller keeps offset + length within bytes.size().
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

Bytes writeBufferCdb(std::uint8_t mode, std::uint32_t offset, std::uint32_t length)
{
    // Offset and length take three bytes each, most significant first. For example, offset 1024 =
    // 0x000400 gives 0x00, 0x04, 0x00. Values above 0xFFFFFF lose their high bits.
    return Bytes{0x3B,
                 mode,
                 0x01,
                 static_cast<std::uint8_t>(offset >> 16),
                 static_cast<std::uint8_t>(offset >> 8),
                 static_cast<std::uint8_t>(offset),
                 static_cast<std::uint8_t>(length >> 16),
                 static_cast<std::uint8_t>(length >> 8),
                 static_cast<std::uint8_t>(length),
                 0};
}

TEST(DriveFirmwareDownload, ScsiDriveTakesOneCommandOrPiecesByMode)
{
    const Bytes data = image(1300);
    struct Case
    {
        std::uint32_t mode;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pieces; // offset, length
    };
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> whole{{0, 1300}};
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> inPieces{{0, 512}, {512, 512}, {1024, 276}};
    // Modes 0x04, 0x05 and 0x0F send all 1300 bytes in one command. Modes 0x01, 0x06, 0x07 and
    // 0x0E split them at 512 into 512 + 512 + 276 bytes, at offsets 0, 512 and 1024.
    const Case cases[] = {{0x04, whole},    {0x05, whole},    {0x0F, whole},   {0x01, inPieces},
                          {0x06, inPieces}, {0x07, inPieces}, {0x0E, inPieces}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        FakeScsiDevice device;
        FlashPhysicalDriveFirmware command(c.mode, data, 512, 0x01);
        EXPECT_TRUE(command.execute(device));
        ASSERT_EQ(device.m_sent.size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
        {
            const auto [offset, length] = c.pieces[i];
            EXPECT_EQ(device.m_sent[i].cdb,
                      writeBufferCdb(static_cast<std::uint8_t>(c.mode), offset, length));
            EXPECT_EQ(device.m_sent[i].dataOut, part(data, offset, length));
        }
    }
}

TEST(DriveFirmwareDownload, AtaDriveCountsLengthsAndOffsetsInBlocks)
{
    struct Piece
    {
        std::uint32_t offset;
        std::uint32_t length;
        Bytes cdb;
    };
    struct Case
    {
        const char* what;
        std::uint32_t mode;
        std::size_t size;
        std::uint32_t pieceSize;
        std::vector<Piece> pieces;
    };
    // In the 16-byte CDBs, byte 4 holds the mode, bytes 6 and 8 hold the block count low and high,
    // and bytes 10 and 12 hold the block offset low and high. For example, the last case's second
    // piece of 44 blocks gives 0x2C at 6, and its offset of 256 blocks gives 0x00 at 10 and 0x01
    // at 12. Mode 0x07 sends one command even though its 1536-byte image is larger than the
    // 1024-byte piece size.
    const Case cases[] = {
        {"one command",
         0x07,
         1536,
         1024,
         {{0, 1536, {0x85, 0x0A, 0x06, 0, 0x07, 0, 0x03, 0, 0x00, 0, 0x00, 0, 0x00, 0, 0x92, 0}}}},
        {"two pieces",
         0x0E,
         1536,
         1024,
         {{0, 1024, {0x85, 0x0A, 0x06, 0, 0x0E, 0, 0x02, 0, 0x00, 0, 0x00, 0, 0x00, 0, 0x92, 0}},
          {1024, 512, {0x85, 0x0A, 0x06, 0, 0x0E, 0, 0x01, 0, 0x00, 0, 0x02, 0, 0x00, 0, 0x92, 0}}}},
        {"block counts above one byte",
         0x03,
         300 * 512,
         256 * 512,
         {{0, 256 * 512, {0x85, 0x0A, 0x06, 0, 0x03, 0, 0x00, 0, 0x01, 0, 0x00, 0, 0x00, 0, 0x92, 0}},
          {256 * 512,
           44 * 512,
           {0x85, 0x0A, 0x06, 0, 0x03, 0, 0x2C, 0, 0x00, 0, 0x00, 0, 0x01, 0, 0x92, 0}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes data = image(c.size);
        FakeScsiDevice device;
        FlashATAPhysicalDriveFirmware command(c.mode, data, c.pieceSize);
        EXPECT_TRUE(command.execute(device));
        ASSERT_EQ(device.m_sent.size(), c.pieces.size());
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
        {
            EXPECT_EQ(device.m_sent[i].cdb, c.pieces[i].cdb) << i;
            EXPECT_EQ(device.m_sent[i].dataOut, part(data, c.pieces[i].offset, c.pieces[i].length)) << i;
        }
    }
}

TEST(DriveFirmwareDownload, RefusedPieceEndsTheDownload)
{
    const Bytes data = image(2048);
    // This is fixed-format sense data with sense key 0x05 at byte 2 and additional sense code 0x24
    // at byte 12, the value asc() reports back.
    const Bytes illegalRequest{0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x24, 0, 0, 0, 0, 0};
    {
        FakeScsiDevice device;
        device.answer({});
        device.answerCheckCondition(illegalRequest);
        FlashPhysicalDriveFirmware command(0x07, data, 512, 0);
        EXPECT_FALSE(command.execute(device));
        // The first piece is accepted and the second refused, so the third and fourth 512-byte
        // pieces of the 2048-byte image never go out.
        EXPECT_EQ(device.m_sent.size(), 2u);
        EXPECT_EQ(command.asc(), 0x24);
    }
    {
        FakeScsiDevice device;
        device.answerCheckCondition(illegalRequest);
        FlashATAPhysicalDriveFirmware command(0x0E, data, 512);
        EXPECT_FALSE(command.execute(device));
        EXPECT_EQ(device.m_sent.size(), 1u);
        // The ATA command's first piece is refused, so only one command is sent, and scsiStatus()
        // holds the check condition status 0x02.
        EXPECT_EQ(command.scsiStatus(), 0x02);
        EXPECT_EQ(command.asc(), 0x24);
    }
}

TEST(DriveFirmwareDownload, ArgumentsAreRefusedBeforeAnythingIsSent)
{
    // The tables are the process's: the refusal's text leaves with the test.
    struct LeaveTableAsFound
    {
        // The destructor runs at scope exit whatever the test's outcome.
        ~LeaveTableAsFound() { SCSIStatus::removeLowLevelStatusText(DownloadArgumentInvalid); }
    } leaveTableAsFound;
    const Bytes data = image(2048);
    // 16u << 20 is 16 MiB, one more byte than the 0xFFFFFF a three-byte length field holds.
    const Bytes beyondScsiFields(16u << 20, 0);
    // This image is 65537 blocks, too many for a 16-bit block count. With 1 << 20-byte pieces of
    // 2048 blocks, the 33rd piece starts at block 65536, past a 16-bit offset.
    const Bytes beyondAtaFields((0xFFFFu + 1) * 512 + 512, 0);
    struct Case
    {
        const char* what;
        bool ata;
        std::uint32_t mode;
        // The images are held by reference; each is declared above the array and outlives it.
        const Bytes& image;
        std::uint32_t pieceSize;
    };
    const Bytes empty;
    const Bytes partBlock = image(1000);
    const Case cases[] = {
        {"SCSI, unknown mode", false, 0x02, data, 512},
        {"SCSI, empty image", false, 0x07, empty, 512},
        {"SCSI, piece size 0", false, 0x0E, data, 0},
        {"SCSI, 16 MiB", false, 0x05, beyondScsiFields, 512},
        {"ATA, unknown mode", true, 0x02, data, 512},
        {"ATA, empty image", true, 0x0E, empty, 512},
        {"ATA, piece size 0", true, 0x03, data, 0},
        {"ATA, piece size not whole blocks", true, 0x0E, data, 1000},
        {"ATA, image not whole blocks", true, 0x07, partBlock, 512},
        {"ATA, offsets beyond the block fields", true, 0x0E, beyondAtaFields, 1 << 20},
        {"ATA, length beyond the block fields", true, 0x07, beyondAtaFields, 512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeScsiDevice device;
        bool ok = true;
        std::string text;
        std::uint32_t lowLevel = 0;
        if (c.ata)
        {
            FlashATAPhysicalDriveFirmware command(c.mode, c.image, c.pieceSize);
            ok = command.execute(device);
            text = command.statusText();
            lowLevel = command.lowLevelStatus();
        }
        else
        {
            FlashPhysicalDriveFirmware command(c.mode, c.image, c.pieceSize, 0);
            ok = command.execute(device);
            text = command.statusText();
            lowLevel = command.lowLevelStatus();
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(lowLevel, DownloadArgumentInvalid);
        EXPECT_EQ(text, ATTR_VALUE_STATUS_ARGUMENT_INVALID);
        // Every refusal comes before any command, so the fake records nothing, and each case
        // reports the same low-level code and status text.
        EXPECT_TRUE(device.m_sent.empty());
    }
}

} // namespace
