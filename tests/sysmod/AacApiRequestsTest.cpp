/*
 * Checks the byte layout and reply handling of the AACAPI requests, using a fake storage driver
 * that records every buffer sent to it. Each test opens "\\?\archba" inside a FakeDriverScope and
 * sends one or more requests. It then compares a recorded buffer with golden bytes at given
 * offsets. Some tests also script replies with replyOk that write into the returned buffer, to see
 * how the outputs, status and copied data are read back. The tests cover the SCSI pass-through
 * block for each transfer kind, refusals made before any I/O, how the status bytes are judged,
 * adapter control, the adapter query and reading a SCSI address into a device record's fields.
 */
#include "sysmod/AacApiRequests.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/GoldenBytes.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;
using Platform::StorageIo::readLe32;

// A six-byte CDB whose byte 4 asks for 0x24 = 36 bytes, the size of the data arrays used with it.
const Bytes Inquiry{0x12, 0x00, 0x00, 0x00, 0x24, 0x00};

// Every output starts at 0xEE, so a test can tell a field the call wrote from one it left alone.
struct SrbOutputs
{
    std::uint32_t transferred = 0xEE;
    std::uint32_t senseLength = 0xEE;
    std::uint8_t scsiStatus = 0xEE;
    std::uint8_t srbStatus = 0xEE;
    std::uint32_t error = 0xEE;
};

// Sends the pass-through with the fixed arguments 0, 2 and 0 and routes every output into out. It
// returns the call's result.
bool sendSrb(const DeviceNode& node, std::uint32_t kind, std::span<const std::uint8_t> cdb,
             std::span<std::uint8_t> data, std::span<std::uint8_t> sense, SrbOutputs& out)
{
    return sendAacApiScsiPassThrough(node, 0, 2, 0, kind, cdb, data, out.transferred, sense, out.senseLength,
                                     out.scsiStatus, out.srbStatus, out.error);
}

TEST(AacApiScsiRequestBlock, InquiryLayout)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\archba", false);
    std::array<std::uint8_t, 36> data{};
    std::array<std::uint8_t, 32> sense{};
    SrbOutputs out;
    // Only the first recorded call is checked. The buffer is 152 + 36 = 188 bytes, and offset 24
    // holds 188 - 28 = 160, the total less the 28 held at offset 0. Bytes 38 and 39 hold the CDB
    // length 6 and the sense size 32, and the CDB itself sits at offset 100.
    sendSrb(node, TransferKind::DataIn, Inquiry, data, sense, out);
    // Sense area of 32 bytes from 116; data at (32 + 123) rounded down to 8 = 152.
    EXPECT_TRUE(matchesGolden(scope.driver().m_calls.at(0).buffer, 152 + 36,
                              {{0, le32(28)},
                               {4, ascii("AACAPI")},
                               {12, le32(180)},
                               {16, le32(0x42264)},
                               {24, le32(152 + 36 - 28)},
                               {28, le16(88)},
                               {34, {2}},
                               {38, {6, 32}},
                               {40, le32(0x40)},
                               {44, le32(36)},
                               {48, le32(60)},
                               {100, Inquiry}}));
}

