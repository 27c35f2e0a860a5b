/*
 * Sends requests through each concrete device class (SCSI, BMIC, ATA, CSMI, NVMe, logical IO) to a
 * SimulatedMachine built from one JSON topology with one adapter of every kind. Each test
 * registers handlers for the opcodes it needs, sends, and then reads the machine's request log to
 * see which target received the request and under which transport name. The fixture's SEP INQUIRY
 * handler writes the target's id into the reply, so a test can tell which device answered.
 * TransportTiming turns the global command-timing switch on for its tests and checks that every
 * send writes a "took … seconds" line under the mask of its class.
 */
#include "common/CommandTiming.h"
#include "platform/sim/HandlerTable.h"
#include "sysmod/ConcreteATADevice.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/ConcreteCSMIDevice.h"
#include "sysmod/ConcreteLogicalIODevice.h"
#include "sysmod/ConcreteNVMEDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/LogCapture.h"
#include "sysmod/SimulatedMachine.h"
#include "sysmod/TransferKind.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using namespace SysModTest;
using Platform::Sim::CdbCall;
using Platform::Sim::CdbResult;
using Platform::Sim::DeviceKind;
using Platform::Sim::RequestKind;
using Bytes = std::vector<std::uint8_t>;

// One adapter of every kind, each with an enclosure (SEP and expander).
constexpr const char* Topology = R"json({
  "adapters": [
    {"id": "raid1", "kind": "raidController", "ports": [{"name": "1E", "phys": 4}],
     "enclosures": [{"id": "raid1.enc1", "ports": ["1E"], "drives": [{"bay": 1}]}],
     "logicalDrives": [{"number": 0, "blocks": 100000}]},
    {"id": "pqi1", "kind": "pqiController", "ports": [{"name": "1E", "phys": 4}],
     "enclosures": [{"id": "pqi1.enc1", "ports": ["1E"]}]},
    {"id": "aac1", "kind": "adapterApiController", "ports": [{"name": "1E", "phys": 4}],
     "enclosures": [{"id": "aac1.enc1", "ports": ["1E"]}]},
    {"id": "hba1", "kind": "csmiHba", "ports": [{"name": "1E", "phys": 4}],
     "enclosures": [{"id": "hba1.enc1", "ports": ["1E"]}]},
    {"id": "nvme1", "kind": "nvmeDevice"}
  ]
})json";

const Bytes Inquiry{0x12, 0x00, 0x00, 0x00, 0x24, 0x00};

class ConcreteTransports : public ::testing::Test
{
protected:
    ConcreteTransports()
    {
        // Every SEP answers INQUIRY with 36 bytes, and the caller's id is copied into bytes 16
        // onward, the INQUIRY product identification field.
        m_sim.machine().handlers().addCdb(DeviceKind::Sep, 0x12,
                                          [](const CdbCall& call)
                                          {
                                              Bytes data(0x24, 0);
                                              data[0] = 0x0D; // enclosure services
                                              // At most 16 characters are copied, so the last
                                              // write lands at byte 31, inside the 36-byte reply.
                                              for (std::size_t i = 0; i < call.device.id.size() && i < 16;
                                                   ++i)
                                              {
                                                  data[16 + i] = static_cast<std::uint8_t>(call.device.id[i]);
                                              }
                                              return CdbResult::good(data);
                                          });
    }

    std::string controllerPath() const
    {
        // Node path of raid1's controller, used by the BMIC and rescan tests.
        return m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER");
    }

    // gtest builds a new fixture per test, so each test starts with a fresh machine and a fresh
    // log.
    SimulatedMachine m_sim{Topology};
};

