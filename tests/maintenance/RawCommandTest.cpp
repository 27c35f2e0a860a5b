// The raw command operations performed by name on a simulated machine: a
// client's command objects and request records, what they send, the status
// and sense they report, and when they refuse.
#include "maintenance/MaintenanceMachine.h"

#include "commands/ATACommand.h"
#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/SMPCommand.h"
#include "commands/ScsiCommand.h"
#include "core/Filter.h"
#include "core/FilterReturn.h"
#include "core/TestDevices.h"
#include "operations/raw/PrivateATACommand.h"
#include "operations/read/SendATACommand.h"
#include "operations/read/SendSMPCommand.h"
#include "operations/write/ReadBMICCommand.h"
#include "operations/write/ReadSCSICommand.h"
#include "operations/write/WriteBMICCommand.h"
#include "operations/write/WriteSCSICommand.h"
#include "platform/sim/Fault.h"
#include "platform/sim/FaultInjector.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScriptedAnswers.h"
#include "platform/sim/SmpHandlers.h"
#include "sysmod/ATADevice.h"
#include "sysmod/ATARequest.h"
#include "sysmod/BMICRequest.h"
#include "sysmod/SCSIRequest.h"
#include "sysmod/SMPRequest.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;
using MaintenanceTest::MaintenanceMachineTest;
using Platform::Sim::CdbResult;
namespace Request = Interface::SysMod::Command;
namespace Scripted = Platform::Sim::Scripted;

// The first drive is SATA: the one drive kind that takes ATA commands.
constexpr const char* Machine = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController",
    "ports": [{"name": "1I", "phys": 4}],
    "enclosures": [{"id": "raid1.front", "bays": 4, "ports": ["1I"],
                    "drives": [{"bay": 1, "interface": "sata"}, {"bay": 2}]}]
  }]
})";

// Fixed-format sense: key, ASC, ASCQ.
std::vector<std::uint8_t> sense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq)
{
    // Lays out an 18-byte fixed-format sense buffer: response code 0x70 in byte 0, the sense key
    // in byte 2, an additional length of 10 in byte 7 (18 bytes less the first 8), ASC in byte 12
    // and ASCQ in byte 13; every other byte stays zero.
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[0] = 0x70;
    bytes[2] = key;
    bytes[7] = 10;
    bytes[12] = asc;
    bytes[13] = ascq;
    return bytes;
}

// A new operation object of the raw command operation of the name.
shared_ptr<Core::DeviceOperation> makeOperation(const std::string& name)
{
    // Names are compared in turn against five of the raw command operations; any other name,
    // OPERATION_SEND_SMP_COMMAND or not, falls through to a SendSMPCommand. The object is built
    // directly rather than taken from device->getOperation, so a test can perform it on a device
    // without asking whether that device offers it.
    if (name == OPERATION_READ_BMIC_COMMAND)
    {
        return shared_ptr<Core::DeviceOperation>(new Operations::ReadBMICCommand());
    }
    if (name == OPERATION_WRITE_BMIC_COMMAND)
    {
        return shared_ptr<Core::DeviceOperation>(new Operations::WriteBMICCommand());
    }
    if (name == OPERATION_READ_SCSI_COMMAND)
    {
        return shared_ptr<Core::DeviceOperation>(new Operations::ReadSCSICommand());
    }
    if (name == OPERATION_WRITE_SCSI_COMMAND)
    {
        return shared_ptr<Core::DeviceOperation>(new Operations::WriteSCSICommand());
    }
    if (name == OPERATION_SEND_ATA_COMMAND)
    {
        return shared_ptr<Core::DeviceOperation>(new Operations::SendATACommand());
    }
    // The fallback for every name not matched above, including a misspelt one.
    return shared_ptr<Core::DeviceOperation>(new Operations::SendSMPCommand());
}

// Fixture over a simulated machine on which every raw command operation is allowed, with the
// controller, the first physical drive and the first expander picked out for the tests.
class RawCommands : public MaintenanceMachineTest
{
protected:
    // Derived fixtures pass their own topology; the default is the two-drive Machine above.
    explicit RawCommands(std::string_view topology = Machine) : MaintenanceMachineTest(topology) {}