TEST(AacApiScsiRequestBlock, FlagsDataOffsetAndDataByKind)
{
    struct Case
    {
        std::uint32_t kind;
        std::size_t senseSize;
        std::uint32_t flags;
        std::size_t dataOffset;
        bool copiedIn;
    };
    // The data offset is the sense size capped at 255, plus 123, rounded down to a multiple of 8.
    // Sense 0 gives 123, so 120. Sense 18 gives 141, so 136. Sense 300 is capped to 255, and 378
    // gives 376. The flags are 0x40 for data in, 0x80 for data out and 0xC0 for both; with no data
    // they are 0x20 only when there is no sense buffer.
    const Case cases[] = {
        {TransferKind::DataIn, 32, 0x40, 152, false},
        {TransferKind::DataOut, 32, 0x80, 152, true},
        {TransferKind::DataBoth, 32, 0xC0, 152, true},
        {TransferKind::NoData, 32, 0x00, 152, false},
        {TransferKind::NoData, 0, 0x20, 120, false},
        {TransferKind::DataIn, 18, 0x40, 136, false},
        // The sense length travels in one byte: a larger buffer offers 255.
        {TransferKind::DataIn, 300, 0x40, 376, false},
    };
    for (const auto& c : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\archba", false);
        Bytes data{9, 8, 7, 6};
        Bytes sense(c.senseSize, 0);
        SrbOutputs out;
        sendSrb(node, c.kind, Inquiry, data, sense, out);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        // The buffer ends right after the four data bytes, so its size is the data offset plus 4.
        ASSERT_EQ(buffer.size(), c.dataOffset + 4) << "kind " << c.kind << " sense " << c.senseSize;
        EXPECT_EQ(readLe32(buffer, 40), c.flags) << "kind " << c.kind << " sense " << c.senseSize;
        EXPECT_EQ(buffer[39], std::min<std::size_t>(c.senseSize, 255)) << "sense " << c.senseSize;
        // The caller's data is copied into the buffer only for the kinds that send data. Otherwise
        // the region stays zero.
        EXPECT_EQ(Bytes(buffer.begin() + static_cast<std::ptrdiff_t>(c.dataOffset), buffer.end()),
                  c.copiedIn ? data : Bytes(4, 0));
    }
}

TEST(AacApiScsiRequestBlock, RefusedWithoutIo)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\archba", false);
    std::array<std::uint8_t, 36> data{};
    SrbOutputs out;
    // A CDB of 17 bytes is refused, and so is a data kind with an empty data span. Neither reaches
    // the driver, as the empty call log below confirms.
    EXPECT_FALSE(sendSrb(node, TransferKind::DataIn, Bytes(17, 0), data, {}, out)) << "17-byte CDB";
    EXPECT_FALSE(sendSrb(node, TransferKind::DataIn, Inquiry, {}, {}, out)) << "data kind without data";
    EXPECT_TRUE(scope.driver().m_calls.empty());
    // With NoData, empty data and sense spans are accepted and one request is sent.
    sendSrb(node, TransferKind::NoData, Inquiry, {}, {}, out);
    EXPECT_EQ(scope.driver().m_calls.size(), 1u) << "no data needs no buffer";
}

TEST(AacApiScsiRequestBlock, SuccessMeansANonZeroSrbStatus)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\archba", false);
    std::array<std::uint8_t, 36> data{};
    // The sense array is not zero-initialised. Filling it with 0xEE means only the bytes the call
    // copies will change.
    std::array<std::uint8_t, 32> sense;
    sense.fill(0xEE);
    SrbOutputs out;
    EXPECT_FALSE(sendSrb(node, TransferKind::DataIn, Inquiry, data, sense, out)) << "status 0 is pending";
    // The array is refilled so the checks below see only what the second call copies.
    sense.fill(0xEE);
    // The reply writes the SRB status at 31, the SCSI status at 32, the delivered sense count at
    // 39 and the transferred count at 44-45 as 36 little-endian. It also puts the first sense byte
    // at 116 and the first data byte at 152, the offsets from InquiryLayout.
    scope.driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[31] = 0x01;
            b[32] = 0x02;
            b[39] = 18; // sense bytes delivered
            b[44] = 36;
            b[45] = 0;
            b[116] = 0x70;
            b[152] = 0x0D;
        });
    EXPECT_TRUE(sendSrb(node, TransferKind::DataIn, Inquiry, data, sense, out));
    EXPECT_EQ(out.srbStatus, 0x01);
    EXPECT_EQ(out.scsiStatus, 0x02);
    EXPECT_EQ(out.transferred, 36u);
    EXPECT_EQ(out.senseLength, 18u);
    EXPECT_EQ(sense[0], 0x70);
    // Only the 18 delivered sense bytes are copied, so index 18 keeps its marker even though the
    // array holds 32.
    EXPECT_EQ(sense[18], 0xEE);
    EXPECT_EQ(data[0], 0x0D);
}

