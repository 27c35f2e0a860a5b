/*
 * Tests sendCissPassThrough against a fake storage driver that records each control call and can
 * answer into the request buffer. Each test sends one 10-byte CDB to a fixed 8-byte LUN and checks
 * the recorded buffer at fixed offsets, or which outputs the answered buffer reached. Every buffer
 * is a 148-byte header followed by a data area. The reply tests write status, sense and data at
 * header offsets, and the failure tests check that refused or failed sends leave the sentinel
 * outputs as they were.
 */
#include "sysmod/CissPassThrough.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/GoldenBytes.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;

constexpr std::uint32_t Miniport = 0x4D008;
const std::array<std::uint8_t, 8> Lun{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
const Bytes Cdb{0x26, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x02, 0x00, 0x00};

class CissPassThrough : public ::testing::Test
{
protected:
    FakeStorageDriver& driver() { return m_scope.driver(); }

    // Wraps the fixture's node, LUN, CDB and output members, so each test passes only the transfer
    // kind, data and optional sense span.
    bool send(std::uint32_t kind, std::span<std::uint8_t> data, std::span<std::uint8_t> sense = {})
    {
        return sendCissPassThrough(m_node, Lun, kind, Cdb, data, sense, m_scsiStatus, m_commandStatus,
                                   m_lowLevelError);
    }

    FakeDriverScope m_scope;
    // m_scope is declared before m_node, so the fake driver scope is constructed before the node
    // is opened and destroyed after it.
    DeviceNode m_node = openNodeByName("\\\\?\\raid", false);
    // Sentinel values, so a test can tell whether the send wrote an output at all.
    std::uint8_t m_scsiStatus = 0xEE;
    std::uint16_t m_commandStatus = 0xEEEE;
    std::uint32_t m_lowLevelError = 0xEE;
};

TEST_F(CissPassThrough, ReadRequestLayout)
{
    std::array<std::uint8_t, 512> data{};
    ASSERT_TRUE(send(TransferKind::DataIn, data));
    ASSERT_EQ(driver().m_calls.size(), 1u);
    const auto& call = driver().m_calls[0];
    EXPECT_EQ(call.controlCode, Miniport);
    EXPECT_TRUE(call.data.empty());
    // Worked for 512 data bytes: the buffer is 148 + 512 = 660 bytes, offset 24 holds the length
    // past the first 28 bytes (660 - 28 = 632), offset 38 holds the CDB length 10, and offset 56
    // holds direction 1 for DataIn.
    EXPECT_TRUE(matchesGolden(call.buffer, 148 + 512,
                              {{0, le32(28)},
                               {4, ascii("ZYRCISS")},
                               {12, le32(180)},
                               {16, le32(2)},
                               {24, le32(148 + 512 - 28)},
                               {28, Bytes(Lun.begin(), Lun.end())},
                               {36, le16(180)},
                               {38, {10}},
                               {40, Cdb},
                               {56, le32(1)}}));
}

TEST_F(CissPassThrough, DirectionAndDataAreaByTransferKind)
{
    struct Case
    {
        std::uint32_t kind;
        std::size_t dataLength;
        std::uint32_t direction;
        bool dataCopiedIn;
        std::size_t dataArea;
    };
    // Out-going kinds copy the caller's data into the area. DataIn, NoData and an unknown kind (7,
    // direction 0) leave it zeroed, and NoData still gets an 8-byte area.
    const Case cases[] = {
        {TransferKind::DataOut, 4, 2, true, 4}, {TransferKind::DataBoth, 4, 2, true, 4},
        {TransferKind::NoData, 0, 4, false, 8}, // a no-data request still carries 8 bytes
        {TransferKind::DataIn, 4, 1, false, 4}, {7, 4, 0, false, 4},
    };
    for (const auto& c : cases)
    {
        // Each case gets its own scope and node, so m_calls.at(0) is always this case's only call.
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\raid", false);
        Bytes data{0xAA, 0xBB, 0xCC, 0xDD};
        data.resize(c.dataLength);
        std::uint8_t status = 0;
        std::uint16_t commandStatus = 0;
        std::uint32_t error = 0;
        sendCissPassThrough(node, Lun, c.kind, Cdb, data, {}, status, commandStatus, error);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        ASSERT_EQ(buffer.size(), 148 + c.dataArea) << "kind " << c.kind;
        EXPECT_EQ(Platform::StorageIo::readLe32(buffer, 56), c.direction) << "kind " << c.kind;
        // 120 is the 148-byte header less the first 28 bytes; for NoData this gives 120 + 8 = 128.
        EXPECT_EQ(Platform::StorageIo::readLe32(buffer, 24), 120 + c.dataArea) << "kind " << c.kind;
        Bytes area(buffer.begin() + 148, buffer.end());
        EXPECT_EQ(area, c.dataCopiedIn ? data : Bytes(c.dataArea, 0)) << "kind " << c.kind;
    }
}

TEST_F(CissPassThrough, AKeptRecordSendsTheBytesOfAFreshOne)
{
    // A record kept between sends holds the last request and whatever the
    // driver answered into it; the next request must not carry any of it.
    struct Case
    {
        const char* what;
        std::uint32_t kind;
        std::size_t length;
    };
    const Case cases[] = {
        {"large read", TransferKind::DataIn, 600},
        {"smaller write", TransferKind::DataOut, 300},
        {"no data", TransferKind::NoData, 0},
        {"read smaller than the record", TransferKind::DataIn, 100},
        {"larger write", TransferKind::DataOut, 700},
        {"both ways", TransferKind::DataBoth, 64},
    };
    std::vector<std::uint8_t> kept;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\?\raid", false);
        // The driver answers into every byte of the record.
        const auto scribble = [](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
        { std::fill(buffer.begin(), buffer.end(), 0xEE); };
        // One queued reply for each of the two sends below, so both records come back filled with
        // 0xEE.
        scope.driver().replyOk(scribble);
        scope.driver().replyOk(scribble);
        Bytes data(c.length);
        for (std::size_t i = 0; i < data.size(); ++i)
        {
            data[i] = static_cast<std::uint8_t>(i + 1);
        }
        std::uint8_t status = 0;
        std::uint16_t commandStatus = 0;
        std::uint32_t error = 0;
        // The first send reuses `kept` across cases and the second builds a fresh record; equal
        // buffers show nothing from an earlier case leaks into the request.
        sendCissPassThrough(node, Lun, c.kind, Cdb, data, {}, status, commandStatus, error, kept);
        sendCissPassThrough(node, Lun, c.kind, Cdb, data, {}, status, commandStatus, error);
        ASSERT_EQ(scope.driver().m_calls.size(), 2u);
        EXPECT_EQ(scope.driver().m_calls[0].buffer, scope.driver().m_calls[1].buffer);
    }
}

TEST_F(CissPassThrough, ReturnCodeZeroBringsBackDataStatusesAndAtMostFortySenseBytes)
{
    driver().replyOk(
        [](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
        {
            // Offset 76 is the SCSI status, offsets 78–79 a little-endian command status (0x1234),
            // offsets 92–131 forty sense bytes, and offset 148 the first data byte.
            buffer[76] = 0x02;
            buffer[78] = 0x34;
            buffer[79] = 0x12;
            for (std::size_t i = 0; i < 40; ++i)
            {
                buffer[92 + i] = static_cast<std::uint8_t>(0x80 + i);
            }
            buffer[148] = 0x5A;
        });
    std::array<std::uint8_t, 16> data{};
    std::array<std::uint8_t, 64> sense;
    sense.fill(0xEE);
    EXPECT_TRUE(send(TransferKind::DataIn, data, sense));
    EXPECT_EQ(m_scsiStatus, 0x02);
    EXPECT_EQ(m_commandStatus, 0x1234);
    EXPECT_EQ(m_lowLevelError, 0u);
    EXPECT_EQ(data[0], 0x5A);
    EXPECT_EQ(sense[0], 0x80);
    EXPECT_EQ(sense[39], 0x80 + 39);
    EXPECT_EQ(sense[40], 0xEE) << "the sense area holds 40 bytes";
}

TEST_F(CissPassThrough, NonZeroReturnCodeFailsWithoutTouchingTheOutputs)
{
    driver().replyOk(
        [](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
        {
            // A non-zero value at offset 20 makes the send fail, and none of the reply fields are
            // then copied out.
            buffer[20] = 1;
            buffer[76] = 0x02;
            buffer[148] = 0x5A;
        });
    std::array<std::uint8_t, 16> data{};
    EXPECT_FALSE(send(TransferKind::DataIn, data));
    EXPECT_EQ(m_scsiStatus, 0xEE);
    EXPECT_EQ(m_commandStatus, 0xEEEE);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(m_lowLevelError, 0u);
}

TEST_F(CissPassThrough, FailedControlReportsTheSystemError)
{
    driver().replyError(Platform::SystemError::AccessDenied);
    std::array<std::uint8_t, 16> data{};
    EXPECT_FALSE(send(TransferKind::DataIn, data));
    EXPECT_EQ(m_lowLevelError, Platform::SystemError::AccessDenied);
}

TEST_F(CissPassThrough, RefusedWithoutIoOnAClosedNodeOrAnOversizedCdb)
{
    DeviceNode closed;
    // A closed node reports its own last error through m_lowLevelError without any driver call.
    closed.m_lastError = Platform::SystemError::FileNotFound;
    std::array<std::uint8_t, 16> data{};
    EXPECT_FALSE(sendCissPassThrough(closed, Lun, TransferKind::DataIn, Cdb, data, {}, m_scsiStatus,
                                     m_commandStatus, m_lowLevelError));
    EXPECT_EQ(m_lowLevelError, Platform::SystemError::FileNotFound);

    // 17 bytes is one more than the 16-byte CDB area between offsets 40 and 56, so the send
    // refuses before any I/O.
    Bytes longCdb(17, 0);
    EXPECT_FALSE(sendCissPassThrough(m_node, Lun, TransferKind::DataIn, longCdb, data, {}, m_scsiStatus,
                                     m_commandStatus, m_lowLevelError));
    EXPECT_TRUE(driver().m_calls.empty());
}

} // namespace