TEST_F(ConcreteTransports, ScsiCommandsTakeThePathOfTheirProtocol)
{
    // One row gives the adapter, the protocol digit and the address form its path uses, and the
    // transport name the log must show.
    struct Case
    {
        const char* adapter;
        std::string protocol;
        std::string address;
        std::string transport;
    };
    const auto& raidSep = m_sim.target("raid1.enc1.sepA");
    const auto& pqiSep = m_sim.target("pqi1.enc1.sepA");
    const auto& aacSep = m_sim.target("aac1.enc1.sepA");
    const auto& hbaSep = m_sim.target("hba1.enc1.sepA");
    const auto scsiAddress = [](const Platform::Sim::Target& t)
    {
        return "SCSI:" + std::to_string(t.scsiAddress.path) + ":" + std::to_string(t.scsiAddress.target) +
               ":" + std::to_string(t.scsiAddress.lun);
    };
    // The RAID and PQI SEPs are both reached by CISS LUN address but log different transports. The
    // adapter-API SEP uses path:target:lun. The HBA SEP uses its first path's adapter phy and SAS
    // address.
    const Case cases[] = {
        {"raid1", "0", SimulatedMachine::cissAddress(raidSep.lunAddress), "ZYRCISS"},
        {"pqi1", "4", SimulatedMachine::cissAddress(pqiSep.lunAddress), "CSMISAS 24"},
        {"aac1", "2", scsiAddress(aacSep), "AACAPI SRB"},
        {"hba1", "3", SimulatedMachine::csmiAddress(hbaSep.paths[0].adapterPhy, hbaSep.paths[0].sasAddress),
         "CSMISAS 24"},
    };
    for (const auto& c : cases)
    {
        ConcreteSCSIDevice device(m_sim.path(c.adapter, c.protocol, c.address, "SEP"));
        Bytes data(0x24, 0);
        Bytes sense(32, 0);
        Command::SCSIRequest request;
        request.m_transferKind = TransferKind::DataIn;
        request.m_timeout = 10;
        request.m_cdb = Inquiry;
        request.m_data = data;
        request.m_dataLength = 0x24;
        request.m_sense = sense;
        request.m_senseLength = 32;
        EXPECT_TRUE(device.send(request, false, false)) << c.adapter;
        const std::string id = std::string(c.adapter) + ".enc1.sepA";
        // The id echoed into the product field shows the INQUIRY reached this adapter's SEP; for
        // raid1 that is the 15 characters "raid1.enc1.sepA".
        EXPECT_EQ(std::string(data.begin() + 16, data.begin() + 16 + static_cast<std::ptrdiff_t>(id.size())),
                  id);
        // Exactly one logged SCSI request per SEP shows the send went out once with the INQUIRY
        // CDB unchanged.
        const auto log = m_sim.machine().log().entries(RequestKind::Scsi, id);
        ASSERT_EQ(log.size(), 1u) << c.adapter;
        EXPECT_EQ(log[0].transport, c.transport);
        EXPECT_EQ(log[0].command, Inquiry);
    }
}

TEST_F(ConcreteTransports, ScsiSendFailsOnACheckConditionThatReachedTheDevice)
{
    const auto& sep = m_sim.target("raid1.enc1.sepA");
    ConcreteSCSIDevice device(m_sim.path("raid1", "0", SimulatedMachine::cissAddress(sep.lunAddress), "SEP"));
    // No handler exists for opcode 0xEE, so the SEP itself answers with a check condition.
    const Bytes unknown{0xEE, 0, 0, 0, 0, 0};
    Bytes sense(32, 0);
    Command::SCSIRequest request;
    request.m_transferKind = TransferKind::NoData;
    request.m_cdb = unknown;
    request.m_sense = sense;
    request.m_senseLength = 32;
    // send fails even though the request got through. m_lowLevelError stays 0, which separates a
    // device refusal from a transport failure, and the status byte and sense still come back.
    EXPECT_FALSE(device.send(request, false, false));
    EXPECT_EQ(request.m_scsiStatus, 0x02);
    EXPECT_EQ(request.m_lowLevelError, 0u);
    EXPECT_EQ(sense[2] & 0x0F, 0x05); // ILLEGAL REQUEST
}

TEST_F(ConcreteTransports, ControllerCommandsGoToTheController)
{
    // The controller answers BMIC 0x11 by filling the requested length with 0xA5.
    m_sim.machine().handlers().addBmic(DeviceKind::RaidController, 0x11,
                                       [](const Platform::Sim::BmicCall& call)
                                       { return CdbResult::good(Bytes(call.length, 0xA5)); });
    // The two limits given to the constructor are simply read back.
    ConcreteBMICDevice device(controllerPath(), 64, 256);
    EXPECT_EQ(device.maxLogicalDevices(), 64);
    EXPECT_EQ(device.maxPhysicalDevices(), 256);

    Bytes data(16, 0);
    Bytes sense(32, 0);
    Command::BMICRequest request;
    request.m_opcode = 0x11;
    request.m_data = data;
    request.m_dataLength = 16;
    request.m_sense = sense;
    request.m_senseLength = 32;
    EXPECT_TRUE(device.send(request, false, false));
    EXPECT_EQ(data, Bytes(16, 0xA5));
    EXPECT_EQ(request.m_commandStatus, 0);
    const auto log = m_sim.machine().log().entries(RequestKind::Bmic, "raid1");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].transport, "ZYRCISS");

    // An opcode the controller does not know reaches it and is refused.
    m_sim.machine().handlers().addBmic(DeviceKind::RaidController, 0x12,
                                       [](const Platform::Sim::BmicCall&) { return CdbResult::invalidOpcode(); });
    // The same request object is reused with an opcode whose handler refuses it; as with SCSI, the
    // refusal is a status of 0x02 with no low-level error.
    request.m_opcode = 0x12;
    EXPECT_FALSE(device.send(request, false, false));
    EXPECT_EQ(request.m_lowLevelError, 0u);
    EXPECT_EQ(request.m_scsiStatus, 0x02);
}