// An SRB status that says no device took the request is a failed send with
// a low-level status, never a completion.
TEST(AacApiScsiRequestBlock, NoDeviceAtTheAddressFailsWithALowLevelStatus)
{
    struct Case
    {
        const char* what;
        std::uint8_t srbStatus;
        bool sent;
    };
    // The statuses 0x01 and 0x84 complete the request. The others fail, including 0x8A, which has
    // 0x80 set on top of 0x0A and still fails like 0x0A.
    const Case cases[] = {
        {"success", 0x01, true},
        {"error with sense", 0x84, true},
        {"invalid path", 0x05, false},
        {"no device", 0x08, false},
        {"selection timeout", 0x0A, false},
        {"selection timeout with sense flag", 0x8A, false},
        {"invalid LUN", 0x20, false},
        {"invalid target", 0x22, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\archba", false);
        std::array<std::uint8_t, 36> data{};
        std::array<std::uint8_t, 32> sense{};
        // Each reply sets only the SRB status byte, so every case differs from the others by that
        // byte alone.
        scope.driver().replyOk([&](std::span<std::uint8_t> b, std::span<std::uint8_t>)
                               { b[31] = c.srbStatus; });
        SrbOutputs out;
        EXPECT_EQ(sendSrb(node, TransferKind::DataIn, Inquiry, data, sense, out), c.sent);
        // out.error changes from its 0xEE start in both outcomes: it becomes 0 after a completion
        // and 1117 after a failed send.
        EXPECT_EQ(out.error, c.sent ? 0u : 1117u);
    }
}

TEST(AacApiAdapterControl, LayoutAndReturnCodeOne)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\archba", false);
    std::uint32_t error = 0;
    // The result depends on byte 20 of the returned buffer. With no scripted reply that byte stays
    // 0, so the call fails although the driver accepted it.
    EXPECT_FALSE(sendAacApiAdapterControl(node, 0x5A, error))
        << "return code 0 although the control succeeded";
    EXPECT_TRUE(matchesGolden(scope.driver().m_calls.at(0).buffer, 118,
                              {{0, le32(28)},
                               {4, ascii("AACAPI")},
                               {12, le32(180)},
                               {16, le32(0x4203F)},
                               {24, le32(2)},
                               {28, {0x5A}},
                               {30, le16(88)},
                               {32, {2}},
                               {46, le32(30)}}));
    // Setting byte 20 to 1 makes the same control succeed.
    scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[20] = 1; });
    EXPECT_TRUE(sendAacApiAdapterControl(node, 0x5A, error));

    // A default-constructed DeviceNode has not been opened, and the control with it returns false.
    DeviceNode closed;
    EXPECT_FALSE(sendAacApiAdapterControl(closed, 0x5A, error))
        << "an unopened handle makes the control fail";
}

TEST(AacApiQueryAdapter, QueryThenInformationWithTheExtendedBlockWhenOffered)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\archba", false);
    scope.driver().replyOk();
    // The first reply answers the query. The second reply, to the information request, sets byte
    // 284 to 2, and a third request follows that carries 2 at offset 28.
    scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[284] = 0x02; });
    EXPECT_TRUE(aacApiQueryAdapter(node));
    const auto& calls = scope.driver().m_calls;
    // The calls are, in order, a 32-byte query and two 540-byte information requests with the same
    // code. Only the third sets offset 28.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(matchesGolden(calls[0].buffer, 32,
                              {{0, le32(28)},
                               {4, ascii("AACAPI")},
                               {12, le32(180)},
                               {16, le32(0x4203B)},
                               {24, le32(1)},
                               {28, {1}}}));
    EXPECT_TRUE(matchesGolden(
        calls[1].buffer, 540,
        {{0, le32(28)}, {4, ascii("AACAPI")}, {12, le32(180)}, {16, le32(0x42033)}, {24, le32(512)}}));
    EXPECT_TRUE(matchesGolden(calls[2].buffer, 540,
                              {{0, le32(28)},
                               {4, ascii("AACAPI")},
                               {12, le32(180)},
                               {16, le32(0x42033)},
                               {24, le32(512)},
                               {28, le32(2)}}));
}

