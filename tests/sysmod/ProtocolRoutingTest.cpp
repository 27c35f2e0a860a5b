/*
 * Tests sendCdbByProtocol, sendSmpByProtocol, parseScsiAddress and SendLogicalIOCommand against
 * the fake driver. These choose a transport from a protocol number plus own, parent and type
 * strings, build the request buffer and send it. Cases check the control code and miniport
 * signature per protocol, and refusal without I/O for bad addresses or oversize requests. They
 * also check how LUN and path/target/lun bytes are derived, and how status, sense and lengths
 * return from replies. Several layouts put the total size minus a 28-byte header at offset 24.
 */
#include "platform/StorageIoRecords.h"
#include "platform/SystemError.h"
#include "sysmod/CdbByProtocol.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/GoldenBytes.h"
#include "sysmod/LogCapture.h"
#include "sysmod/LogicalIo.h"
#include "sysmod/ProtocolAddress.h"
#include "sysmod/SmpByProtocol.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;
using Platform::StorageIo::readLe32;

// These are the only two control codes used here. Miniport requests also carry a signature and a
// code at offset 16.
constexpr std::uint32_t Miniport = 0x4D008;
constexpr std::uint32_t ScsiDirect = 0x4D014;
const Bytes Inquiry{0x12, 0x00, 0x00, 0x00, 0x24, 0x00};

std::string signatureOf(const FakeStorageDriver::Call& call)
{
    return Platform::StorageIo::readMiniportSignature(call.buffer);
}

class CdbRouting : public ::testing::Test
{
protected:
    // The lengths are reset from the buffer sizes before each send, because the send overwrites
    // them. Repeated sends in one test therefore start from full capacity.
    bool send(std::uint32_t protocol, const std::string& address, const std::string& parent = "",
              const std::string& type = "PHYSICAL_DRIVE", std::uint32_t kind = TransferKind::DataIn)
    {
        m_dataLength = static_cast<std::uint32_t>(m_data.size());
        m_senseLength = static_cast<std::uint32_t>(m_sense.size());
        return sendCdbByProtocol(m_error, m_node, protocol, address, parent, type, kind, m_cdb, m_data,
                                 m_dataLength, 10, m_sense, m_senseLength, m_scsiStatus, &m_commandStatus);
    }
    FakeStorageDriver& driver() { return m_scope.driver(); }
    // An EXPECT is used rather than an ASSERT, so the test keeps going, and at() throws if nothing
    // was sent.
    const FakeStorageDriver::Call& onlyCall()
    {
        EXPECT_EQ(driver().m_calls.size(), 1u);
        return driver().m_calls.at(0);
    }

    FakeDriverScope m_scope;
    // This is declared after m_scope, so the node opens through the fake.
    DeviceNode m_node = openNodeByName("\\\\?\\adapter", false);
    Bytes m_cdb = Inquiry;
    Bytes m_data = Bytes(36, 0);
    Bytes m_sense = Bytes(32, 0);
    std::uint32_t m_dataLength = 0;
    std::uint32_t m_senseLength = 0;
    std::uint8_t m_scsiStatus = 0;
    std::uint16_t m_commandStatus = 0;
    std::uint32_t m_error = 0;
};

