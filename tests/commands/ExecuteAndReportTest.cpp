/*
 * Tests executeAndReport, which sends a command to a device and, when the command fails, writes
 * status attributes into an OperationReturn and returns false. A call made with a result that has
 * already failed sends nothing and returns true. The fixture drives a simulated machine: answer
 * scripts the controller's reply to an opcode, failTransport queues a one-shot transport fault,
 * and opcodesSent reads back from the machine's log what reached the controller. The last test
 * repeats the same rules against FakeScsiDevice, whose queued answers script a SCSI transport.
 */
#include "FakeScsiDevice.h"
#include "ReadCommand.h"
#include "TestUnitReady.h"

#include "commands/ExecuteAndReport.h"
#include "commands/VPDPage83.h"
#include "core/Vocabulary.h"
#include "platform/sim/BmicHandlers.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using CommandsTest::ReadCommand;
using CommandsTest::TestUnitReady;
using Core::OperationReturn;
using Interface::SysMod::ConcreteBMICDevice;
using Platform::Sim::BmicCall;
using Platform::Sim::CdbResult;
using Platform::Sim::DeviceKind;
using Platform::Sim::Fault;
using Platform::Sim::FaultType;
using Platform::Sim::RequestKind;
namespace Bmic = Platform::Sim::Bmic;
using Bytes = std::vector<std::uint8_t>;
using Attributes = std::map<std::string, std::string>;

// The attributes a command's failure can write, as the result holds them.
Attributes reported(const OperationReturn& result)
{
    // Only the seven names below are gathered, and only those present, so an expected map lists
    // exactly what a failure wrote and any extra status attribute makes the comparison fail.
    Attributes attributes;
    for (const char* name :
         {ATTR_NAME_STATUS, ATTR_NAME_LOW_LEVEL_STATUS, ATTR_NAME_SCSI_COMMAND_STATUS, ATTR_NAME_SCSI_STATUS,
          ATTR_NAME_SCSI_SENSE_KEY, ATTR_NAME_SCSI_ASC, ATTR_NAME_SCSI_ASCQ})
    {
        if (result.hasAttribute(name))
        {
            attributes[name] = result.getAttributeString(name);
        }
    }
    return attributes;
}

// These are the six attributes of a completion that reached the device. No low-level status is
// among them, and the cases that use this map expect none.
Attributes scsiAttributes(const char* status, const char* commandStatus, const char* scsiStatus,
                          const char* key, const char* asc, const char* ascq)
{
    return {{ATTR_NAME_STATUS, status},          {ATTR_NAME_SCSI_COMMAND_STATUS, commandStatus},
            {ATTR_NAME_SCSI_STATUS, scsiStatus}, {ATTR_NAME_SCSI_SENSE_KEY, key},
            {ATTR_NAME_SCSI_ASC, asc},           {ATTR_NAME_SCSI_ASCQ, ascq}};
}

class ExecuteAndReport : public ::testing::Test
{
protected:
    static constexpr std::uint8_t Opcode = 0x42;

    // Each call builds a new device object for the same raid1 controller path.
    ConcreteBMICDevice controller()
    {
        return ConcreteBMICDevice(m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER"), 32,
                                  128);
    }

    void answer(std::uint8_t opcode, CdbResult result)
    {
        // The lambda copies result, so after this function returns the handler keeps answering
        // every call for that opcode with the same reply.
        m_sim.machine().handlers().addBmic(DeviceKind::RaidController, opcode,
                                           [result](const BmicCall&) { return result; });
    }

    void failTransport(std::uint32_t error)
    {
        Fault fault;
        fault.type = FaultType::TransportFailure;
        fault.request = RequestKind::Bmic;
        fault.error = error;
        // A count of 1 makes the fault hit only the next BMIC request.
        fault.count = 1;
        m_sim.machine().faults().add(fault);
    }

    std::vector<std::uint8_t> opcodesSent() const
    {
        std::vector<std::uint8_t> opcodes;
        for (const auto& entry : m_sim.machine().log().entries(RequestKind::Bmic, "raid1"))
        {
            // Byte 6 of each logged command is read as its opcode; at() throws if an entry is
            // shorter than seven bytes.
            opcodes.push_back(entry.command.at(6));
        }
        return opcodes;
    }

    SysModTest::SimulatedMachine m_sim;
};

