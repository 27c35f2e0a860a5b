/*
 * Tests for the CSMI request builders. Each test opens a node against a fake storage driver held
 * by FakeDriverScope and calls a probe or pass-through function. It then checks the recorded
 * control call's buffer against golden offsets, or feeds the function a scripted reply and checks
 * what it copies back out. Every layout checked here has 28 at offset 0, an eight-character
 * signature at 4, 60 at 12, the opcode at 16 and the payload length at 24. Replies carry the
 * driver's return code at offset 20. LogCapture collects log lines at the given level for exact or
 * partial comparison.
 */
#include "sysmod/CsmiRequests.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/GoldenBytes.h"
#include "sysmod/LogCapture.h"
#include "sysmod/SysModDeviceRecord.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;
using Platform::StorageIo::readLe32;

// Target address for the activity-control and pass-through tests. Its eight bytes appear unchanged
// at offset 28 of activity-control requests and at offset 32 of SSP and SMP requests.
const std::array<std::uint8_t, 8> Sas{0x50, 0xDE, 0xF1, 0x00, 0x12, 0x34, 0x56, 0x78};

// Builds a node from a record that holds only a node path and a protocol. This lets openNode keep
// the protocol, which SSP pass-through consults for the LUN field.
DeviceNode nodeWithProtocol(const std::string& protocol)
{
    SysModDeviceRecord::Fields fields;
    fields[SysModDeviceRecord::DeviceNodePath] = "\\\\?\\hba";
    fields[SysModDeviceRecord::Protocol] = protocol;
    return openNode(SysModDeviceRecord::format(fields), false);
}

TEST(CsmiProbe, SignatureSizeAndLengthOfEachProbe)
{
    using Probe = bool (*)(const DeviceNode&, CsmiProbeContext&);
    // One probe under test: the value for m_useZyrCsmi, the expected signature, the opcode at
    // offset 16, the total buffer size sent and the length at offset 24. Most rows give a length
    // of size minus the 28-byte header, for example 208 − 28 = 180. The ZYRCSMI driver-info row
    // instead expects 172 for a 204-byte buffer.
    struct Case
    {
        const char* name;
        Probe probe;
        std::uint32_t zyrFlag;
        const char* signature;
        std::uint32_t controlCode;
        std::size_t size;
        std::uint32_t length;
    };
    // zyrCsmiGetControllerConfig uses ZYRCSMI even with the flag at 0. It matches the flagged
    // generic call's 196-byte layout.
    const Case cases[] = {
        {"driver info", csmiGetDriverInfo, 0, "CSMIALL", 1, 204, 176},
        {"driver info", csmiGetDriverInfo, 1, "ZYRCSMI", 1, 204, 172},
        {"controller config", csmiGetControllerConfig, 0, "CSMIALL", 2, 208, 180},
        {"controller config", csmiGetControllerConfig, 1, "ZYRCSMI", 2, 196, 168},
        {"controller config", zyrCsmiGetControllerConfig, 0, "ZYRCSMI", 2, 196, 168},
        {"controller status", csmiGetControllerStatus, 0, "CSMIALL", 3, 64, 36},
        {"controller status", csmiGetControllerStatus, 1, "ZYRCSMI", 3, 64, 36},
    };
    for (const auto& c : cases)
    {
        // A fresh scope per case means m_calls.at(0) is this case's request and not an earlier
        // one.
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\hba", false);
        CsmiProbeContext context;
        // The 0xEE fill makes the first untouched byte after the request visible to the check
        // below.
        context.m_buffer.fill(0xEE);
        context.m_useZyrCsmi = c.zyrFlag;
        EXPECT_TRUE(c.probe(node, context)) << c.name;
        // at(0) throws if the probe sent nothing, so a missing call fails the case instead of
        // reading stale data.
        const auto& call = scope.driver().m_calls.at(0);
        // Every probe uses the same control code; only the opcode at offset 16 tells the requests
        // apart.
        EXPECT_EQ(call.controlCode, 0x4D008u);
        EXPECT_TRUE(matchesGolden(call.buffer, c.size,
                                  {{0, le32(28)},
                                   {4, ascii(c.signature)},
                                   {12, le32(60)},
                                   {16, le32(c.controlCode)},
                                   {24, le32(c.length)}}))
            << c.name << " " << c.signature;
        // Only the bytes the probe uses are cleared; the flag survives.
        if (c.size < context.m_buffer.size())
        {
            EXPECT_EQ(context.m_buffer[c.size], 0xEE) << c.name;
        }
        EXPECT_EQ(context.m_useZyrCsmi, c.zyrFlag);
    }
}