    void SetUp() override
    {
        MaintenanceMachineTest::SetUp();
        // Allows the six raw command operations on the three device types, and expander discovery
        // on the controller and the enclosure. Without that discovery no expander device appears,
        // and the at(0) below throws std::out_of_range, failing every test of the fixture.
        for (const char* type :
             {ATTR_VALUE_TYPE_ARRAY_CONTROLLER, ATTR_VALUE_TYPE_PHYSICAL_DRIVE, ATTR_VALUE_TYPE_EXPANDER})
        {
            for (const char* operation :
                 {OPERATION_READ_BMIC_COMMAND, OPERATION_WRITE_BMIC_COMMAND, OPERATION_READ_SCSI_COMMAND,
                  OPERATION_WRITE_SCSI_COMMAND, OPERATION_SEND_ATA_COMMAND, OPERATION_SEND_SMP_COMMAND})
            {
                Core::allowOperation(type, operation);
            }
        }
        Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_DISCOVER_EXPANDERS);
        Core::allowOperation(ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, OPERATION_DISCOVER_EXPANDERS);
        // Enumerates again so the allowances just made are applied; the devices picked below come
        // from this enumeration.
        reenumerate();
        m_controller = devicesOfType(ATTR_VALUE_TYPE_ARRAY_CONTROLLER).at(0);
        m_drive = devicesOfType(ATTR_VALUE_TYPE_PHYSICAL_DRIVE).at(0);
        m_expander = devicesOfType(ATTR_VALUE_TYPE_EXPANDER).at(0);
    }

    // Performs the operation with the arguments; each argument holds a
    // pointer as given.
    template <class... Pointers>
    Core::OperationReturn perform(const shared_ptr<Device>& device, const char* name,
                                  std::pair<const char*, Pointers>... arguments)
    {
        // Only an operation the device offers is performed: one it does not offer fails the test
        // here and returns a FAILURE status without sending anything.
        const shared_ptr<Core::DeviceOperation> operation = device->getOperation(name);
        EXPECT_TRUE(operation) << name << " is not offered";
        if (!operation)
        {
            return Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE);
        }
        (operation->setArgument(arguments.first, Core::AttributeValue(Common::Any(arguments.second))), ...);
        return device->PerformOperation(operation);
    }

    // The number of commands the simulated machine has logged; tests take it before acting and
    // compare after to prove nothing was sent.
    std::size_t logged() const { return m_machine.machine().log().size(); }
    // Reads back() of the log, so it needs at least one logged command.
    Platform::Sim::CommandLogEntry lastEntry() const { return m_machine.machine().log().entries().back(); }

    // Set in SetUp from the first device of each type.
    shared_ptr<Device> m_controller;
    shared_ptr<Device> m_drive;
    shared_ptr<Device> m_expander;
};

// Both BMIC operations accept a command object and execute it in place: the same identify object
// reports completed after each, and byte 6 of the logged command is checked against 0x11.
TEST_F(RawCommands, AControllerCommandObjectIsExecutedInPlace)
{
    SenseControllerCommand<IdentifyControllerTrait> identify;
    // The argument must hold a BmicCommand*, so the derived object's address is converted to the
    // base pointer before perform wraps it.
    BmicCommand* command = &identify;
    for (const char* operation : {OPERATION_READ_BMIC_COMMAND, OPERATION_WRITE_BMIC_COMMAND})
    {
        const Core::OperationReturn result =
            perform(m_controller, operation, std::pair{ATTR_NAME_BMIC_COMMAND, command});
        EXPECT_TRUE(result.isSuccess()) << operation;
        EXPECT_EQ(lastEntry().command.at(6), 0x11) << operation;
        EXPECT_TRUE(identify.completed());
    }
}

// A pointer to the derived class, another type or nothing: refused before
// anything is sent.
TEST_F(RawCommands, ArgumentsOfAnotherHeldTypeAreInvalid)
{
    // The same command object as above, but passed below by its derived pointer type.
    SenseControllerCommand<IdentifyControllerTrait> identify;
    Request::BMICRequest record;
    std::array<std::uint8_t, 16> data{};
    record.m_opcode = Scripted::Bmic;
    record.m_data = data;
    record.m_dataLength = data.size();
    // Every refusal below must happen before anything is logged; checked against this count at the
    // end.
    const std::size_t before = logged();

    // The held type is SenseControllerCommand<IdentifyControllerTrait>*, not BmicCommand*, so the
    // argument is refused by name.
    Core::OperationReturn result =
        perform(m_controller, OPERATION_READ_BMIC_COMMAND, std::pair{ATTR_NAME_BMIC_COMMAND, &identify});
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BMIC_COMMAND);

    // A wrong command object decides even beside a valid record.
    result = perform(m_controller, OPERATION_WRITE_BMIC_COMMAND, std::pair{ATTR_NAME_BMIC_COMMAND, &identify},
                     std::pair{ATTR_NAME_BMIC_REQUEST, &record});
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_BMIC_COMMAND);

    // A BMIC record under the SCSI request name: the held record type does not match, so it is
    // refused.
    result = perform(m_drive, OPERATION_READ_SCSI_COMMAND, std::pair{ATTR_NAME_SCSI_REQUEST, &record});
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_SCSI_REQUEST);

    // With no arguments the status is ARGUMENT_MISSING; for the SCSI write the missing argument
    // reported is the SCSI command, not the request record.
    result = perform(m_controller, OPERATION_READ_BMIC_COMMAND);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    result = perform(m_drive, OPERATION_WRITE_SCSI_COMMAND);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), ATTR_NAME_SCSI_COMMAND);
    // All four refusals above sent no command.
    EXPECT_EQ(logged(), before);
}

