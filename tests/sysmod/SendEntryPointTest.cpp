/*
 * Tests the device send entry points against a fake storage driver. Each test builds a device path
 * string from record fields with pathOf, calls one entry point, and then checks what the fake
 * driver recorded: the I/O control code, bytes at known offsets of the sent buffer, which nodes
 * were opened and closed, and the fields the entry point wrote back into the request. Tests that
 * loop over cases create a new FakeDriverScope for each case, so its recorded calls hold only that
 * case's traffic. replyOk and replyError set up the driver's answer before the call.
 */
#include "platform/StorageIoRecords.h"
#include "sysmod/AtaPassThrough.h"
#include "sysmod/DeviceSend.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/GoldenBytes.h"
#include "sysmod/LogCapture.h"
#include "sysmod/SysModDeviceRecord.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;
namespace Io = Platform::StorageIo;
namespace Ciss = Platform::StorageIo::CissPassThrough;
using Record = SysModDeviceRecord;

// Control code that every miniport-routed request is expected to carry.
constexpr std::uint32_t Miniport = Io::IoctlCode::ScsiMiniport;
// Device node path placed in every record that pathOf builds, so every send is expected to open
// exactly this node.
const std::string Node = "\\\\?\\pci#ven_ef10&dev_0a01#1#{storage-port}";
// Protocol address used for physical-drive paths when a test does not care about the address
// itself.
const std::string DriveAddress = "CISS:0000004000000002";

// The record fields a test varies. The defaults describe a physical drive with no parent address
// and no bus type.
struct PathFields
{
    PathFields(std::string protocolCode, std::string protocolAddress,
               std::string deviceType = "PHYSICAL_DRIVE", std::string parentAddress = "",
               std::string bus = "")
        : protocol(std::move(protocolCode)), address(std::move(protocolAddress)), type(std::move(deviceType)),
          parent(std::move(parentAddress)), busType(std::move(bus))
    {
    }
    std::string protocol;
    std::string address;
    std::string type;
    std::string parent;
    std::string busType;
};

// Fills a record with a fixed instance id and Node, adds the wanted fields, and formats the result
// into the path string that the send functions parse. Only the protocol, address, type, parent and
// bus type differ between the paths that tests build.
std::string pathOf(const PathFields& wanted)
{
    Record::Fields fields;
    fields[Record::InstanceId] = "PCI\\VEN_EF10&DEV_0A01\\1";
    fields[Record::DeviceNodePath] = Node;
    fields[Record::Protocol] = wanted.protocol;
    fields[Record::ProtocolAddress] = wanted.address;
    fields[Record::Type] = wanted.type;
    fields[Record::ParentProtocolAddress] = wanted.parent;
    fields[Record::BusType] = wanted.busType;
    return Record::format(fields);
}

// Copies count bytes starting at offset. There is no bounds check, so offset + count must not
// exceed bytes.size().
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t count)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// m_scope provides the fake driver for tests that do not create their own scope for each case.
class SendEntryPoints : public ::testing::Test
{
protected:
    FakeStorageDriver& driver() { return m_scope.driver(); }
    // Every node that was opened was closed again.
    void expectNodesClosed()
    {
        // Compares counts only, so it does not show that the closed handles belong to the opened
        // paths.
        std::size_t opened = driver().m_openedPaths.size();
        EXPECT_EQ(driver().m_closed.size(), opened);
    }

    FakeDriverScope m_scope;
};