TEST_F(CdbRouting, EachProtocolCodeTakesItsOwnTransport)
{
    struct Case
    {
        std::uint32_t protocol;
        const char* address;
        std::uint32_t controlCode; // 0: no I/O at all
        const char* signature;
        std::uint32_t miniportCode;
    };
    // Protocols 0 and 1 use the "ZYRCISS" miniport with code 2, and 2 uses "AACAPI". Protocols 3
    // and 4 use "CSMISAS" with code 24, 5 uses ScsiDirect, and 6 to 10 send nothing.
    const Case cases[] = {
        {0, "CISS:0000004000000002", Miniport, "ZYRCISS", 2},
        {1, "CISS:0000004000000002", Miniport, "ZYRCISS", 2},
        {2, "SCSI:0:2:0", Miniport, "AACAPI", 0x42264},
        {3, "CSMI:3:50DEF10012345678", Miniport, "CSMISAS", 24},
        {4, "CISS:50DEF10012345678", Miniport, "CSMISAS", 24},
        {5, "SCSI:1:2:3", ScsiDirect, "", 0},
        {6, "CISS:0000004000000002", 0, "", 0},
        {7, "CISS:0000004000000002", 0, "", 0},
        {8, "CISS:0000004000000002", 0, "", 0},
        {9, "CISS:0000004000000002", 0, "", 0},
        {10, "CISS:0000004000000002", 0, "", 0},
    };
    for (const auto& c : cases)
    {
        // A nested fake per case gives each protocol an empty call log; the node opened next goes
        // through it.
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\adapter", false);
        std::uint32_t dataLength = 36;
        std::uint32_t senseLength = 32;
        std::uint8_t status = 0;
        // The result is ignored because only the transport chosen is checked.
        sendCdbByProtocol(m_error, node, c.protocol, c.address, "", "PHYSICAL_DRIVE", TransferKind::DataIn,
                          m_cdb, m_data, dataLength, 10, m_sense, senseLength, status, nullptr);
        const auto& calls = scope.driver().m_calls;
        if (c.controlCode == 0)
        {
            EXPECT_TRUE(calls.empty()) << "protocol " << c.protocol;
            continue;
        }
        // An ASSERT ends the whole test, not just this iteration, so calls[0] is never read from
        // an empty list.
        ASSERT_EQ(calls.size(), 1u) << "protocol " << c.protocol;
        EXPECT_EQ(calls[0].controlCode, c.controlCode) << "protocol " << c.protocol;
        if (c.controlCode == Miniport)
        {
            EXPECT_EQ(signatureOf(calls[0]), c.signature) << "protocol " << c.protocol;
            // The miniport code sits at offset 16 of the record.
            EXPECT_EQ(readLe32(calls[0].buffer, 16), c.miniportCode) << "protocol " << c.protocol;
        }
    }
}

TEST_F(CdbRouting, ProtocolsWithoutAUsableAddressFailWithoutIo)
{
    LogCapture log(0x20);
    EXPECT_FALSE(send(0, "SCSI:1:2:3")) << "CISS needs a CISS or BMIC address";
    EXPECT_FALSE(send(1, "CSMI:3:50DEF10012345678"));
    EXPECT_FALSE(send(3, "CSMI::50DEF10012345678")) << "CSMI needs a phy";
    EXPECT_FALSE(send(3, "CISS:0000004000000002"));
    EXPECT_FALSE(send(9, "CISS:0000004000000002"));
    // None of these five refusals reaches the driver.
    EXPECT_TRUE(driver().m_calls.empty());
    // Only three lines are logged for the five refusals, and their order is checked exactly.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Invalid or empty CSMI address.",
                               "Invalid or empty CSMI address.",
                               "Invalid device protocol (SPT_NONE) found. Possibly a failed drive.",
                           }));
}