// The driver's answer is left in context.m_buffer. A failure records its error in m_lowLevelError,
// whether the driver refused the call or the node was never open.
TEST(CsmiProbe, AnswerStaysInTheContextAndErrorsGoToIt)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\hba", false);
    CsmiProbeContext context;
    // The replyOk callback writes into the request buffer that was sent. Here it sets the first
    // payload byte, offset 28, which the test then finds in the context.
    scope.driver().replyOk([](std::span<std::uint8_t> buffer, std::span<std::uint8_t>) { buffer[28] = 1; });
    EXPECT_TRUE(csmiGetControllerStatus(node, context));
    EXPECT_EQ(context.m_buffer[28], 1);

    scope.driver().replyError(Platform::SystemError::NotSupported);
    EXPECT_FALSE(csmiGetDriverInfo(node, context));
    EXPECT_EQ(context.m_lowLevelError, Platform::SystemError::NotSupported);

    // A default-constructed node is not open, so the probe fails and reports the node's stored
    // m_lastError.
    DeviceNode closed;
    closed.m_lastError = Platform::SystemError::AccessDenied;
    EXPECT_FALSE(csmiGetDriverInfo(closed, context));
    EXPECT_EQ(context.m_lowLevelError, Platform::SystemError::AccessDenied);
}

// sendCsmiIoctl logs the opcode in hex and the buffer size before the call, then one outcome line.
// Opcode 37 prints as 0x00000025. The closed node's line shows only its m_lastError of 2, with no
// return code.
TEST(CsmiIoctl, LogsTheRequestAndItsOutcome)
{
    FakeDriverScope scope;
    LogCapture log(0x40);
    DeviceNode node = openNodeByName("\\\\?\\hba", false);
    std::array<std::uint8_t, 100> buffer{};
    std::uint32_t returnCode = 0;
    std::uint32_t error = 0;
    // Byte 20 of the reply is copied to returnCode. A value of 3 still counts as success here, so
    // this function does not judge the return code.
    scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[20] = 3; });
    EXPECT_TRUE(sendCsmiIoctl(node, 37, buffer, returnCode, error));
    EXPECT_EQ(returnCode, 3u);

    DeviceNode closed;
    closed.m_lastError = 2;
    EXPECT_FALSE(sendCsmiIoctl(closed, 38, buffer, returnCode, error));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "CSMI(Opcode: 0x00000025) BS:100",
                  "CSMI(Opcode: 0x00000025) Status: OK, ReturnCode: 0x00000003, LLError: 0x00000000",
                  "CSMI(Opcode: 0x00000026) BS:100",
                  "CSMI(Opcode: 0x00000026) Failed. LLError: 0x00000002",
              }));
}

// State 1 sends opcode 37 and state 0 sends opcode 38. Both use a 100-byte buffer whose length
// field is 72 (100 − 28), with the SAS address at offset 28.
TEST(CsmiActivityControl, PauseAndResumeLayout)
{
    for (std::uint8_t state : {1, 0})
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\hba", false);
        std::uint32_t error = 0;
        EXPECT_TRUE(sendCsmiActivityControl(node, Sas, state, error));
        EXPECT_TRUE(matchesGolden(scope.driver().m_calls.at(0).buffer, 100,
                                  {{0, le32(28)},
                                   {4, ascii("CSMISAS")},
                                   {12, le32(60)},
                                   {16, le32(state != 0 ? 37 : 38)},
                                   {24, le32(72)},
                                   {28, Bytes(Sas.begin(), Sas.end())}}));
    }
}

// A driver that answers the control with a return code other than 0 did not
// pause or resume anything: the request failed.
TEST(CsmiActivityControl, ANonZeroReturnCodeIsAFailure)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\hba", false);
    scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[20] = 3; });
    std::uint32_t error = 0;
    // The scripted return code of 3 makes the pause fail. The resume call that follows on the same
    // node is expected to succeed.
    EXPECT_FALSE(sendCsmiActivityControl(node, Sas, 1, error));
    EXPECT_TRUE(sendCsmiActivityControl(node, Sas, 0, error));
}

// Fixture for SSP pass-through. The status and error outputs start at 0xEE so that values written
// by the call stand out. send sets m_dataLength to the data size beforehand, because the function
// takes it as the buffer length and writes the transferred count back into it.
class CsmiSsp : public ::testing::Test
{
protected:
    bool send(DeviceNode& node, std::uint32_t kind, std::span<std::uint8_t> data,
              std::span<std::uint8_t> sense = {})
    {
        m_dataLength = static_cast<std::uint32_t>(data.size());
        // The port argument 3 shows up at offset 28 of the request, followed by 0xFF.
        return sendCsmiSspPassThrough(node, 3, Sas, kind, m_cdb, data, m_dataLength, sense, m_scsiStatus,
                                      m_lowLevelError);
    }