TEST_F(ExecuteAndReport, AFailedControllerCommandBecomesStatusAttributes)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        Attributes expected;
    };
    // This completion has good data but a command status of 4; the case expects it to be reported
    // as a failure, with SCSI status and sense all 0.
    CdbResult status4 = CdbResult::good(Bytes(64, 0));
    status4.commandStatus = 4;
    // The second case shows the low-level error is written as a signed 32-bit number: 0x80000005
    // is 2147483653, and subtracting 2^32 gives -2147483643. The last case's sense numbers come
    // out in decimal: key 0x05 as 5, ASC 0x20 as 32, ASCQ 0x01 as 1.
    const Case cases[] = {
        {"transport error 2",
         [&] { failTransport(2); },
         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_COMMUNICATION_ERROR}, {ATTR_NAME_LOW_LEVEL_STATUS, "2"}}},
        {"transport error above 0x7FFFFFFF",
         [&] { failTransport(0x80000005); },
         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
          {ATTR_NAME_LOW_LEVEL_STATUS, "-2147483643"}}},
        {"command status 4", [&] { answer(Opcode, status4); },
         scsiAttributes(ATTR_VALUE_STATUS_FAILURE, "4", "0", "0", "0", "0")},
        {"a completion no table names", [&] { answer(Opcode, CdbResult::checkCondition(0x05, 0x20, 0x01)); },
         scsiAttributes(ATTR_VALUE_STATUS_FAILURE, "1", "2", "5", "32", "1")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Faults are cleared first so that an unconsumed fault from an earlier case cannot reach
        // this one.
        m_sim.machine().faults().clear();
        c.arrange();
        ConcreteBMICDevice device = controller();
        OperationReturn result;
        // A location set beforehand must survive, which shows that failure reporting adds
        // attributes without clearing the result.
        result.setAttribute(Core::Attribute(ATTR_NAME_LOCATION, "kept"));
        ReadCommand command(Opcode);
        EXPECT_FALSE(executeAndReport(command, device, result));
        EXPECT_EQ(reported(result), c.expected);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_LOCATION), "kept");
    }
}

TEST_F(ExecuteAndReport, LaterCommandsAreSkippedOnceTheResultFailed)
{
    answer(0x42, CdbResult::good(Bytes(64, 0)));
    // Opcode 0x44 gets no handler; the test relies on it never being sent.
    answer(0x43, CdbResult::checkCondition(0x05, 0x20, 0x00));
    ConcreteBMICDevice device = controller();
    OperationReturn result;
    ReadCommand first(0x42);
    ReadCommand failing(0x43);
    ReadCommand later(0x44);
    EXPECT_TRUE(executeAndReport(first, device, result));
    EXPECT_TRUE(result.isSuccess());
    EXPECT_FALSE(executeAndReport(failing, device, result));
    // This snapshot is taken after the first failure and compared after the skipped call, to show
    // that nothing was overwritten.
    const Attributes afterFailure = reported(result);

    // Skipped: answered true, nothing sent, the first failure's details kept.
    EXPECT_TRUE(executeAndReport(later, device, result));
    EXPECT_EQ(opcodesSent(), (std::vector<std::uint8_t>{0x42, 0x43}));
    EXPECT_EQ(reported(result), afterFailure);
    // This is ASC 0x20 from the failing command, written in decimal.
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASC), "32");

    // A result without any status counts as failed too.
    OperationReturn noStatus;
    noStatus.removeAttribute(ATTR_NAME_STATUS);
    EXPECT_TRUE(executeAndReport(later, device, noStatus));
    EXPECT_EQ(opcodesSent().size(), 2u);
    // The skip does not add a status either; the result stays without one.
    EXPECT_FALSE(noStatus.hasAttribute(ATTR_NAME_STATUS));
}