// Requests no buffer can carry are refused before anything is sent: a CDB
// longer than 16 bytes on every transport, and a wrapped request whose
// buffer size does not fit the wrapper's 16-bit length.
TEST_F(CdbRouting, RequestsNoBufferCanCarryAreRefusedWithoutIo)
{
    struct Case
    {
        const char* name;
        std::uint32_t protocol;
        const char* address;
        const char* parent;
        std::size_t cdbLength;
        std::size_t dataLength;
    };
    const Case cases[] = {
        {"controller pass-through", 0, "CISS:0000004000000002", "", 17, 36},
        {"adapter request block", 2, "SCSI:0:2:0", "", 17, 36},
        {"wrapped request", 2, "CISS:0000000000000301", "SCSI:1:5:0", 17, 36},
        {"CSMI", 3, "CSMI:3:50DEF10012345678", "", 17, 36},
        {"CSMI through the controller", 4, "CISS:50DEF10012345678", "", 17, 36},
        {"SCSI pass-through", 5, "SCSI:1:2:3", "", 17, 36},
        {"wrapped request of 64 KiB", 2, "CISS:0000000000000301", "SCSI:1:5:0", 6, 0xFFFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\adapter", false);
        Bytes cdb(c.cdbLength, 0);
        // Only the CDB length is out of range; its first byte stays a normal opcode.
        cdb[0] = 0x12;
        Bytes data(c.dataLength, 0);
        // The data length follows the data size, so the last case asks for 65535 bytes.
        std::uint32_t dataLength = static_cast<std::uint32_t>(data.size());
        std::uint32_t senseLength = 32;
        std::uint8_t status = 0;
        EXPECT_FALSE(sendCdbByProtocol(m_error, node, c.protocol, c.address, c.parent, "SEP",
                                       TransferKind::DataIn, cdb, data, dataLength, 10, m_sense, senseLength,
                                       status, nullptr));
        EXPECT_TRUE(scope.driver().m_calls.empty());
    }
}

TEST_F(CdbRouting, UnopenedNodeReportsItsOpenError)
{
    // A default node with a recorded open error stands for a failed open. The send reports that
    // error without any I/O.
    m_node = DeviceNode();
    m_node.m_lastError = Platform::SystemError::AccessDenied;
    EXPECT_FALSE(send(0, "CISS:0000004000000002"));
    EXPECT_EQ(m_error, Platform::SystemError::AccessDenied);
    EXPECT_TRUE(driver().m_calls.empty());
}

TEST_F(CdbRouting, CissLunAddressFromCissBmicOrTheExpandersParent)
{
    // A CISS address is copied as is into the 8-byte LUN at offset 28. BMIC:n puts n little-endian
    // in the first two bytes with 0x40 in the fourth: 258 is 0x0102, giving 02 01 00 40. The
    // EXPANDER case with a zero address takes the parent's bytes.
    const std::tuple<const char*, const char*, const char*, Bytes> cases[] = {
        {"CISS:0102030405060708", "", "PHYSICAL_DRIVE", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"BMIC:3", "", "LOGICAL_DRIVE", {0x03, 0, 0, 0x40, 0, 0, 0, 0}},
        {"BMIC:258", "", "LOGICAL_DRIVE", {0x02, 0x01, 0, 0x40, 0, 0, 0, 0}},
        {"CISS:0000000000000000",
         "CISS:1112131415161718",
         "EXPANDER",
         {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}},
    };
    for (const auto& [address, parent, type, lun] : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\raid", false);
        std::uint32_t dataLength = 36;
        // No sense buffer is given, so its length is 0.
        std::uint32_t senseLength = 0;
        std::uint8_t status = 0;
        sendCdbByProtocol(m_error, node, 0, address, parent, type, TransferKind::DataIn, m_cdb, m_data,
                          dataLength, 10, {}, senseLength, status, nullptr);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        EXPECT_EQ(Bytes(buffer.begin() + 28, buffer.begin() + 36), lun) << address;
    }
}

TEST_F(CdbRouting, CommandStatusComesBackOnlyFromTheControllerPassThrough)
{
    driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            // The scsi status is read from byte 76 and the command status from byte 78.
            b[76] = 2;
            b[78] = 3;
        });
    EXPECT_TRUE(send(0, "CISS:0000004000000002"));
    EXPECT_EQ(m_commandStatus, 3);
    EXPECT_EQ(m_scsiStatus, 2);
}