// A record's scripted outcome: the status and sense the controller answered
// are in the result; the record keeps what the client put in its outputs,
// data and sense arrive in the client's buffers.
TEST_F(RawCommands, AControllerRecordReportsTheStatusAndSenseItCameBackWith)
{
    // The controller's next command answers good with the three bytes A1 A2 A3 as its data.
    CdbResult answer = CdbResult::good({0xA1, 0xA2, 0xA3});
    m_machine.machine().scriptedAnswers().script("raid1", answer);
    std::array<std::uint8_t, 16> data{};
    std::array<std::uint8_t, 32> senseBuffer{};
    Request::BMICRequest record;
    // Data-in, so the scripted bytes are copied into the client's data buffer.
    record.m_transferKind = Interface::SysMod::TransferKind::DataIn;
    record.m_opcode = Scripted::Bmic;
    record.m_index = 0x01020304;
    record.m_data = data;
    record.m_dataLength = data.size();
    record.m_sense = senseBuffer;
    record.m_senseLength = senseBuffer.size();
    // A status preset in the record, so the test can show that the operation leaves this field of
    // the record as the client set it.
    record.m_scsiStatus = 0x77;

    Core::OperationReturn result =
        perform(m_controller, OPERATION_WRITE_BMIC_COMMAND, std::pair{ATTR_NAME_BMIC_REQUEST, &record});
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(data[0], 0xA1);
    EXPECT_EQ(record.m_scsiStatus, 0x77);
    // The logged command shows how the record was laid out: index 0x01020304 in bytes 2 to 5, most
    // significant first, the opcode in byte 6, and the data length 16 in byte 8.
    EXPECT_EQ(lastEntry().command,
              (std::vector<std::uint8_t>{0x26, 0, 0x01, 0x02, 0x03, 0x04, Scripted::Bmic, 0, 16, 0}));

    // A check condition with sense key 5, ASC 0x20, ASCQ 1. The result publishes each in decimal:
    // status 2, key 5, ASC 32 (0x20), ASCQ 1. The sense bytes themselves land in the client's
    // buffer, where fixed format puts the ASC at byte 12.
    answer = CdbResult::checkCondition(0x05, 0x20, 0x01);
    m_machine.machine().scriptedAnswers().script("raid1", answer);
    result = perform(m_controller, OPERATION_WRITE_BMIC_COMMAND, std::pair{ATTR_NAME_BMIC_REQUEST, &record});
    EXPECT_FALSE(result.isSuccess());
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_STATUS), "2");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), "5");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASC), "32");
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASCQ), "1");
    EXPECT_EQ(senseBuffer[12], 0x20);
}

// Each record is refused because of a length that does not fit its buffer or its field. The BMIC
// data length is 17 for a 16-byte buffer. The SCSI data length is 0x10000, one past what 16 bits
// hold. The SMP request frame is 1017 bytes. The ATA output length is 64 for a 16-byte buffer.
TEST_F(RawCommands, RecordsWhoseLengthsNoTransportCarriesAreRefusedBeforeSending)
{
    std::array<std::uint8_t, 16> data{};
    Request::BMICRequest bmic;
    bmic.m_opcode = Scripted::Bmic;
    bmic.m_data = data;
    bmic.m_dataLength = data.size() + 1;
    const std::array<std::uint8_t, 6> cdb{Scripted::Cdb};
    Request::SCSIRequest scsi;
    scsi.m_cdb = cdb;
    scsi.m_data = data;
    scsi.m_dataLength = 0x10000;
    Request::SMPRequest smp;
    std::vector<std::uint8_t> frame(1017, 0);
    smp.m_request = frame;
    Request::ATARequest ata;
    ata.m_output = data;
    ata.m_outputLength = 64;
    const std::size_t before = logged();

    // One list for four record types: each Common::Any holds its record's exact pointer type.
    struct Refusal
    {
        shared_ptr<Device> device;
        const char* operation;
        const char* argument;
        Common::Any record;
    };
    for (const Refusal& refusal :
         std::vector<Refusal>{{m_controller, OPERATION_WRITE_BMIC_COMMAND, ATTR_NAME_BMIC_REQUEST, &bmic},
                              {m_drive, OPERATION_READ_SCSI_COMMAND, ATTR_NAME_SCSI_REQUEST, &scsi},
                              {m_drive, OPERATION_SEND_ATA_COMMAND, ATTR_NAME_ATA_REQUEST, &ata},
                              {m_expander, OPERATION_SEND_SMP_COMMAND, ATTR_NAME_SMP_REQUEST, &smp}})
    {
        // The operation is built directly and the Any is set as it is, so the record is not
        // wrapped a second time.
        const shared_ptr<Core::DeviceOperation> operation = makeOperation(refusal.operation);
        operation->setArgument(refusal.argument, Core::AttributeValue(refusal.record));
        const Core::OperationReturn result = refusal.device->PerformOperation(operation);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_ARGUMENT_INVALID)
            << refusal.operation;
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_ARGUMENT_NAME), refusal.argument) << refusal.operation;
    }
    // None of the four records was sent.
    EXPECT_EQ(logged(), before);
}