// A SEP that has gone away (restarting after a download) while a command is
// sent to it through the controller: the controller reports that no device
// took the command, which is a communication error, never a completion.
TEST_F(ExecuteAndReport, ACommandToAVanishedSepIsACommunicationError)
{
    const std::string sep = m_sim.path(
        "raid1", "0", SysModTest::SimulatedMachine::cissAddress(m_sim.target("raid1.enc1.sepA").lunAddress),
        "SEP", "CISS:0000000000000000");
    // An hour offline outlasts the test, so the SEP cannot come back while the command is being
    // sent.
    m_sim.machine().takeOffline(*m_sim.machine().device("raid1.enc1.sepA"), std::chrono::hours(1));
    Interface::SysMod::ConcreteSCSIDevice device(sep);
    OperationReturn result;
    TestUnitReady command;
    EXPECT_FALSE(executeAndReport(command, device, result));
    // 1117 is the same low-level code that the SCSI test below expects for a transport failure.
    EXPECT_EQ(reported(result), (Attributes{{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
                                            {ATTR_NAME_LOW_LEVEL_STATUS, "1117"}}));
}

TEST(ExecuteAndReportScsi, TheSameRulesHoldForCdbCommands)
{
    using Answer = CommandsTest::FakeScsiDevice::Answer;
    // Fixed-format sense: NOT READY, MEDIUM NOT PRESENT.
    Bytes sense(18, 0);
    // Byte 0 is 0x70 for fixed-format current sense, byte 2 holds sense key 2, and byte 7 gives an
    // additional length of 10, matching the 18-byte buffer. Byte 12 holds ASC 0x3A, reported below
    // as 58, and ASCQ at byte 13 stays 0.
    sense[0] = 0x70;
    sense[2] = 0x02;
    sense[7] = 10;
    sense[12] = 0x3A;

    struct Case
    {
        const char* what;
        Answer answer;
        bool ok;
        Attributes expected;
    };
    // Answer's fields go in the order data, scsiStatus, sense, lowLevelError, commandStatus,
    // transportOk. The silent failure differs from the transport error only in having
    // lowLevelError 0, yet both report 1117.
    const Case cases[] = {
        {"good", Answer{}, true, {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_SUCCESS}}},
        {"check condition", Answer{{}, 2, sense, 0, 0, true}, false,
         scsiAttributes(ATTR_VALUE_STATUS_FAILURE, "0", "2", "2", "58", "0")},
        {"transport error",
         Answer{{}, 0, {}, 1117, 0, false},
         false,
         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_COMMUNICATION_ERROR}, {ATTR_NAME_LOW_LEVEL_STATUS, "1117"}}},
        // Refused without a word: nothing reached the device, which is no
        // success.
        {"silent failure",
         Answer{{}, 0, {}, 0, 0, false},
         false,
         {{ATTR_NAME_STATUS, ATTR_VALUE_STATUS_COMMUNICATION_ERROR}, {ATTR_NAME_LOW_LEVEL_STATUS, "1117"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CommandsTest::FakeScsiDevice device;
        device.answer(c.answer);
        OperationReturn result;
        TestUnitReady command;
        EXPECT_EQ(executeAndReport(command, device, result), c.ok);
        EXPECT_EQ(reported(result), c.expected);
        // Each case gets a new device, so exactly one request is recorded; failures are reported
        // after sending, not instead of sending.
        EXPECT_EQ(device.m_sent.size(), 1u);
    }

    // The transport completed cleanly, but the command's own result is false:
    // a logical drive's identification page without an NAA 6 identifier. Its
    // caller judges that; the operation is not stopped, and the next command
    // is sent.
    {
        CommandsTest::FakeScsiDevice device;
        Bytes page(64, 0);
        // Byte 1 is page code 0x83, and bytes 2 to 3 give a page length of 0x1C (28). The 28
        // descriptor bytes after the header are all zero, so no identifier is found.
        page[1] = 0x83;
        page[3] = 0x1C;
        device.answerData(page);
        OperationReturn result;
        VolumeIdentifiers identifiers;
        VolumeIdentification identify(identifiers);
        EXPECT_TRUE(executeAndReport(identify, device, result));
        EXPECT_TRUE(result.isSuccess());
        EXPECT_FALSE(result.hasAttribute(ATTR_NAME_LOW_LEVEL_STATUS));
        TestUnitReady next;
        EXPECT_TRUE(executeAndReport(next, device, result));
        EXPECT_EQ(device.m_sent.size(), 2u);
    }

    CommandsTest::FakeScsiDevice device;
    OperationReturn failed(ATTR_VALUE_STATUS_FAILURE);
    TestUnitReady command;
    // A result built already failed makes the call skip: it returns true and nothing reaches the
    // device.
    EXPECT_TRUE(executeAndReport(command, device, failed));
    EXPECT_TRUE(device.m_sent.empty());
}

} // namespace