// The controller's command status of a CDB: a caller that takes it reads it
// (and judges it); for one that does not, a status that says the command
// never completed at a device fails the send with low-level status 1117.
// A data underrun reports the bytes that arrived.
TEST_F(CdbRouting, ControllerCommandStatusOfACdbThatNoDeviceTookFailsTheSend)
{
    struct Case
    {
        const char* what;
        std::uint16_t commandStatus;
        std::uint32_t residual;
        bool sent;
        std::uint32_t dataLength;
    };
    // Statuses 0 to 3 send, while 4, 7 and 11 fail when the caller takes no status. An underrun
    // leaves 36 - 20 = 16 bytes; a residual of 1000 exceeds 36 and gives 0, not a wrapped value.
    const Case cases[] = {
        {"success", 0, 0, true, 36},          {"target status", 1, 0, true, 36},
        {"data underrun", 2, 20, true, 16},   {"underrun beyond the buffer", 2, 1000, true, 0},
        {"data overrun", 3, 0, true, 36},     {"invalid: no device at the address", 4, 0, false, 36},
        {"connection lost", 7, 0, false, 36}, {"timeout", 11, 0, false, 36},
    };
    namespace Ciss = Platform::StorageIo::CissPassThrough;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case runs once with a status pointer and once without.
        for (const bool takesStatus : {true, false})
        {
            FakeDriverScope scope;
            DeviceNode node = openNodeByName("\\\\?\\raid", false);
            // The reply captures c by reference and runs inside this iteration's send, so the
            // reference is still valid.
            scope.driver().replyOk(
                [&](std::span<std::uint8_t> b, std::span<std::uint8_t>)
                {
                    Platform::StorageIo::writeLe16(b, Ciss::CommandStatus, c.commandStatus);
                    Platform::StorageIo::writeLe32(b, Ciss::ResidualCount, c.residual);
                });
            std::uint32_t dataLength = static_cast<std::uint32_t>(m_data.size());
            std::uint32_t senseLength = 32;
            std::uint8_t status = 0;
            // The preset 0xEEEE shows that the status was written.
            std::uint16_t commandStatus = 0xEEEE;
            const bool ok = sendCdbByProtocol(m_error, node, 0, "CISS:0000004000000002", "", "SEP",
                                              TransferKind::DataIn, m_cdb, m_data, dataLength, 10, m_sense,
                                              senseLength, status, takesStatus ? &commandStatus : nullptr);
            if (takesStatus)
            {
                // With a status pointer the send succeeds for every status, and the caller gets
                // the raw value.
                EXPECT_TRUE(ok);
                EXPECT_EQ(commandStatus, c.commandStatus);
                EXPECT_EQ(m_error, 0u);
            }
            else
            {
                EXPECT_EQ(ok, c.sent);
                // Without a pointer, a status that never reached a device fails with IoDevice.
                EXPECT_EQ(m_error, c.sent ? 0u : Platform::SystemError::IoDevice);
            }
            if (ok)
            {
                // The data length is only meaningful when the send succeeded.
                EXPECT_EQ(dataLength, c.dataLength);
            }
        }
    }
}

TEST_F(CdbRouting, CsmiPqiSendsToPhyZeroWithTheLunAddressAsSasAddress)
{
    // Protocol 4 always targets phy 0 at offset 28. The 16 hex digits of the address become the
    // SAS bytes at 32 to 39 in the same order.
    send(4, "CISS:50DEF10012345678");
    const auto& buffer = onlyCall().buffer;
    EXPECT_EQ(buffer[28], 0);
    EXPECT_EQ(Bytes(buffer.begin() + 32, buffer.begin() + 40),
              (Bytes{0x50, 0xDE, 0xF1, 0x00, 0x12, 0x34, 0x56, 0x78}));
}

TEST_F(CdbRouting, CsmiReturnsTheBytesTransferred)
{
    // Byte 364 of the CSMI reply is reported back as the bytes transferred.
    driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[364] = 20; });
    EXPECT_TRUE(send(3, "CSMI:3:50DEF10012345678"));
    EXPECT_EQ(m_dataLength, 20u);
    // The phy 3 comes from the "CSMI:3:" part of the address.
    EXPECT_EQ(onlyCall().buffer[28], 3);
}

TEST_F(CdbRouting, ScsiPassThroughAddressAndSenseClamp)
{
    // Protocol 5 puts path, target and lun at bytes 3 to 5; a CISS address yields zeros.
    const std::tuple<const char*, Bytes> cases[] = {
        {"SCSI:1:2:3", {1, 2, 3}},
        {"SCSI:4", {4, 0xFF, 0xFF}}, // missing separators leave 0xFF
        {"CISS:0000004000000002", {0, 0, 0}},
    };
    for (const auto& [address, ptl] : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\.\\PhysicalDrive0", false);
        std::uint32_t dataLength = 36;
        std::uint32_t senseLength = 0;
        std::uint8_t status = 0;
        sendCdbByProtocol(m_error, node, 5, address, "", "", TransferKind::DataIn, m_cdb, m_data, dataLength,
                          10, {}, senseLength, status, nullptr);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        EXPECT_EQ(Bytes(buffer.begin() + 3, buffer.begin() + 6), ptl) << address;
    }

    // The second half reuses the fixture's node and fake with a 64-byte sense buffer prefilled
    // with 0xEE.
    m_sense = Bytes(64, 0xEE);
    driver().reply(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[56] = 0x70;
            return Platform::IoControlResult{true, 88, 0};
        });
    EXPECT_TRUE(send(5, "SCSI:0:0:0"));
    EXPECT_EQ(m_senseLength, 32u);
    EXPECT_EQ(m_sense[0], 0x70);
    // Sense is clamped to 32 bytes, and the rest of the caller's buffer is zeroed, down to the
    // last byte.
    EXPECT_EQ(m_sense[63], 0);
}