// One REQUEST SENSE case: the scripted answer to the drive's command, whether an opcode 0x03
// command should follow it in the log, and the decimal strings expected for status, sense key and
// ASC.
struct SenseCase
{
    const char* name;
    CdbResult answer;
    bool requestSenseSent;
    const char* status;
    const char* senseKey; // nullptr: not published
    const char* asc;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const SenseCase& senseCase, std::ostream* out)
{
    *out << senseCase.name;
}

class ReadSCSISense : public RawCommands, public ::testing::WithParamInterface<SenseCase>
{
};

// The status of a record, and after a non-zero one the sense that came back
// with it, else what REQUEST SENSE answers.
TEST_P(ReadSCSISense, ReportsStatusAndSense)
{
    // The first bay holds the SATA drive that SetUp picked as m_drive, so the script answers the
    // command sent to it.
    const SenseCase& senseCase = GetParam();
    const std::string driveId = "raid1.front.bay1";
    m_machine.machine().scriptedAnswers().script(driveId, senseCase.answer);
    // Any opcode 0x03 command to a drive answers good with sense key 4, ASC 0x44, ASCQ 2; this is
    // where the "4" and "68" (0x44) of the cases come from.
    m_machine.machine().handlers().addCdb(Platform::Sim::DeviceKind::Drive, 0x03,
                                          [](const Platform::Sim::CdbCall&)
                                          { return CdbResult::good(sense(0x04, 0x44, 0x02)); });
    const std::array<std::uint8_t, 6> cdb{Scripted::Cdb};
    std::array<std::uint8_t, 32> senseBuffer{};
    Request::SCSIRequest record;
    // No data phase, so only status and sense come back.
    record.m_transferKind = Interface::SysMod::TransferKind::NoData;
    record.m_cdb = cdb;
    record.m_sense = senseBuffer;
    record.m_senseLength = senseBuffer.size();
    const std::size_t before = logged();

    const Core::OperationReturn result =
        perform(m_drive, OPERATION_READ_SCSI_COMMAND, std::pair{ATTR_NAME_SCSI_REQUEST, &record});

    EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_STATUS), senseCase.status);
    // Scans only the entries logged by this perform for an opcode 0x03 command; an entry with an
    // empty command is skipped rather than indexed.
    bool sentRequestSense = false;
    const auto entries = m_machine.machine().log().entries();
    for (std::size_t i = before; i < entries.size(); ++i)
    {
        sentRequestSense |= !entries[i].command.empty() && entries[i].command[0] == 0x03;
    }
    EXPECT_EQ(sentRequestSense, senseCase.requestSenseSent);
    // A null expected key means the result must not publish any sense at all.
    if (senseCase.senseKey == nullptr)
    {
        EXPECT_FALSE(result.hasAttribute(ATTR_NAME_SCSI_SENSE_KEY));
    }
    else
    {
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_SENSE_KEY), senseCase.senseKey);
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_SCSI_ASC), senseCase.asc);
    }
}

// Good: status 0, no REQUEST SENSE, no sense. With autosense, the sense that came back with the
// status is used and no REQUEST SENSE is sent: key 3, ASC 0x11 = 17. A check condition (2) or busy
// (8) with no sense makes the operation send REQUEST SENSE, whose answer gives key 4, ASC 68.
const SenseCase SenseCases[] = {
    {"Good", CdbResult::good(), false, "0", nullptr, nullptr},
    {"CheckConditionWithAutosense", CdbResult::checkCondition(0x03, 0x11, 0x00), false, "2", "3", "17"},
    {"CheckConditionWithoutSense", CdbResult{0x02, {}, {}, std::nullopt}, true, "2", "4", "68"},
    {"Busy", CdbResult{0x08, {}, {}, std::nullopt}, true, "8", "4", "68"},
};