TEST(AacApiReadScsiAddress, TwoRequestBlocksGiveTheAdapterAddress)
{
    FakeDriverScope scope;
    auto& driver = scope.driver();
    // The four replies are taken in order: the adapter query, the adapter information, and the two
    // request blocks whose command words are 703 and 706.
    driver.replyOk(); // adapter query
    driver.replyOk(); // adapter information
    driver.replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[28 + 114] = 0x01; }); // bit 16
    driver.replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[28 + 232] = 0;
            b[28 + 234] = 2;
            b[28 + 236] = 0;
            // The address comes from the second block's payload after the 28-byte header: 0 at
            // 232, 2 at 234, and bytes 236-237 read little-endian, giving 0x00 + 0x01 * 256 = 256.
            // The result is "SCSI:0:2:256".
            b[28 + 237] = 0x01; // LUN 256
        });
    SysModDeviceRecord::Fields fields;
    fields[SysModDeviceRecord::DeviceNodePath] = "\\\\?\\archba";
    EXPECT_TRUE(aacApiReadScsiAddress(fields));
    EXPECT_EQ(fields[SysModDeviceRecord::ProtocolAddress], "SCSI:0:2:256");
    EXPECT_EQ(fields[SysModDeviceRecord::ParentProtocolAddress], "SCSI:0:2:256");

    const auto& calls = driver.m_calls;
    ASSERT_EQ(calls.size(), 4u);
    for (std::uint16_t command : {703, 706})
    {
        // Command 703 is the third recorded call and 706 the fourth. The two buffers differ only
        // in the command word at offset 32.
        const auto& buffer = calls[command == 703 ? 2 : 3].buffer;
        EXPECT_TRUE(matchesGolden(buffer, 540,
                                  {{0, le32(28)},
                                   {4, ascii("AACAPI")},
                                   {12, le32(180)},
                                   {16, le32(0x42260)},
                                   {24, le32(512)},
                                   {28, le32(1)},
                                   {32, le16(command)},
                                   {34, {4}},
                                   {36, le32(0x02000004)}}))
            << "command " << command;
    }
    // The node opened from DeviceNodePath is closed exactly once after the four requests.
    EXPECT_EQ(driver.m_closed.size(), 1u);
}

TEST(AacApiReadScsiAddress, WithoutTheAddressFlagTheFieldsStay)
{
    FakeDriverScope scope;
    SysModDeviceRecord::Fields fields;
    fields[SysModDeviceRecord::DeviceNodePath] = "\\\\?\\archba";
    fields[SysModDeviceRecord::ProtocolAddress] = "before";
    // With no scripted replies the first block lacks the address flag. The call stops after three
    // requests, closes the node and leaves the fields unchanged.
    EXPECT_FALSE(aacApiReadScsiAddress(fields));
    EXPECT_EQ(fields[SysModDeviceRecord::ProtocolAddress], "before");
    EXPECT_EQ(scope.driver().m_calls.size(), 3u);
    EXPECT_EQ(scope.driver().m_closed.size(), 1u);

    // When the node cannot be opened the call also returns false.
    scope.driver().refuseOpen("\\\\?\\archba", Platform::SystemError::FileNotFound);
    EXPECT_FALSE(aacApiReadScsiAddress(fields));
}

} // namespace