// Traces the CDB layout: byte 0 is 0x26 for DataIn and 0x27 for DataOut and NoData, byte 1 is the
// unit byte, bytes 2 to 5 are the index in big-endian order, byte 6 is the opcode, and byte 9 is
// the extension byte. Bytes 7 and 8 hold the low 16 bits of the length, so 0x12345 becomes 0x23
// 0x45. A nonzero block count takes that place instead, so 3 becomes 0x00 0x03.
TEST_F(SendEntryPoints, BmicCdbCarriesTheRequestAndTheLowSixteenBitsOfTheLength)
{
    struct Case
    {
        std::uint32_t kind;
        std::uint32_t blockCount;
        std::uint32_t dataLength;
        Bytes cdb;
    };
    const Case cases[] = {
        {TransferKind::DataIn, 0, 0x12345, {0x26, 0x5A, 0x01, 0x02, 0x03, 0x04, 0x11, 0x23, 0x45, 0x3C}},
        {TransferKind::DataIn, 3, 0x12345, {0x26, 0x5A, 0x01, 0x02, 0x03, 0x04, 0x11, 0x00, 0x03, 0x3C}},
        {TransferKind::DataOut, 0, 512, {0x27, 0x5A, 0x01, 0x02, 0x03, 0x04, 0x11, 0x02, 0x00, 0x3C}},
        {TransferKind::NoData, 0, 0, {0x27, 0x5A, 0x01, 0x02, 0x03, 0x04, 0x11, 0x00, 0x00, 0x3C}},
    };
    for (const auto& c : cases)
    {
        FakeDriverScope scope;
        Bytes data(16, 0);
        Command::BMICRequest request;
        request.m_transferKind = c.kind;
        request.m_opcode = 0x11;
        request.m_index = 0x01020304;
        request.m_unitByte = 0x5A;
        request.m_extensionByte = 0x3C;
        request.m_data = data;
        request.m_dataLength = c.dataLength;
        request.m_blockCount = c.blockCount;
        // The node must be opened for read and write and closed after the single call.
        EXPECT_TRUE(sendBMIC(pathOf({"0", "CISS:0000000000000000", "ARRAY_CONTROLLER"}), request));
        ASSERT_EQ(scope.driver().m_calls.size(), 1u);
        const auto& call = scope.driver().m_calls[0];
        EXPECT_EQ(call.controlCode, Miniport);
        EXPECT_EQ(slice(call.buffer, Ciss::Cdb, 10), c.cdb)
            << "kind " << c.kind << " blocks " << c.blockCount;
        EXPECT_EQ(scope.driver().m_openedPaths, std::vector<std::string>{Node});
        EXPECT_EQ(scope.driver().m_openAccess[0], Platform::DeviceAccess::ReadWrite);
        EXPECT_EQ(scope.driver().m_closed.size(), 1u);
    }
}