// Each case's name becomes the test name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ReadSCSISense, ::testing::ValuesIn(SenseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawCommands, WithBothSCSIArgumentsTheRecordIsUsed)
{
    // A command object whose CDB has 0x0B in byte 1, against 0x0A in the record's CDB, so the
    // logged byte shows which of the two was sent.
    struct ScriptedCommand : ScsiCommand
    {
        ScriptedCommand()
        {
            // Member initializers run before the constructor body, so m_cdb is already filled when
            // setCdb takes it.
            setCdb(m_cdb);
            setNoData();
        }
        std::array<std::uint8_t, 6> m_cdb{Scripted::Cdb, 0x0B};
    } scripted;
    ScsiCommand* command = &scripted;
    const std::array<std::uint8_t, 6> cdb{Scripted::Cdb, 0x0A};
    Request::SCSIRequest record;
    record.m_transferKind = Interface::SysMod::TransferKind::NoData;
    record.m_cdb = cdb;
    // The write operation is not offered on physical drives.
    for (const auto& [device, operation] : {std::pair{m_drive, OPERATION_READ_SCSI_COMMAND},
                                            std::pair{m_controller, OPERATION_WRITE_SCSI_COMMAND}})
    {
        // With both a command object and a record, the logged byte 1 is the record's 0x0A, on the
        // drive's read and the controller's write alike.
        EXPECT_TRUE(perform(device, operation, std::pair{ATTR_NAME_SCSI_COMMAND, command},
                            std::pair{ATTR_NAME_SCSI_REQUEST, &record})
                        .isSuccess());
        EXPECT_EQ(lastEntry().command.at(1), 0x0A) << operation;
    }
    // With only the command object, its own CDB goes out, byte 1 0x0B.
    EXPECT_TRUE(perform(m_controller, OPERATION_READ_SCSI_COMMAND, std::pair{ATTR_NAME_SCSI_COMMAND, command})
                    .isSuccess());
    EXPECT_EQ(lastEntry().command.at(1), 0x0B);
}

// A single SATA drive given the id sata1, so a fault and the log entries can name it.
constexpr const char* SataMachine = R"({
  "adapters": [{
    "id": "raid1", "kind": "raidController",
    "ports": [{"name": "1I", "phys": 4}],
    "enclosures": [{"id": "raid1.front", "bays": 4, "ports": ["1I"],
                    "drives": [{"bay": 1, "id": "sata1", "interface": "sata"}]}]
  }]
})";

// A SATA drive, on which the registry offers the ATA command operation.
class RawATACommands : public RawCommands
{
protected:
    // The drive picked in SetUp is the only one, the SATA drive.
    RawATACommands() : RawCommands(SataMachine) {}
};

// What a record comes back with: after a send that succeeded, the outputs
// and a time-out of 0 (the command's own time-out, 0, went out in place of
// the record's and is copied back with the outputs); after a send that
// failed, the record as it was.
struct ATARecordCase
{
    // Whether a transport failure is injected for the send.
    const char* name;
    bool sendFails;
};

void PrintTo(const ATARecordCase& c, std::ostream* out)
{
    *out << c.name;
}

class ATARecord : public RawATACommands, public ::testing::WithParamInterface<ATARecordCase>
{
};

