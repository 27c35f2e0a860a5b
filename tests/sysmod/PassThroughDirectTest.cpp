/*
 * Tests how SCSI, ATA and NVMe pass-through records and the bus rescan are built and sent through
 * the fake. Each case installs its own FakeDriverScope, so the first recorded control is the one
 * under test. Captured request buffers are compared with golden layouts. Scripted replies check
 * how status, sense, returned registers and the data area flow back to the caller.
 */
#include "sysmod/PassThroughDirect.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/BusRescan.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/GoldenBytes.h"
#include "sysmod/LogCapture.h"
#include "sysmod/NvmeMiniport.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;

// This six-byte CDB is the command in every SCSI test in this file, and it appears at offset 36 of
// the record.
const Bytes Inquiry{0x12, 0x00, 0x00, 0x00, 0x24, 0x00};

// The outputs start at 0xEE so a test can tell whether the send wrote them.
struct SptdOutputs
{
    std::uint32_t senseLength = 0;
    std::uint8_t scsiStatus = 0xEE;
    std::uint32_t error = 0xEE;
};

bool sendSptd(const DeviceNode& node, std::uint32_t kind, std::span<std::uint8_t> data, std::uint32_t timeout,
              std::span<std::uint8_t> sense, SptdOutputs& out)
{
    // The sense length goes in as the caller's capacity, and the send rewrites it.
    out.senseLength = static_cast<std::uint32_t>(sense.size());
    // Path 1, target 2 and lun 3 are what appear at record bytes 3 to 5 in the layout test.
    return sendScsiPassThroughDirect(node, 1, 2, 3, kind, Inquiry, data, timeout, sense, out.senseLength,
                                     out.scsiStatus, out.error);
}

TEST(ScsiPassThroughDirect, RecordLayoutWithTheDataBesideIt)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\.\\PhysicalDrive0", false);
    std::array<std::uint8_t, 36> data{};
    SptdOutputs out;
    EXPECT_TRUE(sendSptd(node, TransferKind::DataIn, data, 0, {}, out));
    const auto& call = scope.driver().m_calls.at(0);
    // This is the code that ProtocolRoutingTest names ScsiDirect.
    EXPECT_EQ(call.controlCode, 0x4D014u);
    // The 36 data bytes travel in the separate data span, not inside the 88-byte record.
    EXPECT_EQ(call.data.size(), 36u);
    // The record is 88 bytes: sense goes at 56 (see the next tests), the data length 36 is at 12,
    // the timeout at 16, and byte 8 is the data-in value checked by DataInByKind.
    EXPECT_TRUE(matchesGolden(call.buffer, 88,
                              {{0, le16(56)},
                               {3, {1, 2, 3, 6, 32, 1}},
                               {12, le32(36)},
                               {16, le32(1)}, // timeout 0 is sent as 1
                               {32, le32(56)},
                               {36, Inquiry}}));
}

TEST(ScsiPassThroughDirect, DataInByKind)
{
    // DataIn gives 1; DataOut and DataBoth give 0; NoData and the unknown kind 9 give 2.
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {{TransferKind::DataIn, 1},
                                                            {TransferKind::DataOut, 0},
                                                            {TransferKind::DataBoth, 0},
                                                            {TransferKind::NoData, 2},
                                                            {9, 2}};
    for (const auto& [kind, dataIn] : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\.\\PhysicalDrive0", false);
        SptdOutputs out;
        // The result is ignored because only the record layout is checked.
        sendSptd(node, kind, {}, 30, {}, out);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        EXPECT_EQ(buffer[8], dataIn) << "kind " << kind;
        // A timeout of 30 goes through unchanged, unlike 0, which is sent as 1.
        EXPECT_EQ(Platform::StorageIo::readLe32(buffer, 16), 30u);
    }
}

TEST(ScsiPassThroughDirect, SenseLongerThanThirtyTwoIsZeroedAndClamped)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\.\\PhysicalDrive0", false);
    // The reply sets the status byte at offset 2 and fills the 32 sense bytes at 56 to 87. It
    // reports all 88 bytes returned.
    scope.driver().reply(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[2] = 0x02;
            for (int i = 0; i < 32; ++i)
            {
                b[56 + i] = static_cast<std::uint8_t>(0x70 + i);
            }
            return Platform::IoControlResult{true, 88, 0};
        });
    // Filling with 0xEE makes both the copied part and the zeroed rest visible.
    std::array<std::uint8_t, 64> sense;
    sense.fill(0xEE);
    SptdOutputs out;
    // A nonzero SCSI status fails the send even though the control itself succeeded.
    EXPECT_FALSE(sendSptd(node, TransferKind::DataIn, {}, 1, sense, out)) << "CHECK CONDITION";
    EXPECT_EQ(out.scsiStatus, 0x02);
    // The length is clamped to the 32 bytes of sense room in the record, not to the caller's 64.
    EXPECT_EQ(out.senseLength, 32u);
    EXPECT_EQ(sense[0], 0x70);
    EXPECT_EQ(sense[31], 0x70 + 31);
    EXPECT_EQ(Bytes(sense.begin() + 32, sense.end()), Bytes(32, 0))
        << "the rest of the caller's buffer is zeroed";
}