TEST_F(CdbRouting, SisChoosesOwnAddressParentOrTheWrapper)
{
    struct Case
    {
        const char* address;
        const char* parent;
        Bytes pathTargetLun;
        bool wrapped;
    };
    // Path, target and lun land at bytes 33 to 35. A plain send starts the CDB at byte 100 with
    // 0x12. A wrapped one puts 0x27 there and 0x68 at byte 106. Bytes 6 and 7 of a CISS address
    // are matched against the parent's target and path.
    const Case cases[] = {
        {"SCSI:0:2:0", "SCSI:1:5:0", {0, 2, 0}, false},
        {"CISS:0000000000000501", "SCSI:1:5:0", {1, 5, 0}, false}, // matches the parent's path and target
        {"CISS:0000000000000301", "SCSI:1:5:0", {1, 5, 0}, true},  // another target: wrapped
        {"CISS:0000000100000501", "SCSI:1:5:0", {1, 5, 0}, true},  // bits 0..5 of byte 3 set: wrapped
        {"CISS:0000004000000501", "SCSI:1:5:0", {1, 5, 0}, false}, // bit 6 of byte 3 does not count
        {"", "SCSI:1:5:0", {1, 5, 0}, false},
        {"", "", {0xFF, 0xFF, 0xFF}, false},
    };
    for (const auto& c : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\archba", false);
        std::uint32_t dataLength = 36;
        std::uint32_t senseLength = 32;
        std::uint8_t status = 0;
        sendCdbByProtocol(m_error, node, 2, c.address, c.parent, "SEP", TransferKind::DataIn, m_cdb, m_data,
                          dataLength, 10, m_sense, senseLength, status, nullptr);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        EXPECT_EQ(Bytes(buffer.begin() + 33, buffer.begin() + 36), c.pathTargetLun) << c.address;
        EXPECT_EQ(buffer[100], c.wrapped ? 0x27 : 0x12) << c.address;
        EXPECT_EQ(buffer[106], c.wrapped ? 0x68 : 0x00) << c.address;
    }
}