TEST_P(ATARecord, ComesBackWithTheOutputsOfASuccessfulSend)
{
    const ATARecordCase& c = GetParam();
    if (c.sendFails)
    {
        // A transport failure on sata1 with a count of 1, the one send this test makes.
        Platform::Sim::Fault fault;
        fault.type = Platform::Sim::FaultType::TransportFailure;
        fault.device = "sata1";
        fault.count = 1;
        m_machine.machine().faults().add(fault);
    }
    std::array<std::uint8_t, 512> data{};
    std::array<std::uint8_t, 32> output{};
    Request::ATARequest record;
    record.m_transferKind = Interface::SysMod::TransferKind::DataIn;
    // A time-out of 45, unlike both the 0 that comes back and the fixture's own values, so its
    // fate is visible.
    record.m_timeout = 45;
    record.m_currentTaskFile = {0, 1, 0, 0, 0, 0xA0, 0xEC, 0};
    record.m_data = data;
    record.m_dataLength = data.size();
    record.m_output = output;
    record.m_outputLength = output.size();

    // The checks up to the branch hold whether or not the send failed: it went to sata1 as ATA
    // PASS-THROUGH (16), the result registers come back as a 32-character string, and the record
    // still names the client's output buffer at full length.
    const Core::OperationReturn result =
        perform(m_drive, OPERATION_SEND_ATA_COMMAND, std::pair{ATTR_NAME_ATA_REQUEST, &record});
    EXPECT_EQ(lastEntry().device, "sata1");
    EXPECT_EQ(lastEntry().command.at(0), 0x85); // ATA PASS-THROUGH (16)
    EXPECT_EQ(result.getAttributeString(ATTR_NAME_ATA_RESULT_REGISTERS).size(), 32u);
    EXPECT_EQ(record.m_output.data(), output.data());
    EXPECT_EQ(record.m_outputLength, output.size());
    if (c.sendFails)
    {
        EXPECT_EQ(result.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_FAILURE);
        // After a failed send the record keeps the time-out the client gave it.
        EXPECT_EQ(record.m_timeout, 45u);
        return;
    }
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(record.m_timeout, 0u);
    // The identify data arrived in the client's data buffer: its first two bytes are not both
    // zero.
    EXPECT_NE(data[0] | data[1], 0);
    // The response lands in the client's buffer, and the record still names
    // that buffer after the run: on this path the descriptor sense with the
    // ATA return descriptor, whose status register is the record's returned
    // status.
    EXPECT_EQ(record.m_output.size(), output.size());
    // 0x72 is descriptor-format sense, and its first descriptor starts at byte 8 with code 0x09;
    // the status register sits at offset 13 of that descriptor, byte 21 of the buffer.
    EXPECT_EQ(output[0], 0x72);
    EXPECT_EQ(output[8], 0x09);
    EXPECT_EQ(output[8 + 13], record.m_returnedRegisters[Request::ATARequest::Status]);
}

