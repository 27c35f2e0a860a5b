/*
 * Tests check the exact text of the trace lines built for BMIC, SCSI, SCSI pass-through and CSMI
 * pass-through requests and results, and the mapping from transfer kinds to direction words. The
 * line builders are pure functions, so most tests compare strings directly. Two tests go further.
 * One shows that the trace calls write only while a LogCapture exists and only lines whose mask is
 * in that capture. The other drives the CISS and CSMI senders through the fake driver and checks
 * the lines written before and after each control.
 */
#include "sysmod/CommandTrace.h"
#include "sysmod/CissPassThrough.h"
#include "sysmod/CsmiRequests.h"
#include "sysmod/FakeStorageDriver.h"
#include "sysmod/LogCapture.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using Bytes = std::vector<std::uint8_t>;

// A six-byte SCSI INQUIRY CDB asking for 0x24 = 36 bytes; every line prints it as the twelve hex
// digits 120000002400.
const Bytes Inquiry{0x12, 0x00, 0x00, 0x00, 0x24, 0x00};
// An eight-byte SAS address; the CSMI lines print its bytes in order as uppercase hex,
// 50DEF10012345678.
const std::array<std::uint8_t, 8> Sas{0x50, 0xDE, 0xF1, 0x00, 0x12, 0x34, 0x56, 0x78};

TEST(CommandTrace, BmicLines)
{
    // The opcode prints as two hex digits and the second argument as eight. DBS shows the byte
    // count while the block count is 0; a block count of 2 replaces it with "(Blocks)2" and the
    // 1024 is not printed.
    EXPECT_EQ(bmicRequestLine(0x11, 0, TransferKind::DataIn, 0, 1024), "BMIC(11,00000000) Dir:In,DBS:1024");
    EXPECT_EQ(bmicRequestLine(0x11, 0, TransferKind::DataIn, 2, 1024),
              "BMIC(11,00000000) Dir:In,DBS:(Blocks)2");
    EXPECT_EQ(bmicRequestLine(0xA5, 0x1234ABCD, TransferKind::DataOut, 0, 0),
              "BMIC(A5,1234ABCD) Dir:Out,DBS:0");
    EXPECT_EQ(bmicResultLine(0x11, true), "BMIC(11) Status:OK");
    EXPECT_EQ(bmicResultLine(0x11, false), "BMIC(11) Status:Failed");
}

TEST(CommandTrace, DirectionTexts)
{
    // Only the four named kinds have a word; 1 and 6 fall outside them and map to an empty string.
    const std::pair<std::uint32_t, const char*> cases[] = {{TransferKind::DataIn, "In"},
                                                           {TransferKind::DataOut, "Out"},
                                                           {TransferKind::DataBoth, "InOut"},
                                                           {TransferKind::NoData, "None"},
                                                           {1, ""},
                                                           {6, ""}};
    for (const auto& [kind, text] : cases)
    {
        EXPECT_EQ(directionText(kind), text) << kind;
    }
    // An unknown kind still keeps the "Dir:" label, just with nothing after it.
    EXPECT_EQ(bmicRequestLine(0x11, 0, 3, 0, 8), "BMIC(11,00000000) Dir:,DBS:8");
    EXPECT_EQ(csmiPassThroughRequestLine(Inquiry, 3, Sas, 7, 8, 0),
              "CSMIPT(120000002400) Address:03,50DEF10012345678,Dir:,DBS:8,SBS:0");
}

TEST(CommandTrace, ScsiLinesCarryTheLowLevelCodeWithPrefix)
{
    EXPECT_EQ(scsiRequestLine(Inquiry), "SCSI(120000002400)");
    // The SCSI result line prints bStatus in decimal and LLCode as 0x plus eight hex digits, so
    // 0x1F becomes 0x0000001F, and does so on success as well.
    EXPECT_EQ(scsiResultLine(Inquiry, false, 0, 0x1F),
              "SCSI(120000002400) Status:Failed,bStatus:0,LLCode:0x0000001F");
    EXPECT_EQ(scsiResultLine(Inquiry, true, 2, 0),
              "SCSI(120000002400) Status:OK,bStatus:2,LLCode:0x00000000");
}