// The fake writes 0x0002 into the command status. Protocol "0" hands that value back in the
// request, while protocol "1" overwrites the starting value 0x7777 with 0.
TEST_F(SendEntryPoints, ControllerCommandStatusComesBackOnCissOnly)
{
    struct Case
    {
        const char* protocol;
        std::uint16_t expected;
    };
    for (const Case c : {Case{"0", 0x0002}, Case{"1", 0}})
    {
        FakeDriverScope scope;
        // The reply callback edits the buffer that the entry point sent, as if the device had
        // answered in place.
        scope.driver().replyOk([](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
                               { Io::writeLe16(buffer, Ciss::CommandStatus, 0x0002); });
        Bytes data(8, 0);
        Command::BMICRequest request;
        request.m_opcode = 0x11;
        request.m_data = data;
        request.m_dataLength = 8;
        request.m_commandStatus = 0x7777;
        EXPECT_TRUE(sendBMIC(pathOf({c.protocol, "CISS:0000000000000000", "ARRAY_CONTROLLER"}), request));
        EXPECT_EQ(request.m_commandStatus, c.expected) << "protocol " << c.protocol;
        EXPECT_EQ(request.m_lowLevelError, 0u);
    }
}

// When the node refuses to open with error 5, every entry point returns false, stores 5 as the
// low-level error, and makes no I/O control call at all. This holds across protocols 0, 1 and 4.
TEST_F(SendEntryPoints, NodeThatDoesNotOpenFailsWithTheOpenError)
{
    driver().refuseOpen(Node, 5);
    const std::string path = pathOf({"0", DriveAddress});
    Bytes data(8, 0);

    Command::BMICRequest bmic;
    bmic.m_data = data;
    bmic.m_dataLength = 8;
    EXPECT_FALSE(sendBMIC(path, bmic));
    EXPECT_EQ(bmic.m_lowLevelError, 5u);

    const Bytes inquiry{0x12, 0, 0, 0, 8, 0};
    Command::SCSIRequest scsi;
    scsi.m_cdb = inquiry;
    scsi.m_data = data;
    scsi.m_dataLength = 8;
    EXPECT_FALSE(sendSCSI(path, scsi));
    EXPECT_EQ(scsi.m_lowLevelError, 5u);

    Command::ATARequest ata;
    EXPECT_FALSE(sendATA(path, ata));
    EXPECT_EQ(ata.m_lowLevelError, 5u);

    Command::LogicalIORequest logical;
    logical.m_data = data;
    logical.m_dataLength = 8;
    EXPECT_FALSE(sendLogicalIO(pathOf({"1", DriveAddress}), logical));
    EXPECT_EQ(logical.m_lowLevelError, 5u);

    Command::SMPRequest smp;
    // An SMP request needs an expander path, so it uses type EXPANDER on protocol "4".
    EXPECT_FALSE(sendSMP(pathOf({"4", DriveAddress, "EXPANDER"}), smp));
    EXPECT_EQ(smp.m_lowLevelError, 5u);

    EXPECT_TRUE(driver().m_calls.empty());
}

// Sends an INQUIRY and checks the log lines. The hex CDB 120000002400 appears both alone and with
// its status. The parent-address line is logged only when the parent differs from the device's own
// address, as in the second case where they match.
TEST_F(SendEntryPoints, ScsiSendLogsTheAddressesItUses)
{
    const Bytes inquiry{0x12, 0, 0, 0, 0x24, 0};
    Bytes data(0x24, 0);
    Bytes sense(32, 0);
    struct Case
    {
        std::string parent;
        bool parentLine;
    };
    for (const Case& c : {Case{"CSMI:2:50DEF100000000FF", true}, Case{"CSMI:2:50DEF10000000001", false}})
    {
        LogCapture log;
        Command::SCSIRequest request;
        request.m_cdb = inquiry;
        request.m_data = data;
        request.m_dataLength = 0x24;
        request.m_sense = sense;
        request.m_senseLength = 32;
        request.m_commandStatus = 9;
        EXPECT_TRUE(sendSCSI(pathOf({"3", "CSMI:2:50DEF10000000001", "SEP", c.parent}), request));
        // The entry point resets the starting status of 9 to 0 on success.
        EXPECT_EQ(request.m_commandStatus, 0);
        EXPECT_TRUE(log.contains("Protocol (CSMI) Address: CSMI:2:50DEF10000000001"));
        EXPECT_EQ(log.contains("Parent Protocol Address: " + c.parent), c.parentLine);
        EXPECT_TRUE(log.contains("SCSI(120000002400)"));
        EXPECT_TRUE(log.contains("SCSI(120000002400) Status:OK,bStatus:0,LLCode:0x00000000"));
    }
    expectNodesClosed();
}

// Display names are indexed by protocol code 0 to 9. Codes 6 and 9 both fall back to "Unknown".
TEST_F(SendEntryPoints, ProtocolDisplayNames)
{
    const char* names[] = {"CISS", "CISS_PQI", "SIS",      "CSMI",    "CSMI_PQI",
                           "SCSI", "Unknown",  "ESXnZKOA", "ESXnPQI", "Unknown"};
    for (std::uint32_t code = 0; code < std::size(names); ++code)
    {
        EXPECT_STREQ(protocolDisplayName(code), names[code]) << code;
    }
}

// Checks how an ATA request is routed. Protocol "0" goes through a miniport with a CISS CDB, and
// protocol "3" through a CSMI SSP pass-through. Protocol "5" with a SCSI address sends nothing.
// Protocol "5" with an empty address picks by bus type: SCSIPT and SCSI use SCSI pass-through
// direct with a 16-byte CDB, and SATA uses ATA pass-through direct, which copies the task file as
// it is.
TEST_F(SendEntryPoints, AtaCommandTakesThePathTheAddressAndBusTypeGive)
{
    struct Case
    {
        PathFields path;
        // A cdbOffset of 0 marks the ATA pass-through case, where the task file is compared
        // instead of a CDB.
        std::uint32_t controlCode; // 0: no I/O control at all
        std::string signature;
        std::size_t cdbOffset;
    };
    const Case cases[] = {
        {{"0", "CISS:0000004000000002"}, Miniport, "ZYRCISS", Ciss::Cdb},
        {{"3", "CSMI:1:50DEF10000000001"}, Miniport, "CSMISAS", Io::Csmi::SspPassThrough::Cdb},
        {{"5", "SCSI:0:1:0"}, 0, "", 0},
        {{"5", "", "PHYSICAL_DRIVE", "", "SCSIPT"},
         Io::IoctlCode::ScsiPassThroughDirect,
         "",
         Io::ScsiPassThroughDirect::Cdb},
        {{"5", "", "PHYSICAL_DRIVE", "", "SCSI"},
         Io::IoctlCode::ScsiPassThroughDirect,
         "",
         Io::ScsiPassThroughDirect::Cdb},
        {{"5", "", "PHYSICAL_DRIVE", "", "SATA"}, Io::IoctlCode::AtaPassThroughDirect, "", 0},
    };
    for (const auto& c : cases)
    {
        FakeDriverScope scope;
        Bytes data(512, 0);
        Command::ATARequest request;
        request.m_currentTaskFile = {0, 1, 0, 0, 0, 0xA0, 0xEC, 0};
        request.m_data = data;
        request.m_dataLength = 512;
        // The return value is ignored here, because this test checks only where the request goes.
        sendATA(pathOf(c.path), request);
        const auto& calls = scope.driver().m_calls;
        if (c.controlCode == 0)
        {
            EXPECT_TRUE(calls.empty()) << c.path.address;
            continue;
        }
        ASSERT_EQ(calls.size(), 1u) << c.path.address << c.path.busType;
        EXPECT_EQ(calls[0].controlCode, c.controlCode);
        if (c.controlCode == Miniport)
        {
            EXPECT_EQ(Io::readMiniportSignature(calls[0].buffer), c.signature);
        }
        if (c.cdbOffset != 0)
        {
            // The command byte 0xEC from index 6 of the current task file lands at CDB byte 14,
            // after the 0x85 opcode.
            EXPECT_EQ(calls[0].buffer[c.cdbOffset], 0x85);
            EXPECT_EQ(calls[0].buffer[c.cdbOffset + 14], 0xEC);
        }
        else
        {
            EXPECT_EQ(slice(calls[0].buffer, Io::AtaPassThroughDirect::CurrentTaskFile, 8),
                      Bytes(request.m_currentTaskFile.begin(), request.m_currentTaskFile.end()));
        }
    }
}

// Sense data that an ATA PASS-THROUGH answers with.
Bytes descriptorSense(std::uint8_t ataStatus)
{
    // Descriptor-format sense of 22 bytes with an additional length of 14. The descriptor at bytes
    // 8 and 9 is followed by register bytes 11 to 20, filled with the marker values 0xE0 to 0xE9,
    // and the ATA status goes in byte 21.
    Bytes sense(22, 0);
    sense[0] = 0x72;
    sense[1] = 0x01; // RECOVERED ERROR
    sense[2] = 0x00;
    sense[3] = 0x1D; // ATA PASS THROUGH INFORMATION AVAILABLE
    sense[7] = 14;
    sense[8] = 0x09;
    sense[9] = 0x0C;
    // The loop also writes byte 21, which the status assignment after it overwrites.
    for (std::uint8_t i = 0; i < 11; ++i)
    {
        sense[11 + i] = static_cast<std::uint8_t>(0xE0 + i);
    }
    sense[21] = ataStatus;
    return sense;
}

Bytes fixedSense(std::uint8_t senseKey, std::uint8_t ataStatus)
{
    // Fixed-format sense of 18 bytes with an additional length of 10 at byte 7. The ATA status is
    // in byte 4, and bytes 8 to 11 carry the LBA bytes that the decoder maps to Lba47To40,
    // Lba23To16, Lba15To8 and Lba7To0.
    Bytes sense(18, 0);
    sense[0] = 0x70;
    sense[2] = senseKey;
    sense[3] = 0x04; // error
    sense[4] = ataStatus;
    sense[5] = 0xA0; // device
    sense[6] = 0x01; // count
    sense[7] = 10;
    sense[8] = 0x47;
    sense[9] = 0x23;
    sense[10] = 0x15;
    sense[11] = 0x07;
    return sense;
}

// Success depends on the returned sense, not only the SCSI status. A good status with no sense
// fails. Sense of either format succeeds only when the ATA status has bit 0 clear, so 0x50 passes
// and 0x51 fails, and a fixed sense key of 0x05 fails whatever the status.
TEST_F(SendEntryPoints, AtaThroughTheControllerIsJudgedByItsSenseData)
{
    struct Case
    {
        const char* name;
        std::uint8_t scsiStatus;
        Bytes sense;
        bool expected;
    };
    const Case cases[] = {
        {"good status, no registers", 0x00, {}, false},
        {"descriptor, error bit clear", 0x02, descriptorSense(0x50), true},
        {"descriptor, error bit set", 0x02, descriptorSense(0x51), false},
        {"fixed, recovered error, error bit clear", 0x02, fixedSense(0x01, 0x50), true},
        {"fixed, recovered error, error bit set", 0x02, fixedSense(0x01, 0x51), false},
        {"fixed, command refused", 0x02, fixedSense(0x05, 0x00), false},
    };
    for (const auto& c : cases)
    {
        FakeDriverScope scope;
        const Bytes sense = c.sense;
        const std::uint8_t status = c.scsiStatus;
        scope.driver().replyOk(
            [&](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
            {
                Io::writeU8(buffer, Ciss::ScsiStatus, status);
                // The command status is nonzero exactly when a sense reply is being simulated.
                Io::writeLe16(buffer, Ciss::CommandStatus, status == 0 ? 0 : 1);
                Io::writeBytes(buffer, Ciss::Sense, sense);
            });
        Bytes data(512, 0);
        // The output is filled with 0xFF so that any sense bytes copied into it stand out. At most
        // 24 bytes are compared.
        Bytes output(24, 0xFF);
        Command::ATARequest request;
        request.m_data = data;
        request.m_dataLength = 512;
        request.m_output = output;
        request.m_outputLength = 24;
        EXPECT_EQ(sendATA(pathOf({"0", DriveAddress}), request), c.expected) << c.name;
        EXPECT_EQ(request.m_scsiStatus, c.scsiStatus) << c.name;
        if (!sense.empty())
        {
            EXPECT_EQ(slice(output, 0, std::min<std::size_t>(sense.size(), 24)),
                      slice(sense, 0, std::min<std::size_t>(sense.size(), 24)))
                << c.name;
            EXPECT_EQ(request.m_senseResponseCode, sense[0]) << c.name;
        }
    }
}

TEST_F(SendEntryPoints, AtaRegistersAreReadFromEitherSenseFormat)
{
    Command::ATARequest request;
    // Descriptor sense gives the ten marker bytes in order, followed by the status from byte 21.
    decodeAtaSenseRegisters(descriptorSense(0x50), request);
    EXPECT_EQ(request.m_senseResponseCode, 0x72);
    const std::array<std::uint8_t, 11> fromDescriptor{0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5,
                                                      0xE6, 0xE7, 0xE8, 0xE9, 0x50};
    EXPECT_EQ(request.m_returnedRegisters, fromDescriptor);

    using R = Command::ATARequest::Register;
    // The same request is reused, so every register that fixed sense does not supply must read 0
    // and not keep the descriptor values.
    decodeAtaSenseRegisters(fixedSense(0x01, 0x50), request);
    EXPECT_EQ(request.m_senseResponseCode, 0x70);
    std::array<std::uint8_t, 11> fromFixed{};
    fromFixed[R::Error] = 0x04;
    fromFixed[R::Status] = 0x50;
    fromFixed[R::Device] = 0xA0;
    fromFixed[R::Count7To0] = 0x01;
    fromFixed[R::Lba47To40] = 0x47;
    fromFixed[R::Lba23To16] = 0x23;
    fromFixed[R::Lba15To8] = 0x15;
    fromFixed[R::Lba7To0] = 0x07;
    EXPECT_EQ(request.m_returnedRegisters, fromFixed);

    // Without the additional bytes only the first four registers are there;
    // a truncated reply never reads past its end.
    Bytes shortFixed = fixedSense(0x01, 0x50);
    shortFixed[7] = 0;
    decodeAtaSenseRegisters(shortFixed, request);
    EXPECT_EQ(request.m_returnedRegisters[R::Lba7To0], 0);
    EXPECT_EQ(request.m_returnedRegisters[R::Status], 0x50);
    decodeAtaSenseRegisters(slice(descriptorSense(0x50), 0, 12), request);
    // A 12-byte descriptor reply ends before its registers, and the decode leaves all eleven
    // registers zero even though the previous decode had set them.
    EXPECT_EQ(request.m_returnedRegisters, (std::array<std::uint8_t, 11>{}));
    EXPECT_FALSE(ataSenseReportsSuccess(slice(descriptorSense(0x50), 0, 12)));
    EXPECT_FALSE(ataSenseReportsSuccess({}));
    // An 18-byte reply of zeros counts as success, while the empty and the truncated descriptor
    // replies do not.
    EXPECT_TRUE(ataSenseReportsSuccess(Bytes(18, 0)));
}

TEST_F(SendEntryPoints, AtaPassThroughCdbFromTheTaskFiles)
{
    Command::ATARequest request;
    request.m_previousTaskFile = {0x11, 0x00, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
    request.m_currentTaskFile = {0x21, 0x00, 0x23, 0x24, 0x25, 0xE0, 0x25, 0x28};
    // 0x40000 bytes is 512 blocks of 512 bytes, which is 0x200. Its high byte 0x02 goes to CDB
    // byte 5 and its low byte 0x00 to byte 6.
    request.m_dataLength = 0x40000; // 512 blocks

    struct Case
    {
        std::uint32_t kind;
        std::uint8_t byte1;
        std::uint8_t byte2;
    };
    // DataIn gives bytes 0x09 and 0x2E. DataOut and DataBoth share 0x0B and 0x26, and NoData gives
    // 0x07 and 0x26.
    for (const Case c : {Case{TransferKind::DataIn, 0x09, 0x2E}, Case{TransferKind::DataOut, 0x0B, 0x26},
                         Case{TransferKind::DataBoth, 0x0B, 0x26}, Case{TransferKind::NoData, 0x07, 0x26}})
    {
        request.m_transferKind = c.kind;
        // Previous and current task-file bytes interleave: features in bytes 3 and 4, then LBA
        // pairs in 7 to 12. Device 0xE0 and command 0x25 from the current file fill bytes 13 and
        // 14. Index 7 of the current file and indexes 5 to 7 of the previous file do not appear.
        const std::array<std::uint8_t, 16> expected{0x85, c.byte1, c.byte2, 0x11, 0x21, 0x02, 0x00, 0x13,
                                                    0x23, 0x14,    0x24,    0x15, 0x25, 0xE0, 0x25, 0x00};
        EXPECT_EQ(buildAtaPassThrough16(request), expected) << "kind " << c.kind;
    }

    // Counts given in the task files win over the data length.
    request.m_previousTaskFile[1] = 0x01;
    request.m_currentTaskFile[1] = 0x08;
    const auto cdb = buildAtaPassThrough16(request);
    EXPECT_EQ(cdb[5], 0x01);
    EXPECT_EQ(cdb[6], 0x08);
}

TEST_F(SendEntryPoints, CsmiActivityControlNeedsACsmiAddress)
{
    // Each address is rejected before any call: empty, the wrong prefix, no colon, and no SAS part
    // after the port.
    for (const char* address : {"", "CISS:50DEF10012345678", "CSMI50DEF10012345678", "CSMI:3"})
    {
        FakeDriverScope scope;
        EXPECT_FALSE(sendCSMI(pathOf({"3", address}), 1)) << address;
        EXPECT_TRUE(scope.driver().m_calls.empty()) << address;
    }

    struct Case
    {
        std::uint8_t state;
        std::uint32_t controlCode;
    };
    // States 1 and 0x80 both map to control code 37, and state 0 maps to 38.
    for (const Case c : {Case{1, 37}, Case{0x80, 37}, Case{0, 38}})
    {
        FakeDriverScope scope;
        EXPECT_TRUE(sendCSMI(pathOf({"3", "CSMI:3:50DEF10012345678", "SEP"}), c.state));
        ASSERT_EQ(scope.driver().m_calls.size(), 1u);
        const auto& buffer = scope.driver().m_calls[0].buffer;
        EXPECT_EQ(Io::readLe32(buffer, Io::MiniportHeader::ControlCode), c.controlCode);
        // The hex SAS address is packed into 8 bytes in the order it is written.
        EXPECT_EQ(slice(buffer, Io::Csmi::ActivityControl::SasAddress, 8),
                  (Bytes{0x50, 0xDE, 0xF1, 0x00, 0x12, 0x34, 0x56, 0x78}));
    }
}

TEST_F(SendEntryPoints, ExpanderTestReadsTypeAndProtocolOnly)
{
    struct Case
    {
        const char* type;
        const char* protocol;
        bool expected;
    };
    // Only EXPANDER on protocols 1, 2, 4 and 8 counts, which are the CISS_PQI, SIS, CSMI_PQI and
    // ESXnPQI codes. A SEP on protocol 4 does not.
    const Case cases[] = {
        {"EXPANDER", "0", false}, {"EXPANDER", "1", true},  {"EXPANDER", "2", true},
        {"EXPANDER", "3", false}, {"EXPANDER", "4", true},  {"EXPANDER", "5", false},
        {"EXPANDER", "8", true},  {"EXPANDER", "9", false}, {"SEP", "4", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(isExpanderOnPqiOrSisProtocol(pathOf({c.protocol, DriveAddress, c.type})), c.expected)
            << c.type << " " << c.protocol;
    }
    // The answer comes from the path string alone, so no node is opened.
    EXPECT_TRUE(driver().m_openedPaths.empty());
}

TEST_F(SendEntryPoints, AdapterControlSucceedsOnlyWithReturnCodeOne)
{
    for (std::uint32_t code : {0u, 1u, 2u})
    {
        FakeDriverScope scope;
        scope.driver().replyOk([code](std::span<std::uint8_t> buffer, std::span<std::uint8_t>)
                               { Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, code); });
        // Only a return code of exactly 1 succeeds, so 0 and 2 both fail.
        EXPECT_EQ(sendAacApiControl(pathOf({"2", "SCSI:1:0:0", "ARRAY_CONTROLLER"}), 0x1234), code == 1);
        ASSERT_EQ(scope.driver().m_calls.size(), 1u);
        // The control byte receives the low byte of 0x1234.
        EXPECT_EQ(scope.driver().m_calls[0].buffer[Io::AacApi::AdapterControl::ControlByte], 0x34);
    }
}

TEST_F(SendEntryPoints, BusRescanLogsOnceWhetherOrNotItWorked)
{
    for (bool fails : {false, true})
    {
        FakeDriverScope scope;
        if (fails)
        {
            // Error 1117 makes the rescan call fail, and the log line must still appear exactly
            // once.
            scope.driver().replyError(1117);
        }
        LogCapture log;
        EXPECT_EQ(rescanBus(pathOf({"0", "CISS:0000000000000000", "ARRAY_CONTROLLER"})), !fails);
        auto lines = log.lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sent IOCTL_SCSI_RESCAN_BUS to controller"), 1);
        ASSERT_EQ(scope.driver().m_calls.size(), 1u);
        EXPECT_EQ(scope.driver().m_calls[0].controlCode, Io::IoctlCode::ScsiRescanBus);
    }
}

TEST_F(SendEntryPoints, NvmeCommandWordsGoOutLittleEndian)
{
    Bytes data(4096, 0);
    Command::NVMERequest request;
    request.m_transferKind = TransferKind::DataIn;
    request.m_command[0] = 0x00000006; // IDENTIFY
    request.m_command[10] = 0x01020304;
    request.m_queueId = 0;
    request.m_data = data;
    request.m_dataLength = 4096;
    // Empty protocol and address with type NVME_DEVICE is enough to route through the NVMe
    // miniport.
    EXPECT_TRUE(sendNVME(pathOf({"", "", "NVME_DEVICE"}), request));
    ASSERT_EQ(driver().m_calls.size(), 1u);
    const auto& buffer = driver().m_calls[0].buffer;
    namespace Nvme = Io::NvmeMiniport;
    EXPECT_EQ(Io::readLe32(buffer, Io::MiniportHeader::ControlCode), Nvme::ControlCode);
    EXPECT_EQ(slice(buffer, Nvme::Command, 4), (Bytes{0x06, 0, 0, 0}));
    // Command dword 10 starts at byte 40, which is 10 times 4 bytes, and its value 0x01020304 is
    // stored low byte first.
    EXPECT_EQ(slice(buffer, Nvme::Command + 40, 4), (Bytes{0x04, 0x03, 0x02, 0x01}));
    // DataIn maps to the device-to-host direction.
    EXPECT_EQ(Io::readLe32(buffer, Nvme::Direction), Nvme::DirectionDeviceToHost);
}

TEST_F(SendEntryPoints, SmpAndLogicalIoKeepTheControlError)
{
    // The scripted error 1117 applies to both sends below. Both fail and keep 1117 as the
    // low-level error.
    driver().replyError(1117, 2);
    Bytes response(64, 0);
    Command::SMPRequest smp;
    smp.m_function = 0x10;
    smp.m_response = response;
    // An SMP request on protocol "4" goes out as a CSMI SMP pass-through through the miniport,
    // even with a CISS-style address.
    EXPECT_FALSE(sendSMP(pathOf({"4", "CISS:50DEF100000000AA", "EXPANDER"}), smp));
    EXPECT_EQ(smp.m_lowLevelError, 1117u);
    ASSERT_EQ(driver().m_calls.size(), 1u);
    EXPECT_EQ(Io::readMiniportSignature(driver().m_calls[0].buffer), "CSMISAS");
    EXPECT_EQ(Io::readLe32(driver().m_calls[0].buffer, Io::MiniportHeader::ControlCode),
              Io::Csmi::ControlCode::SmpPassThrough);

    Bytes data(1024, 0);
    Command::LogicalIORequest logical;
    logical.m_startingBlock = 0x10;
    logical.m_data = data;
    logical.m_dataLength = 1024;
    EXPECT_FALSE(sendLogicalIO(pathOf({"0", "CISS:0000000000400000", "LOCAL_LOGICAL_DEVICE"}), logical));
    EXPECT_EQ(logical.m_lowLevelError, 1117u);
    // The fake keeps calls across both sends, so the logical I/O is call index 1.
    ASSERT_EQ(driver().m_calls.size(), 2u);
    EXPECT_EQ(driver().m_calls[1].buffer[Ciss::Cdb], 0x88); // READ (16)
    expectNodesClosed();
}

} // namespace