// Runs the record test once with a send that succeeds and once with one that fails.
INSTANTIATE_TEST_SUITE_P(Cases, ATARecord,
                         ::testing::Values(ATARecordCase{"SendSucceeds", false},
                                           ATARecordCase{"SendFails", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The transport gets the private command's own time-out, 0, whatever the
// record holds. (The simulated controller's transports carry a time-out of
// their own, so the transport's request is looked at here.)
TEST(PrivateATACommand, TheRecordsTimeOutDoesNotReachTheTransport)
{
    // A transport stub that records the time-out of the request it receives; it starts at 99, so
    // an untouched value differs from both 45 and 0.
    struct Transport : Interface::SysMod::ATADevice
    {
        bool send(Request::ATARequest& request) override
        {
            timeout = request.m_timeout;
            return true;
        }
        std::uint32_t timeout = 99;
    } transport;
    std::array<std::uint8_t, 32> output{};
    Request::ATARequest record;
    record.m_timeout = 45;
    record.m_output = output;
    record.m_outputLength = output.size();
    // The private command wraps the client's record and executes on the stub transport directly,
    // with no simulated controller in between.
    Operations::PrivateATACommand command(record);
    EXPECT_TRUE(command.execute(transport));
    // Both the transport and the record end with 0, not the record's 45.
    EXPECT_EQ(transport.timeout, 0u);
    EXPECT_EQ(record.m_timeout, 0u);
}

// A PQI controller; its expander is discovered on the controller, giving the fixture its SMP
// target.
constexpr const char* PqiMachine = R"({
  "adapters": [{
    "id": "pqi1", "kind": "pqiController",
    "ports": [{"name": "1I", "phys": 4}],
    "enclosures": [{"id": "pqi1.enc1", "bays": 4, "ports": ["1I"], "drives": [{"bay": 1}]}]
  }]
})";

// An expander behind a controller whose transport carries SMP, discovered on
// that controller.
class RawSMPCommands : public RawCommands
{
protected:
    RawSMPCommands() : RawCommands(PqiMachine) {}
};

TEST_F(RawSMPCommands, ARecordGetsTheResponseFieldsAndKeepsItsStatusField)
{
    // The expander's first path supplies the SAS address the request is sent to.
    const Platform::Sim::Target& target = m_machine.target("pqi1.enc1.expanderA");
    std::array<std::uint8_t, 64> response{};
    Request::SMPRequest record;
    // Frame type 0x40 for an SMP request; the response comes back with 0x41, written into the
    // record.
    record.m_frameType = 0x40;
    record.m_function = Platform::Sim::Smp::ReportGeneral;
    record.m_destinationSasAddress = target.paths[0].sasAddress;
    record.m_response = response;
    // A preset status value, checked below to be left as it was.
    record.m_lowLevelError = 5;

    const Core::OperationReturn result =
        perform(m_expander, OPERATION_SEND_SMP_COMMAND, std::pair{ATTR_NAME_SMP_REQUEST, &record});
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(record.m_frameType, 0x41);
    EXPECT_EQ(record.m_function, Platform::Sim::Smp::ReportGeneral);
    EXPECT_EQ(record.m_functionResult, 0);
    EXPECT_NE(response[5], 0); // the number of phys
    // The client's status field is left as it was.
    EXPECT_EQ(record.m_lowLevelError, 5u);
    EXPECT_EQ(lastEntry().device, "pqi1.enc1.expanderA");

    // An SMP request to any other device is not reachable.
    const shared_ptr<Core::DeviceOperation> operation = makeOperation(OPERATION_SEND_SMP_COMMAND);
    operation->setArgument(ATTR_NAME_SMP_REQUEST, Core::AttributeValue(Common::Any(&record)));
    const shared_ptr<Device> tape(new CoreTest::Node(ATTR_VALUE_TYPE_TAPE_DRIVE, "T:1"));
    EXPECT_EQ(tape->PerformOperation(operation).getAttributeString(ATTR_NAME_STATUS),
              ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
}

// One availability case: the operation, whether it is judged on the drive or the controller, an
// OFA status set on the controller, an interface set on the judged device, and the expected
// unavailable reason.
struct FilterCase
{
    const char* name;
    const char* operation;
    bool onDrive;
    const char* ofaStatus;
    const char* interface;
    const char* reason; // nullptr: available
};

void PrintTo(const FilterCase& filterCase, std::ostream* out)
{
    *out << filterCase.name;
}

class RawCommandFilters : public RawCommands, public ::testing::WithParamInterface<FilterCase>
{
};

// The activation guard judges the array controller the operation's commands
// go to: for controller commands the one at or above the device, for device
// commands one at or below it (none below a drive).
TEST_P(RawCommandFilters, Availability)
{
    const FilterCase& filterCase = GetParam();
    // The OFA status is set on the controller's attribute without enumerating again; the filter
    // judges from attributes alone.
    if (filterCase.ofaStatus != nullptr)
    {
        m_controller->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, filterCase.ofaStatus));
    }
    const shared_ptr<Device> device = filterCase.onDrive ? m_drive : m_controller;
    if (filterCase.interface != nullptr)
    {
        // Overrides the interface the judged device reported, so one SATA drive can stand for each
        // interface.
        device->setAttribute(Core::Attribute(ATTR_NAME_INTERFACE, filterCase.interface));
    }
    const shared_ptr<Core::DeviceOperation> operation = makeOperation(filterCase.operation);
    // The filter is applied directly, so the verdict comes without the registry's offering.
    const Core::FilterReturn verdict = operation->pFilter()->apply(device);
    if (filterCase.reason == nullptr)
    {
        EXPECT_TRUE(verdict.isAllowed());
    }
    else
    {
        EXPECT_FALSE(verdict.isAllowed());
        EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON), filterCase.reason);
    }
}