TEST_F(ConcreteTransports, ReplyLengthsAreRememberedPerOpcode)
{
    // Reply lengths start at 0 for every opcode and are stored per opcode.
    ConcreteBMICDevice device(controllerPath(), 0, 0);
    Command::BMICRequest identify;
    identify.m_opcode = 0x11;
    Command::BMICRequest other;
    other.m_opcode = 0x12;
    EXPECT_EQ(device.replyLength(identify), 0u);
    device.setReplyLength(identify, 1024);
    EXPECT_EQ(device.replyLength(identify), 1024u);
    EXPECT_EQ(device.replyLength(other), 0u);
    // A different index under the same opcode still finds the stored 1024.
    identify.m_index = 7; // only the opcode counts
    EXPECT_EQ(device.replyLength(identify), 1024u);
}

TEST_F(ConcreteTransports, SmpFramesGoToTheExpanderThroughTheCsmiDriver)
{
    const auto& expander = m_sim.target("pqi1.enc1.expanderA");
    m_sim.machine().handlers().addSmp(DeviceKind::Expander, 0x00,
                                      [](const Platform::Sim::SmpCall&)
                                      {
                                          Platform::Sim::SmpResult result;
                                          result.response = Bytes(28, 0x11);
                                          return result;
                                      });
    // The expander is addressed by its first path's SAS address in CISS form, with node type
    // EXPANDER.
    ConcreteSCSIDevice device(
        m_sim.path("pqi1", "4", SimulatedMachine::cissAddress(expander.paths[0].sasAddress), "EXPANDER"));
    EXPECT_TRUE(device.isExpander());
    EXPECT_EQ(device.unusedQuery(), 0);

    Bytes response(64, 0);
    Command::SMPRequest request;
    request.m_frameType = 0x40;
    request.m_function = 0x00; // REPORT GENERAL
    // REPORT GENERAL is sent as a request frame (0x40), and a successful reply turns it into a
    // response frame (0x41) with function result 0.
    request.m_destinationSasAddress = expander.paths[0].sasAddress;
    request.m_response = response;
    EXPECT_TRUE(device.sendSMP(request));
    EXPECT_EQ(request.m_frameType, 0x41);
    EXPECT_EQ(request.m_functionResult, 0);
    EXPECT_EQ(response[0], 0x11);
    const auto log = m_sim.machine().log().entries(RequestKind::Smp, expander.id);
    ASSERT_EQ(log.size(), 1u);
    // SMP goes through a different transport name than SCSI to a PQI target, "CSMISAS 23" against
    // "CSMISAS 24".
    EXPECT_EQ(log[0].transport, "CSMISAS 23");
}

TEST_F(ConcreteTransports, AtaCommandsTravelAsAtaPassThroughToTheDrive)
{
    // The drive answers ATA PASS-THROUGH(16) with a check condition carrying descriptor-format
    // sense (0x72). That sense holds an ATA status return descriptor (code 0x09, length 0x0C)
    // whose status register, byte 21, is 0x50.
    m_sim.machine().handlers().addCdb(DeviceKind::Drive, 0x85,
                                      [](const CdbCall&)
                                      {
                                          CdbResult result;
                                          result.scsiStatus = 0x02;
                                          result.sense = Bytes(22, 0);
                                          result.sense[0] = 0x72;
                                          result.sense[1] = 0x01;
                                          result.sense[3] = 0x1D;
                                          result.sense[7] = 14;
                                          result.sense[8] = 0x09;
                                          result.sense[9] = 0x0C;
                                          result.sense[21] = 0x50; // ready, no error
                                          return result;
                                      });
    const auto& drive = m_sim.target("raid1.enc1.bay1");
    ConcreteATADevice device(
        m_sim.path("raid1", "0", SimulatedMachine::cissAddress(drive.lunAddress), "PHYSICAL_DRIVE"));
    Command::ATARequest request;
    request.m_transferKind = TransferKind::NoData;
    request.m_currentTaskFile = {0, 0, 0, 0, 0, 0xA0, 0xE7, 0}; // FLUSH CACHE
    // The check condition holding the returned registers counts as success, and the status
    // register is copied out of the descriptor.
    EXPECT_TRUE(device.send(request));
    EXPECT_EQ(request.m_returnedRegisters[Command::ATARequest::Status], 0x50);
    const auto log = m_sim.machine().log().entries(RequestKind::Scsi, drive.id);
    ASSERT_EQ(log.size(), 1u);
    // The task file reaches the drive inside a 0x85 CDB; task file entry 6, the command 0xE7,
    // lands in CDB byte 14.
    EXPECT_EQ(log[0].command[0], 0x85);
    EXPECT_EQ(log[0].command[14], 0xE7);
}