TEST_F(CdbRouting, Bmic68WrapperLayoutAndAnswer)
{
    LogCapture log(0x2000);
    // A 10-byte CDB with 4 data bytes, sent as DataOut.
    m_cdb = {0x3B, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00};
    m_data = {1, 2, 3, 4};
    driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            b[31] = 0x01; // SRB status
            // The wrapped inner record starts at byte 152 of the buffer.
            std::size_t inner = 152;
            b[inner + 104] = 2;    // sense data present
            b[inner + 105] = 0x02; // the target's CHECK CONDITION
            b[inner + 107] = 18;
            b[inner + 108] = 0x70;
            b[inner + 110] = 0x05;
        });
    EXPECT_TRUE(send(2, "CISS:0000000000000301", "SCSI:1:5:0", "SEP", TransferKind::DataOut));
    // An inner record of 372 bytes plus 4 data bytes gives 376, the length the log reports. The
    // whole buffer is 528, and offset 24 holds 528 - 28 = 500.
    const std::size_t wrapped = 372 + 4;
    // The inner record carries the LUN at 40, the CDB length 10 at 48 and the CDB at 52. The data
    // length 4 is at 96 and the data itself at 368, all relative to 152.
    EXPECT_TRUE(matchesGolden(onlyCall().buffer, 152 + wrapped,
                              {{0, le32(28)},
                               {4, ascii("AACAPI")},
                               {12, le32(180)},
                               {16, le32(0x42264)},
                               {24, le32(152 + wrapped - 28)},
                               {28, le16(88)},
                               {33, {1, 5, 0}},
                               {38, {16, 32}},
                               {40, le32(0xC0)},
                               {44, le32(wrapped)},
                               {48, le32(60)},
                               {100, {0x27, 0, 0, 0, 0, 0x18, 0x68, 0x01, 0x78}},
                               // The wrapped SSP pass-through, without signature.
                               {152 + 0, le32(28)},
                               {152 + 12, le32(60)},
                               {152 + 16, le32(24)},
                               {152 + 24, le32(wrapped - 28)},
                               {152 + 40, {0, 0, 0, 0, 0, 0, 0x03, 0x01}},
                               {152 + 48, {10}},
                               {152 + 52, m_cdb},
                               {152 + 68, le32(2)},
                               {152 + 96, le32(4)},
                               {152 + 368, {1, 2, 3, 4}}}));
    // Status and sense are taken from the inner record that the reply filled.
    EXPECT_EQ(m_scsiStatus, 0x02);
    EXPECT_EQ(m_sense[0], 0x70);
    EXPECT_EQ(m_sense[2], 0x05);
    EXPECT_EQ(m_senseLength, 32u) << "the SIS paths leave the sense length alone";

    auto lines = log.lines();
    // Checked first so that front() is never called on an empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "BMIC 0x68 Payload (before ioctl). Total Length: 376");
    EXPECT_TRUE(log.contains("   LUN Address : 00 00 00 00 00 00 03 01"));
    EXPECT_TRUE(log.contains("   CDB         : 3B 02 00 00 00 00 00 00 04 00"));
    EXPECT_TRUE(log.contains("   Data Buffer:"));
    EXPECT_TRUE(log.contains("SrbStatus: 0x01"));
    EXPECT_TRUE(log.contains("BMIC 0x68 Payload (after ioctl). Total Length: 376"));
    EXPECT_TRUE(log.contains("   Sense Length: 0x00 0x12 (18)"));
    // The dump shows the 18 sense bytes, the length the reply set at inner byte 107.
    EXPECT_TRUE(log.contains("   Sense Data  : 70 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
}

TEST(ParseScsiAddress, MissingSeparatorsLeaveOutputsAtFF)
{
    // Fields after a missing separator become 0xFF, even though the outputs start at 0. The value
    // 300 is stored in a byte as 300 - 256 = 44.
    const std::tuple<const char*, Bytes> cases[] = {{"SCSI:1:2:3", {1, 2, 3}},
                                                    {"SCSI:7:8", {7, 8, 0xFF}},
                                                    {"SCSI:9", {9, 0xFF, 0xFF}},
                                                    {"SCSI:300:2:3", {44, 2, 3}}};
    for (const auto& [text, expected] : cases)
    {
        std::uint8_t path = 0;
        std::uint8_t target = 0;
        std::uint8_t lun = 0;
        parseScsiAddress(text, path, target, lun);
        EXPECT_EQ((Bytes{path, target, lun}), expected) << text;
    }
}

class SmpRouting : public ::testing::Test
{
protected:
    bool send(std::uint32_t protocol, const std::string& address, const std::string& parent = "",
              const std::string& type = "EXPANDER")
    {
        // Frame type and function are reset before each send, because a reply can overwrite them;
        // 1172 sees 0x40 become 0x41.
        m_frameType = 0x40;
        m_function = 0x10;
        // The 1 and 2 land at inner offset 28. The 0x0A and 0x02 follow the frame type and
        // function at inner offset 46.
        return sendSmpByProtocol(m_error, m_node, protocol, address, parent, type, 1, 2, m_sas, m_frameType,
                                 m_function, 0x0A, 0x02, m_request, m_result, m_byte3, m_response);
    }

    FakeDriverScope m_scope;
    DeviceNode m_node = openNodeByName("\\\\?\\adapter", false);
    std::array<std::uint8_t, 8> m_sas{0x50, 0xDE, 0xF1, 0x00, 0, 0, 0, 0x3F};
    Bytes m_request{0, 0, 0, 0, 0, 5, 0, 0};
    std::array<std::uint8_t, 64> m_response{};
    std::uint8_t m_frameType = 0;
    std::uint8_t m_function = 0;
    std::uint8_t m_result = 0;
    std::uint8_t m_byte3 = 0;
    std::uint32_t m_error = 0;
};

TEST_F(SmpRouting, ProtocolsWithoutSmpFailWithoutIoAndEsxPqiIsBuiltButNotSent)
{
    LogCapture log(0x2000);
    // Protocols 0, 3 and 5 refuse SMP without logging anything.
    EXPECT_FALSE(send(0, "CISS:0000000000000000"));
    EXPECT_FALSE(send(3, "CSMI:1:50DEF1000000003F"));
    EXPECT_FALSE(send(5, "SCSI:0:0:0"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(send(8, "CISS:0000000000000000"));
    // Protocol 8 builds and logs a 2092-byte payload but sends nothing.
    EXPECT_TRUE(log.contains("CSMI Payload. Total Length: 2092"));
    EXPECT_FALSE(send(1, "SCSI:0:0:0")) << "CISS_PQI needs a CISS address";
    EXPECT_TRUE(m_scope.driver().m_calls.empty());
}

TEST_F(SmpRouting, CissPqiWrapsTheFrameInAControllerPassThrough)
{
    m_scope.driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            // The reply writes the response frame at inner offset 1072: frame type, function,
            // result, byte 3, then the first response byte. These are checked at the end.
            b[148 + 1072] = 0x41;
            b[148 + 1073] = 0x10;
            b[148 + 1074] = 0x00;
            b[148 + 1075] = 0x0E;
            b[148 + 1076] = 0xA0;
        });
    EXPECT_TRUE(send(1, "CISS:0000000000000000"));
    const auto& call = m_scope.driver().m_calls.at(0);
    EXPECT_EQ(signatureOf(call), "ZYRCISS");
    // The total is 148 + 2092 = 2240 bytes. Offset 24 holds 2240 - 28 = 2212, and the inner offset
    // 24 holds 2092 - 28 = 2064.
    EXPECT_TRUE(matchesGolden(call.buffer, 148 + 2092,
                              {{0, le32(28)},
                               {4, ascii("ZYRCISS")},
                               {12, le32(180)},
                               {16, le32(2)},
                               {24, le32(120 + 2092)},
                               {36, le16(180)},
                               {38, {16}},
                               {40, {0x27, 0, 0, 0, 0, 0x17, 0x68, 0x08, 0x2C}},
                               {56, le32(2)},
                               {148 + 0, le32(28)},
                               {148 + 12, le32(60)},
                               {148 + 16, le32(23)},
                               {148 + 24, le32(2064)},
                               {148 + 28, {1, 2}},
                               {148 + 32, Bytes(m_sas.begin(), m_sas.end())},
                               {148 + 40, le32(8)},
                               {148 + 44, {0x40, 0x10, 0x0A, 0x02}},
                               {148 + 48, m_request}}));
    EXPECT_EQ(m_frameType, 0x41);
    EXPECT_EQ(m_byte3, 0x0E);
    EXPECT_EQ(m_response[0], 0xA0);
}

TEST_F(SmpRouting, SisSendsToTheControllerOrTheParentAddress)
{
    // ARRAY_CONTROLLER uses its own address 0:7:0, and EXPANDER uses the parent 1:5:0. Both state
    // a 2092-byte request at offset 44.
    const std::tuple<const char*, Bytes> cases[] = {{"ARRAY_CONTROLLER", {0, 7, 0}}, {"EXPANDER", {1, 5, 0}}};
    for (const auto& [type, ptl] : cases)
    {
        FakeDriverScope scope;
        DeviceNode node = openNodeByName("\\\\?\\archba", false);
        std::uint8_t frameType = 0x40;
        std::uint8_t function = 0x10;
        sendSmpByProtocol(m_error, node, 2, "SCSI:0:7:0", "SCSI:1:5:0", type, 1, 2, m_sas, frameType,
                          function, 0, 0, m_request, m_result, m_byte3, m_response);
        const auto& buffer = scope.driver().m_calls.at(0).buffer;
        EXPECT_EQ(signatureOf(scope.driver().m_calls[0]), "AACAPI");
        EXPECT_EQ(Bytes(buffer.begin() + 33, buffer.begin() + 36), ptl) << type;
        EXPECT_EQ(readLe32(buffer, 44), 2092u);
    }
}

TEST_F(SmpRouting, CsmiPqiSendsTheDirectRequest)
{
    send(4, "CISS:0000000000000000");
    const auto& call = m_scope.driver().m_calls.at(0);
    EXPECT_EQ(signatureOf(call), "CSMISAS");
    EXPECT_EQ(readLe32(call.buffer, 16), 23u);
    // The 0x0A passed as frame byte 2 does not appear at byte 46.
    EXPECT_EQ(call.buffer[46], 0) << "the direct request carries no frame bytes 2 and 3";
}

TEST(LogicalIo, ReadOverCissAsksForWholeBlocks)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\raid", false);
    Bytes data(4096, 0);
    std::uint32_t length = 4096;
    std::uint32_t error = 0;
    // With block size 0, the 4096 bytes are asked for as 8 blocks of 512.
    EXPECT_TRUE(SendLogicalIOCommand(error, node, 0, "CISS:0100000000000000", "CISS:0000000000000000",
                                     TransferKind::DataIn, 0x100000002ull, data, length, 0));
    const auto& buffer = scope.driver().m_calls.at(0).buffer;
    // The LUN comes from the drive's own address, not the parent.
    EXPECT_EQ(Bytes(buffer.begin() + 28, buffer.begin() + 36), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
    // The block address 0x100000002 appears big-endian at bytes 42 to 49, and the block count 8 at
    // bytes 50 to 53.
    EXPECT_EQ(Bytes(buffer.begin() + 40, buffer.begin() + 56),
              (Bytes{0x88, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0}));
}

TEST(LogicalIo, SisWritesThroughABmicCdbToTheController)
{
    FakeDriverScope scope;
    DeviceNode node = openNodeByName("\\\\?\\archba", false);
    // Two blocks of 520 bytes each, so 1040 bytes written.
    Bytes data(2 * 520, 0xAB);
    std::uint32_t length = static_cast<std::uint32_t>(data.size());
    std::uint32_t error = 0;
    scope.driver().replyOk(
        [](std::span<std::uint8_t> b, std::span<std::uint8_t>)
        {
            // The reply sets SRB status 1 at offset 31 and SCSI status 2 at offset 32.
            b[31] = 1;
            b[32] = 2;
        });
    EXPECT_FALSE(SendLogicalIOCommand(error, node, 2, "BMIC:258", "SCSI:0:5:0", TransferKind::DataOut,
                                      0x300000004ull, data, length, 520))
        << "a SCSI status other than 0 fails";
    const auto& buffer = scope.driver().m_calls.at(0).buffer;
    EXPECT_EQ(Bytes(buffer.begin() + 33, buffer.begin() + 36), (Bytes{0, 5, 0}));
    // In these 16 bytes, 258's bytes 0x02 and 0x01 sit at 101 and 109, and the block address
    // halves 4 and 3 at 105 and 113. The block count 2 = 1040 / 520 sits at 108.
    EXPECT_EQ(Bytes(buffer.begin() + 100, buffer.begin() + 116),
              (Bytes{0x27, 0x02, 0, 0, 0, 4, 0x30, 0, 2, 0x01, 0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(readLe32(buffer, 40), 0x80u | 0x20u) << "a write without sense";
}

TEST(LogicalIo, OtherProtocolsFailWithoutIo)
{
    FakeDriverScope scope;
    LogCapture log(0x20);
    DeviceNode node = openNodeByName("\\\\?\\raid", false);
    Bytes data(512, 0);
    std::uint32_t length = 512;
    std::uint32_t error = 0;
    // All five protocols fail without I/O, but only the log line for 5 is checked.
    for (std::uint32_t protocol : {1u, 3u, 5u, 6u, 9u})
    {
        EXPECT_FALSE(SendLogicalIOCommand(error, node, protocol, "CISS:0100000000000000", "",
                                          TransferKind::DataIn, 0, data, length, 512))
            << protocol;
    }
    EXPECT_TRUE(scope.driver().m_calls.empty());
    EXPECT_TRUE(log.contains("Unhandled protocol number in SendLogicalIOCommand: 5"));
}

} // namespace