TEST(CommandTrace, ControllerPassThroughLinesShowTheCodeOnlyOnFailure)
{
    EXPECT_EQ(scsiPassThroughRequestLine(Inquiry, TransferKind::DataIn, 36, 32),
              "SCSIPT(120000002400) Dir:In,DBS:36,SBS:32");
    // On success the pass-through result omits LLCode; on failure it sits between Status and DBS.
    EXPECT_EQ(scsiPassThroughResultLine(Inquiry, true, 0, 36), "SCSIPT(120000002400) Status:OK,DBS:36");
    EXPECT_EQ(scsiPassThroughResultLine(Inquiry, false, 5, 36),
              "SCSIPT(120000002400) Status:Failed,LLCode:0x00000005,DBS:36");
}

TEST(CommandTrace, CsmiLinesCarryTheLowLevelCodeWithoutPrefix)
{
    EXPECT_EQ(csmiPassThroughRequestLine(Inquiry, 3, Sas, TransferKind::DataIn, 116, 40),
              "CSMIPT(120000002400) Address:03,50DEF10012345678,Dir:In,DBS:116,SBS:40");
    // Unlike SCSI, the CSMI result line puts a comma straight after the parenthesis and prints
    // LLCode without 0x, so 0xAA becomes 000000AA.
    EXPECT_EQ(csmiPassThroughResultLine(Inquiry, false, 116, 2, 0xAA),
              "CSMIPT(120000002400),Status:Failed,DBS:116,bStatus:2,LLCode:000000AA");
}

TEST(CommandTrace, TracesAreWrittenOnlyWhileALogStreamExists)
{
    // With no capture alive, tracing is off.
    EXPECT_FALSE(isTraceActive());
    SysModTest::LogCapture log(0x10);
    EXPECT_TRUE(isTraceActive());
    // Mask 0x10 admits BMIC lines, so both BMIC calls appear in order and the SCSI line between
    // them is dropped.
    traceBmicRequest(0x11, 0, TransferKind::DataIn, 0, 1024);
    traceScsiRequest(Inquiry); // its mask is 0x20: not in this stream
    traceBmicResult(0x11, true);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"BMIC(11,00000000) Dir:In,DBS:1024", "BMIC(11) Status:OK"}));
}

TEST(CommandTrace, SendersTraceAroundTheControl)
{
    SysModTest::FakeDriverScope scope;
    // The node opens through the fake driver installed by the scope above.
    DeviceNode node = openNodeByName("\\\\?\\raid", false);
    const std::array<std::uint8_t, 8> lun{};
    std::uint8_t status = 0;
    std::uint16_t commandStatus = 0;
    std::uint32_t error = 0;
    {
        SysModTest::LogCapture log(0x20);
        // No reply is scripted for this control. The result line is still expected to read
        // Status:OK with DBS:8 even though the request carried no data.
        sendCissPassThrough(node, lun, TransferKind::NoData, Inquiry, {}, {}, status, commandStatus, error);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"SCSIPT(120000002400) Dir:None,DBS:0,SBS:0",
                                                         "SCSIPT(120000002400) Status:OK,DBS:8"}));
    }
    {
        SysModTest::LogCapture log(0x40);
        std::array<std::uint8_t, 36> data{};
        std::uint32_t length = 36;
        // The scripted reply writes 36 into byte 364 of the control buffer; the result line's
        // DBS:36 is expected to reflect it.
        scope.driver().replyOk([](std::span<std::uint8_t> b, std::span<std::uint8_t>) { b[364] = 36; });
        sendCsmiSspPassThrough(node, 3, Sas, TransferKind::DataIn, Inquiry, data, length, {}, status, error);
        auto lines = log.lines();
        // Five lines are written: the request line, a CSMI control line giving opcode and buffer
        // size, two more, and the result line; lines[2] is not checked.
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines.front(), "CSMIPT(120000002400) Address:03,50DEF10012345678,Dir:In,DBS:36,SBS:0");
        EXPECT_EQ(lines[1], "CSMI(Opcode: 0x00000018) BS:404");
        EXPECT_EQ(lines[3], "BSSPStatus = 0x00");
        EXPECT_EQ(lines.back(), "CSMIPT(120000002400),Status:OK,DBS:36,bStatus:0,LLCode:00000000");
    }
}

} // namespace