TEST(ScsiPassThroughDirect, NoSenseCopiedWhenOnlyTheRecordCameBack)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\.\\PhysicalDrive0", false);
    // Only 56 bytes come back, so the sense byte the reply wrote at 56 lies outside what was
    // returned.
    scope.driver().reply(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[56] = 0x70;
            return Platform::IoControlResult{true, 56, 0};
        });
    std::array<std::uint8_t, 18> sense;
    sense.fill(0xEE);
    SptdOutputs out;
    EXPECT_TRUE(sendSptd(node, TransferKind::DataIn, {}, 1, sense, out));
    // Sense is neither copied nor zeroed, and the caller's length of 18 stays as it was.
    EXPECT_EQ(sense[0], 0xEE);
    EXPECT_EQ(out.senseLength, 18u);
}

TEST(ScsiPassThroughDirect, FailedControlIsLogged)
{
    FakeDriverScope scope;
    // The capture starts before the send so the failure's log line is collected.
    LogCapture log(0x20);
    DeviceNode node = openNodeByName("\\\\.\\PhysicalDrive0", false);
    scope.driver().replyError(Platform::SystemError::InvalidParameter);
    SptdOutputs out;
    EXPECT_FALSE(sendSptd(node, TransferKind::DataIn, {}, 1, {}, out));
    EXPECT_EQ(out.error, Platform::SystemError::InvalidParameter);
    EXPECT_EQ(out.scsiStatus, 0) << "the status is always written";
    // The logged line carries the error code in exactly this padded format.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Error Code: 0x  57"});
}

TEST(AtaPassThroughDirect, RecordLayoutFlagsAndReturnedRegisters)
{
    const std::array<std::uint8_t, 8> previous{1, 2, 3, 4, 5, 6, 7, 0};
    const std::array<std::uint8_t, 8> current{0x11, 0x22, 0x33, 0x44, 0x55, 0xE0, 0xEC, 0};
    // The flags are 0x09, plus 0x02 for DataIn or 0x04 for DataOut and DataBoth.
    const std::pair<std::uint32_t, std::uint16_t> cases[] = {{TransferKind::DataIn, 0x0B},
                                                             {TransferKind::DataOut, 0x0D},
                                                             {TransferKind::DataBoth, 0x0D},
                                                             {TransferKind::NoData, 0x09}};
    for (const auto& [kind, flags] : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\.\\PhysicalDrive1", false);
        std::array<std::uint8_t, 512> data{};
        std::array<std::uint8_t, 4> returned{};
        std::uint32_t error = 0;
        // The reply overwrites the first byte of the current register block at offset 40.
        scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[40] = 0x50; });
        // The timeout is 0 here, which becomes 1 at offset 12 of the record.
        EXPECT_TRUE(sendAtaPassThroughDirect(node, kind, previous, current, data, 0, returned, error));
        const auto& call = scope.driver().m_calls.at(0);
        EXPECT_EQ(call.controlCode, 0x4D030u);
        EXPECT_EQ(call.data.size(), 512u);
        // The record is 48 bytes and states the 512-byte data length at offset 8; the data itself
        // goes in the separate span.
        EXPECT_TRUE(matchesGolden(call.buffer, 48,
                                  {{0, le16(48)},
                                   {2, le16(flags)},
                                   {8, le32(512)},
                                   {12, le32(1)},
                                   {32, Bytes(previous.begin(), previous.end())},
                                   {40, Bytes(current.begin(), current.end())}}))
            << "kind " << kind;
        // The returned registers are copied from offset 40 after the reply: 0x50 from the driver,
        // then the bytes as sent. Only 4 bytes are copied because that is the size of returned.
        EXPECT_EQ(returned, (std::array<std::uint8_t, 4>{0x50, 0x22, 0x33, 0x44}))
            << "at most the buffer's size";
    }
}

class NvmePassThrough : public ::testing::Test
{
protected:
    std::array<std::uint8_t, 64> m_command{0x06, 0, 0, 0, 0x01}; // IDENTIFY
    FakeDriverScope m_scope;
    // Members are initialised in declaration order, so m_scope installs the fake before this node
    // is opened.
    DeviceNode m_node = openNodeByName("\\\\?\\nvme", false);
    std::uint32_t m_error = 0;
};