TEST_F(ConcreteTransports, CsmiStateBytePausesAndResumesBackgroundActivity)
{
    const auto& sep = m_sim.target("hba1.enc1.sepA");
    ConcreteCSMIDevice device(m_sim.path(
        "hba1", "3", SimulatedMachine::csmiAddress(sep.paths[0].adapterPhy, sep.paths[0].sasAddress), "SEP"));
    std::array<std::uint8_t, 32> block{};
    // Byte 0 of the block sets the state: 1 pauses the SEP's background activity and 0 resumes it.
    block[0] = 1;
    EXPECT_TRUE(device.send(block));
    EXPECT_TRUE(m_sim.machine().backgroundActivityPaused(sep));
    block[0] = 0;
    EXPECT_TRUE(device.send(block));
    EXPECT_FALSE(m_sim.machine().backgroundActivityPaused(sep));
    // An empty block is rejected and logs nothing, so only the two earlier sends appear as
    // activity entries.
    EXPECT_FALSE(device.send(std::span<const std::uint8_t>()));
    EXPECT_EQ(m_sim.machine().log().entries(RequestKind::Activity).size(), 2u);
}

TEST_F(ConcreteTransports, NvmeCommandsGoToTheNvmeDevice)
{
    m_sim.machine().handlers().addNvme(DeviceKind::NvmeDevice, 0x06,
                                       [](const Platform::Sim::NvmeCall& call)
                                       {
                                           Platform::Sim::NvmeResult result;
                                           // The reply fills exactly the data-in capacity the
                                           // device was given, here 4096 bytes of 0x3C.
                                           result.data = Bytes(call.dataInCapacity, 0x3C);
                                           return result;
                                       });
    // The NVMe path carries no protocol digit and no address.
    ConcreteNVMEDevice device(m_sim.path("nvme1", "", "", "NVME_DEVICE"));
    Bytes data(4096, 0);
    Command::NVMERequest request;
    request.m_transferKind = TransferKind::DataIn;
    request.m_command[0] = 0x06;
    request.m_command[10] = 1;
    request.m_data = data;
    request.m_dataLength = 4096;
    EXPECT_TRUE(device.send(request));
    EXPECT_EQ(data, Bytes(4096, 0x3C));
    const auto log = m_sim.machine().log().entries(RequestKind::Nvme, "nvme1");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].transport, "NvmeMini");
}

TEST_F(ConcreteTransports, LogicalDriveBlocksAreReadThroughTheController)
{
    // The logical drive answers READ(16), opcode 0x88, by filling its data-in capacity with 0x77.
    m_sim.machine().handlers().addCdb(DeviceKind::LogicalDrive, 0x88,
                                      [](const CdbCall& call)
                                      { return CdbResult::good(Bytes(call.dataInCapacity, 0x77)); });
    const auto& drive = m_sim.target("raid1.ld0");
    ConcreteLogicalIODevice device(
        m_sim.path("raid1", "0", SimulatedMachine::cissAddress(drive.lunAddress), "LOCAL_LOGICAL_DEVICE"));
    Bytes data(1024, 0);
    Command::LogicalIORequest request;
    request.m_startingBlock = 0x20;
    request.m_data = data;
    request.m_dataLength = 1024;
    EXPECT_TRUE(device.send(request));
    EXPECT_EQ(data, Bytes(1024, 0x77));
    const auto log = m_sim.machine().log().entries(RequestKind::Scsi, drive.id);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command[0], 0x88);
    // Byte 13 of the logged CDB is the block count. 1024 bytes over 512-byte blocks gives 2.
    EXPECT_EQ(log[0].command[13], 2); // two blocks of 512 bytes
}

TEST_F(ConcreteTransports, RescanAndAdapterControlReachTheAdapter)
{
    ConcreteSCSIDevice controller(controllerPath());
    // The rescan is logged once against the adapter id, not a target.
    EXPECT_TRUE(controller.rescanBus());
    EXPECT_EQ(m_sim.machine().log().entries(RequestKind::Rescan, "raid1").size(), 1u);

    ConcreteSCSIDevice adapterApi(m_sim.path("aac1", "2", "SCSI:0:0:0", "ARRAY_CONTROLLER"));
    EXPECT_TRUE(adapterApi.sendMiniportControl(0x102));
    const auto log = m_sim.machine().log().entries(RequestKind::AdapterControl, "aac1");
    ASSERT_EQ(log.size(), 1u);
    // For control code 0x102 the adapter log records the single byte 0x02.
    EXPECT_EQ(log[0].command, Bytes{0x02});
}