    FakeDriverScope m_scope;
    // A six-byte SCSI INQUIRY CDB whose allocation length 0x74 is 116, the data size used in the
    // layout test.
    Bytes m_cdb{0x12, 0x00, 0x00, 0x00, 0x74, 0x00};
    std::uint32_t m_dataLength = 0;
    std::uint8_t m_scsiStatus = 0xEE;
    std::uint32_t m_lowLevelError = 0xEE;
};

TEST_F(CsmiSsp, InquiryRequestLayout)
{
    DeviceNode node = nodeWithProtocol("3");
    std::array<std::uint8_t, 116> data{};
    send(node, TransferKind::DataIn, data);
    // The request is a 368-byte fixed part plus the data. A 116-byte read therefore gives 484
    // bytes and a length of 456 at offset 24. The CDB length 6 sits at 48, the CDB at 52, flag 1
    // at 68 and the data length at 96.
    EXPECT_TRUE(matchesGolden(m_scope.driver().m_calls.at(0).buffer, 368 + 116,
                              {{0, le32(28)},
                               {4, ascii("CSMISAS")},
                               {12, le32(60)},
                               {16, le32(24)},
                               {24, le32(368 + 116 - 28)},
                               {28, {3, 0xFF}},
                               {32, Bytes(Sas.begin(), Sas.end())},
                               {48, {6}},
                               {52, m_cdb},
                               {68, le32(1)},
                               {96, le32(116)}}));
}

// Bytes 40 to 47 carry the SAS address only for protocol "1", "4" or "8". Every other value,
// including an empty one, leaves them zero.
TEST_F(CsmiSsp, LunReceivesTheSasAddressOnlyForProtocolsOneFourAndEight)
{
    const std::pair<const char*, bool> cases[] = {{"1", true},  {"4", true},  {"8", true},
                                                  {"3", false}, {"0", false}, {"", false}};
    for (const auto& [protocol, withLun] : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = nodeWithProtocol(protocol);
        std::array<std::uint8_t, 4> data{};
        std::uint32_t length = 4;
        sendCsmiSspPassThrough(node, 3, Sas, TransferKind::DataIn, m_cdb, data, length, {}, m_scsiStatus,
                               m_lowLevelError);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        Bytes lun(buffer.begin() + 40, buffer.begin() + 48);
        EXPECT_EQ(lun, withLun ? Bytes(Sas.begin(), Sas.end()) : Bytes(8, 0))
            << "protocol '" << protocol << "'";
    }
}

// Offset 68 gets 1 for DataIn, 2 for DataOut and DataBoth, and 4 for NoData. Caller data is copied
// in from offset 368 only for the two kinds that send data out; otherwise that area stays zero.
TEST_F(CsmiSsp, FlagsAndDataByTransferKind)
{
    const std::tuple<std::uint32_t, std::uint32_t, bool> cases[] = {
        {TransferKind::DataIn, 1, false},
        {TransferKind::DataOut, 2, true},
        {TransferKind::DataBoth, 2, true},
        {TransferKind::NoData, 4, false},
    };
    for (const auto& [kind, flags, copiedIn] : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = nodeWithProtocol("3");
        Bytes data{1, 2, 3, 4};
        std::uint32_t length = 4;
        sendCsmiSspPassThrough(node, 3, Sas, kind, m_cdb, data, length, {}, m_scsiStatus, m_lowLevelError);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        EXPECT_EQ(readLe32(buffer, 68), flags) << "kind " << kind;
        // The buffer ends right after the four data bytes, so this slice is exactly the data area.
        EXPECT_EQ(Bytes(buffer.begin() + 368, buffer.end()), copiedIn ? data : Bytes(4, 0))
            << "kind " << kind;
    }
}