TEST_F(NvmePassThrough, ReadRequestFillsTheDataAreaWithFiller)
{
    std::array<std::uint8_t, 16> data{};
    sendNvmeMiniport(m_node, TransferKind::DataIn, m_command, 0, data, 0, m_error);
    // Everything is sized from the 16 data bytes: the total is 169, offset 24 holds 169 - 28 =
    // 141, and offset 148 holds 169. A read fills the data area at 152 with 0x55 filler; byte 168
    // stays zero.
    EXPECT_TRUE(matchesGolden(m_scope.driver().m_calls.at(0).buffer, 153 + 16,
                              {{0, le32(28)},
                               {4, ascii("NvmeMini")},
                               {12, le32(1)},
                               {16, le32(0xE0002000)},
                               {24, le32(153 + 16 - 28)},
                               {52, Bytes(m_command.begin(), m_command.end())},
                               {132, le32(2)},
                               {148, le32(153 + 16)},
                               {152, repeat(16, 0x55)}}));
}

TEST_F(NvmePassThrough, DirectionAndLengthsByKind)
{
    struct Case
    {
        std::uint32_t kind;
        std::uint32_t direction;
        std::uint32_t dataLength;
        bool wholeBufferReturned;
        bool copiedIn;
    };
    // DataOut gives direction 1 with 4 data bytes copied in. DataBoth gives 3 and also reports the
    // whole buffer size at 148. NoData gives 0 with no length and no copy.
    const Case cases[] = {
        {TransferKind::DataOut, 1, 4, false, true},
        {TransferKind::DataBoth, 3, 4, true, true},
        {TransferKind::NoData, 0, 0, true, false},
    };
    for (const auto& c : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\nvme", false);
        Bytes data{1, 2, 3, 4};
        // The 7 passed here lands at offset 136, and the timeout 30 at offset 12.
        sendNvmeMiniport(node, c.kind, m_command, 7, data, 30, m_error);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        using Platform::StorageIo::readLe32;
        EXPECT_EQ(readLe32(buffer, 12), 30u);
        EXPECT_EQ(readLe32(buffer, 132), c.direction) << "kind " << c.kind;
        EXPECT_EQ(readLe32(buffer, 136), 7u);
        EXPECT_EQ(readLe32(buffer, 140), c.dataLength) << "kind " << c.kind;
        EXPECT_EQ(readLe32(buffer, 148), c.wholeBufferReturned ? buffer.size() : 0u) << "kind " << c.kind;
        // For kinds that send data, the caller's bytes are copied into the area at 152; otherwise
        // it stays zero.
        EXPECT_EQ(Bytes(buffer.begin() + 152, buffer.begin() + 156), c.copiedIn ? data : Bytes(4, 0));
    }
}

TEST_F(NvmePassThrough, FailedCommandNeverHandsBackTheFiller)
{
    std::array<std::uint8_t, 8> data{};
    // The driver refuses the request but leaves the filler in place.
    m_scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[20] = 1; });
    EXPECT_FALSE(sendNvmeMiniport(m_node, TransferKind::DataIn, m_command, 0, data, 0, m_error));
    // The filler never reaches the caller when the command fails.
    EXPECT_EQ(data, (std::array<std::uint8_t, 8>{}));

    // The device completes with an error status (status code 0x02, phase tag set).
    m_scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[130] = 0x05; });
    EXPECT_FALSE(sendNvmeMiniport(m_node, TransferKind::DataIn, m_command, 0, data, 0, m_error));
    EXPECT_EQ(data, (std::array<std::uint8_t, 8>{}));

    // Success with only the phase tag set.
    m_scope.driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[130] = 0x01;
            b[152] = 0x31;
        });
    EXPECT_TRUE(sendNvmeMiniport(m_node, TransferKind::DataIn, m_command, 0, data, 0, m_error));
    // On success the whole area is copied back: 0x31 written by the device, then 0x55 filler where
    // nothing was written.
    EXPECT_EQ(data[0], 0x31);
    EXPECT_EQ(data[1], 0x55);
}

TEST(BusRescan, SendsTheRescanWithoutBuffersAndLogsIt)
{
    FakeDriverScope scope;
    LogCapture log(0x1000);
    DeviceNode node = openNodeByName("\\\\?\\raid", false);
    // The driver refuses the rescan, and its error comes back through error.
    scope.driver().replyError(Platform::SystemError::NotSupported);
    std::uint32_t error = 0;
    EXPECT_FALSE(sendRescanBusControl(node, error));
    EXPECT_EQ(error, Platform::SystemError::NotSupported);
    const auto& call = scope.driver().m_calls.at(0);
    EXPECT_EQ(call.controlCode, 0x4101Cu);
    EXPECT_TRUE(call.buffer.empty());
    // The send is logged even though the control failed.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Sent IOCTL_SCSI_RESCAN_BUS to controller"});
}

} // namespace