// BMIC stays available while an activation is pending but not while one runs. SCSI on the
// controller is refused even while pending. Drives keep SCSI and SATA-interface ATA whatever the
// controller's state. SAS and 4K SATA drives make ATA not applicable, and SMP on a drive is not
// applicable either.
const FilterCase FilterCases[] = {
    {"BmicDuringPendingActivation", OPERATION_WRITE_BMIC_COMMAND, false,
     ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, nullptr, nullptr},
    {"BmicDuringRunningActivation", OPERATION_READ_BMIC_COMMAND, false, ATTR_VALUE_OFA_STATUS_FLUSHING,
     nullptr, ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
    {"ScsiDuringPendingActivation", OPERATION_READ_SCSI_COMMAND, false,
     ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, nullptr, ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
    // A drive has no controller below it: its device commands do not wait
    // for the activation of the controller above it.
    {"ScsiOnADriveDuringPendingActivation", OPERATION_WRITE_SCSI_COMMAND, true,
     ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, nullptr, nullptr},
    {"ScsiOnADriveDuringRunningActivation", OPERATION_READ_SCSI_COMMAND, true, ATTR_VALUE_OFA_STATUS_FLUSHING,
     nullptr, nullptr},
    {"ScsiOnADrive", OPERATION_READ_SCSI_COMMAND, true, nullptr, nullptr, nullptr},
    {"AtaOnASataDrive", OPERATION_SEND_ATA_COMMAND, true, nullptr, ATTR_VALUE_INTERFACE_SATA, nullptr},
    {"AtaOnASataSsd", OPERATION_SEND_ATA_COMMAND, true, nullptr, ATTR_VALUE_INTERFACE_SATA_SSD, nullptr},
    {"AtaOnASasDrive", OPERATION_SEND_ATA_COMMAND, true, nullptr, ATTR_VALUE_INTERFACE_SAS,
     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
    {"AtaOnA4KSataDrive", OPERATION_SEND_ATA_COMMAND, true, nullptr, ATTR_VALUE_INTERFACE_SATA_4K,
     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
    {"AtaOnADriveDuringActivation", OPERATION_SEND_ATA_COMMAND, true, ATTR_VALUE_OFA_STATUS_INITIATE_PENDING,
     ATTR_VALUE_INTERFACE_SATA, nullptr},
    {"AtaOnAControllerDuringActivation", OPERATION_SEND_ATA_COMMAND, false,
     ATTR_VALUE_OFA_STATUS_INITIATE_PENDING, nullptr, ATTR_VALUE_UNAVAILABLE_REASON_OFA_ACTIVE},
    {"SmpOnADriveIsNotApplicable", OPERATION_SEND_SMP_COMMAND, true, nullptr, nullptr,
     ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE},
};

INSTANTIATE_TEST_SUITE_P(Cases, RawCommandFilters, ::testing::ValuesIn(FilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// While an activation waits to start, the registry offers the controller commands on
// the controller but not its device commands; a drive below it keeps its
// device commands, and a request performed there by name is sent.
TEST_F(RawCommands, DuringAPendingActivationTheDrivesBelowTheControllerKeepTheirDeviceCommands)
{
    // These controller settings make the simulated controller report an activation waiting to
    // start; the ASSERT checks that enumeration publishes it as INITIATE_PENDING before the
    // offerings are checked.
    auto& activation = m_machine.adapter("raid1").controllerState.activation;
    activation.supported = true;
    activation.enabled = true;
    activation.state = 253;
    reenumerate();
    ASSERT_EQ(m_controller->getAttributeString(ATTR_NAME_OFA_STATUS), ATTR_VALUE_OFA_STATUS_INITIATE_PENDING);
    // The controller offers both BMIC operations, while neither SCSI operation is offered on it;
    // the drive keeps its SCSI read.
    EXPECT_TRUE(m_controller->getOperation(OPERATION_READ_BMIC_COMMAND));
    EXPECT_TRUE(m_controller->getOperation(OPERATION_WRITE_BMIC_COMMAND));
    EXPECT_FALSE(m_controller->getOperation(OPERATION_READ_SCSI_COMMAND));
    EXPECT_FALSE(m_controller->getOperation(OPERATION_WRITE_SCSI_COMMAND));
    EXPECT_TRUE(m_drive->getOperation(OPERATION_READ_SCSI_COMMAND));

    // Byte 1 of 0x0C marks this send in the log.
    const std::array<std::uint8_t, 6> cdb{Scripted::Cdb, 0x0C};
    Request::SCSIRequest record;
    record.m_transferKind = Interface::SysMod::TransferKind::NoData;
    record.m_cdb = cdb;
    EXPECT_TRUE(perform(m_drive, OPERATION_READ_SCSI_COMMAND, std::pair{ATTR_NAME_SCSI_REQUEST, &record})
                    .isSuccess());
    EXPECT_EQ(lastEntry().command.at(1), 0x0C);
}

// The SMP filter refuses as not applicable during an activation too; the
// activation's comment stays with that reason.
TEST_F(RawCommands, TheSmpFilterGivesNotApplicableDuringAnActivation)
{
    // A running activation on the controller, which would otherwise refuse SCSI with OFA_ACTIVE.
    m_controller->setAttribute(Core::Attribute(ATTR_NAME_OFA_STATUS, ATTR_VALUE_OFA_STATUS_FLUSHING));
    const Core::FilterReturn verdict =
        makeOperation(OPERATION_SEND_SMP_COMMAND)->pFilter()->apply(m_controller);
    EXPECT_FALSE(verdict.isAllowed());
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON),
              ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    // The SMP verdict carries the same non-empty comment as the SCSI filter's OFA refusal on the
    // controller, under the not-applicable reason.
    EXPECT_EQ(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT),
              makeOperation(OPERATION_READ_SCSI_COMMAND)
                  ->pFilter()
                  ->apply(m_controller)
                  .getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT));
    EXPECT_FALSE(verdict.getAttributeString(ATTR_NAME_UNAVAILABLE_REASON_COMMENT).empty());
}

} // namespace