// From the reply, the SCSI status at 105 goes to m_scsiStatus and the transferred count at 364
// goes to m_dataLength. The value 2 at 104 marks sense data as present. The two-byte response
// length at 106 selects how many sense bytes are copied from 108. The SSP status at 101 is only
// logged.
TEST_F(CsmiSsp, SuccessReportsTransferredBytesStatusAndSense)
{
    LogCapture log(0x40);
    DeviceNode node = nodeWithProtocol("3");
    m_scope.driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[101] = 0x07; // SSP status
            b[104] = 2;    // sense data present
            b[105] = 0x02; // CHECK CONDITION
            b[106] = 0x00; // response length, most significant byte first
            b[107] = 18;
            b[108] = 0x70;
            b[110] = 0x05;
            b[364] = 40; // bytes transferred
            b[368] = 0xAB;
        });
    std::array<std::uint8_t, 116> data{};
    // Larger than the 18-byte response and pre-filled, so the boundary at index 18 is observable.
    std::array<std::uint8_t, 32> sense;
    sense.fill(0xEE);
    EXPECT_TRUE(send(node, TransferKind::DataIn, data, sense));
    EXPECT_EQ(m_dataLength, 40u);
    EXPECT_EQ(m_scsiStatus, 0x02);
    EXPECT_EQ(data[0], 0xAB);
    EXPECT_EQ(sense[0], 0x70);
    EXPECT_EQ(sense[2], 0x05);
    EXPECT_EQ(sense[17], 0x00);
    EXPECT_EQ(sense[18], 0xEE) << "only the response length is copied";
    EXPECT_TRUE(log.contains("BSSPStatus = 0x07"));
}

TEST_F(CsmiSsp, DriverCountAboveTheBufferIsCappedAndReturnCodeFailureLogged)
{
    LogCapture log(0x40);
    DeviceNode node = nodeWithProtocol("3");
    // The count is read little-endian from 364, so 0x10 at 365 makes 4096. That exceeds the
    // 16-byte buffer, so the reported length is capped at 16.
    m_scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[365] = 0x10; });
    std::array<std::uint8_t, 16> data{};
    EXPECT_TRUE(send(node, TransferKind::DataIn, data));
    EXPECT_EQ(m_dataLength, 16u);

    m_scope.driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            // A return code of 4 makes send fail. The SCSI status at 105 is still copied out, and
            // the code is logged.
            b[20] = 4;
            b[105] = 0x08;
        });
    EXPECT_FALSE(send(node, TransferKind::DataIn, data));
    EXPECT_EQ(m_scsiStatus, 0x08);
    EXPECT_TRUE(log.contains("CSMIPT Failed. Code 0x00000004"));
}

// The SMP request is a 2092-byte buffer with a length of 2064 (2092 − 28). The arguments 1 and 2
// go to bytes 28 and 29, the SAS address to 32 and the request length 8 to 40. Frame type and
// function sit at 44 and 45, and the request bytes start at 48.
TEST(CsmiSmp, DirectRequestLayoutAndAnswer)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\hba", false);
    const Bytes request{0, 0, 0, 0, 0, 5, 0, 0};
    std::uint8_t frameType = 0x40;
    std::uint8_t function = 0x10;
    std::uint8_t result = 0xEE;
    std::uint8_t byte3 = 0xEE;
    std::uint8_t connection = 0xEE;
    std::uint32_t error = 0;
    std::array<std::uint8_t, 8> response;
    response.fill(0xEE);
    scope.driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[1064] = 0;
            // From the reply frame at 1072, the first four bytes become frameType, function,
            // result and byte3. The count of 6 then copies only A0 to A5 from 1076, so response[6]
            // and response[7] keep 0xEE. The connection output comes from 1064.
            b[1068] = 6; // response byte count
            b[1072] = 0x41;
            b[1073] = 0x10;
            b[1074] = 0x00;
            b[1075] = 0x0E;
            for (int i = 0; i < 8; ++i)
            {
                b[1076 + i] = static_cast<std::uint8_t>(0xA0 + i);
            }
        });
    EXPECT_TRUE(sendCsmiSmpPassThrough(node, 1, 2, Sas, frameType, function, request, result, byte3, response,
                                       connection, error));
    EXPECT_TRUE(matchesGolden(scope.driver().m_calls.at(0).buffer, 2092,
                              {{0, le32(28)},
                               {4, ascii("CSMISAS")},
                               {12, le32(60)},
                               {16, le32(23)},
                               {24, le32(2064)},
                               {28, {1, 2}},
                               {32, Bytes(Sas.begin(), Sas.end())},
                               {40, le32(8)},
                               {44, {0x40, 0x10}},
                               {48, request}}));
    // frameType and function are in-out parameters: 0x40 was sent and 0x41 came back.
    EXPECT_EQ(frameType, 0x41);
    EXPECT_EQ(function, 0x10);
    EXPECT_EQ(result, 0x00);
    EXPECT_EQ(byte3, 0x0E);
    EXPECT_EQ(connection, 0);
    EXPECT_EQ(Bytes(response.begin(), response.end()),
              (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xEE, 0xEE}));
}

} // namespace