// Timing lines follow every send while the switch is on, each under its
// own mask.
class TransportTiming : public ConcreteTransports
{
protected:
    // The switch is global. It is set on in the constructor and off in the destructor, so timing
    // lines never leak into tests of other fixtures.
    TransportTiming() { setCommandTimingLogEnabled(true); }
    ~TransportTiming() override { setCommandTimingLogEnabled(false); }

    // A timing line must start with "<start> took " and end with " seconds". The size check guards
    // the compare on lines shorter than the suffix.
    static bool hasTimingLine(const LogCapture& log, const std::string& start)
    {
        for (const auto& line : log.lines())
        {
            // rfind at position 0 succeeds only for a prefix match.
            if (line.rfind(start + " took ", 0) == 0 && line.size() > 8 &&
                line.compare(line.size() - 8, 8, " seconds") == 0)
            {
                return true;
            }
        }
        return false;
    }
};

TEST_F(TransportTiming, EachTransportReportsTheTimeOfEverySend)
{
    const auto& sep = m_sim.target("raid1.enc1.sepA");
    const std::string sepPath =
        m_sim.path("raid1", "0", SimulatedMachine::cissAddress(sep.lunAddress), "SEP");
    m_sim.machine().handlers().addBmic(DeviceKind::RaidController, 0x64,
                                       [](const Platform::Sim::BmicCall&) { return CdbResult::invalidOpcode(); });
    // Mask 0x10 takes only the BMIC timing line, and mask 0x01 takes the timing lines of every
    // other class; each pass checks both sides.
    for (int mask : {0x10, 0x01})
    {
        LogCapture log(mask);
        ConcreteBMICDevice controller(controllerPath(), 0, 0);
        Command::BMICRequest bmic;
        bmic.m_opcode = 0x64; // refused by the controller: timed all the same
        EXPECT_FALSE(controller.send(bmic, false, false));

        ConcreteSCSIDevice scsi(sepPath);
        Command::SCSIRequest inquiry;
        inquiry.m_cdb = Inquiry;
        // Results are ignored from here on: every class sends to the same SEP path, and only the
        // timing line matters, whatever the outcome.
        scsi.send(inquiry, false, false);
        Command::SMPRequest smp;
        smp.m_function = 0x10;
        scsi.sendSMP(smp);

        ConcreteATADevice ata(sepPath);
        Command::ATARequest ataRequest;
        ata.send(ataRequest);
        ConcreteCSMIDevice csmi(sepPath);
        csmi.send(std::array<std::uint8_t, 1>{1});
        ConcreteNVMEDevice nvme(sepPath);
        Command::NVMERequest nvmeRequest;
        nvme.send(nvmeRequest);
        ConcreteLogicalIODevice logical(sepPath);
        Command::LogicalIORequest logicalRequest;
        logical.send(logicalRequest);

        // The BMIC line appears only under 0x10, and every other line only under 0x01.
        const bool commandMask = mask == 0x10;
        EXPECT_EQ(hasTimingLine(log, "BMIC Opcode 0x64"), commandMask);
        EXPECT_EQ(hasTimingLine(log, "SCSI Command 0x12"), !commandMask);
        EXPECT_EQ(hasTimingLine(log, "SMP Command 0x10"), !commandMask);
        EXPECT_EQ(hasTimingLine(log, "ATA Command"), !commandMask);
        EXPECT_EQ(hasTimingLine(log, "CSMI Command"), !commandMask);
        EXPECT_EQ(hasTimingLine(log, "NVME Command"), !commandMask);
        EXPECT_EQ(hasTimingLine(log, "Logical IO Command"), !commandMask);
    }
}

TEST_F(TransportTiming, NoTimingLinesWithTheSwitchOff)
{
    // The fixture turned the switch on; turning it off here leaves a BMIC send with no timing
    // line.
    setCommandTimingLogEnabled(false);
    LogCapture log;
    ConcreteBMICDevice controller(controllerPath(), 0, 0);
    Command::BMICRequest bmic;
    bmic.m_opcode = 0x64;
    controller.send(bmic, false, false);
    EXPECT_FALSE(hasTimingLine(log, "BMIC Opcode 0x64"));
}

} // namespace
