/*
 * Exercises the simulated driver's pass-through paths, each from the outside through an opened
 * adapter node. The paths are CISS miniport requests sent to the controller's BMIC handlers or to
 * a device chosen by LUN address, CSMI SSP and SMP requests carried inside controller command
 * 0x68, adapter-API request blocks, NVMe miniport commands, SCSI pass-through direct, and the
 * refusal of malformed buffers. Each test builds a Machine, registers handlers on
 * machine->handlers() before sending, and then sends byte buffers built by the SimTest helpers.
 * Results are read back out of the same buffer at Io field offsets. The machine's log records
 * every request by kind and device id, so routing is checked there as well as through the returned
 * status.
 */
#include "SimTestSupport.h"

#include "platform/SystemError.h"
#include "platform/sim/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ciss = Io::CissPassThrough;

// Six zero bytes form a CDB with opcode 0x00, the opcode the routing tests register their handlers
// under.
const Bytes TestUnitReady{0x00, 0, 0, 0, 0, 0};

// Every test gets a fresh built-in machine. m_machine is declared before m_raid, so it is
// initialised first; m_raid dereferences it and stays valid only while m_machine holds the
// machine.
class SimPassThrough : public ::testing::Test
{
protected:
    std::shared_ptr<Machine> m_machine = Topology::builtIn();
    Adapter& m_raid = *m_machine->adapter("raid1");

    // A controller command answered with the request's fields, to see what
    // the controller read out of the CDB.
    void echoBmic(std::uint8_t opcode)
    {
        // The handler is registered for RaidController devices at this opcode and answers 8 bytes:
        // opcode, write flag, unit, the top and bottom bytes of index, length high and low, and
        // extension. For example, index 0x01000002 yields 0x01 and 0x02, and the two middle bytes
        // of the index are dropped.
        m_machine->handlers().addBmic(DeviceKind::RaidController, opcode,
                                      [](const BmicCall& call)
                                      {
                                          Bytes data{call.opcode,
                                                     static_cast<std::uint8_t>(call.write),
                                                     call.unit,
                                                     static_cast<std::uint8_t>(call.index >> 24),
                                                     static_cast<std::uint8_t>(call.index),
                                                     static_cast<std::uint8_t>(call.length >> 8),
                                                     static_cast<std::uint8_t>(call.length),
                                                     call.extension};
                                          return CdbResult::good(data);
                                      });
    }
};

TEST_F(SimPassThrough, ControllerCommandsGoToTheBmicHandlersOfTheController)
{
    // Only opcode 0x11 gets an echo handler; 0x12, used below, is left without one on purpose.
    echoBmic(0x11);
    OpenNode node(*m_machine, m_raid.nodePath);
    Bytes cdb = bmicCdb(false, 0x11, 0x01000002, 8);
    // Bytes 1 and 9 are overwritten after bmicCdb, so the echoed 0x5A and 0x3C prove the
    // controller takes unit and extension from those CDB positions.
    cdb[1] = 0x5A;
    cdb[9] = 0x3C;
    // The all-zero Address8 addresses the controller itself, not a device behind it.
    Bytes request = cissPassThrough(Address8{}, cdb, Ciss::DirectionIn, 8);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(returnCode(request), 0u);
    EXPECT_EQ(Io::readLe16(request, Ciss::CommandStatus), CissCommandStatus::Success);
    // The expected bytes are 0x11 (opcode), 0 (read), 0x5A (unit), 0x01 0x02 (index ends), 0 8
    // (length) and 0x3C (extension).
    EXPECT_EQ(Bytes(request.begin() + Ciss::Data, request.end()),
              (Bytes{0x11, 0, 0x5A, 0x01, 0x02, 0, 8, 0x3C}));

    // Fewer bytes than the host allowed: data underrun.
    request = cissPassThrough(Address8{}, bmicCdb(false, 0x11, 0, 64), Ciss::DirectionIn, 64);
    // The echo handler always returns 8 bytes, so a 64-byte request is short by 56. The miniport
    // call still succeeds, and the shortfall shows only in CommandStatus.
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(Io::readLe16(request, Ciss::CommandStatus), CissCommandStatus::DataUnderrun);

    // An opcode without an answer of its own: the controller does not know
    // the command and writes no data.
    request = cissPassThrough(Address8{}, bmicCdb(false, 0x12, 0, 8), Ciss::DirectionIn, 8);
    // The data area is prefilled with 0xEE so the last check can prove the failed command wrote
    // nothing there.
    std::fill(request.begin() + Ciss::Data, request.end(), std::uint8_t{0xEE});
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(returnCode(request), 0u);
    EXPECT_EQ(Io::readLe16(request, Ciss::CommandStatus), CissCommandStatus::TargetStatus);
    // 0x02 is CHECK CONDITION, and byte 12 of the sense data is the additional sense code.
    EXPECT_EQ(Io::readU8(request, Ciss::ScsiStatus), 0x02);
    EXPECT_EQ(request[Ciss::Sense + 12], 0x20); // INVALID COMMAND OPERATION CODE
    EXPECT_EQ(Bytes(request.begin() + Ciss::Data, request.end()), Bytes(8, 0xEE));

    // All three requests are logged under Bmic for raid1, the unknown opcode included. The first
    // entry keeps the CDB with the patched bytes 1 and 9.
    auto log = m_machine->log().entries(RequestKind::Bmic, "raid1");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].transport, "ZYRCISS");
    EXPECT_EQ(log[0].command, cdb);
}

TEST_F(SimPassThrough, CdbsGoToTheDeviceAtTheLunAddress)
{
    const Target& sep = *m_machine->target("raid1.enc2.sepB");
    const Target& drive = *m_machine->target("raid1.enc1.bay2");
    std::vector<std::string> reached;
    // One recording handler is shared by SEPs and drives, so only the order of ids in reached
    // shows which device each request hit.
    for (DeviceKind kind : {DeviceKind::Sep, DeviceKind::Drive})
    {
        m_machine->handlers().addCdb(kind, 0x00,
                                     [&reached](const CdbCall& call)
                                     {
                                         reached.push_back(call.device.id);
                                         return CdbResult::good();
                                     });
    }
    OpenNode node(*m_machine, m_raid.nodePath);
    for (const Target* t : {&sep, &drive})
    {
        Bytes request = cissPassThrough(t->lunAddress, TestUnitReady, Ciss::DirectionNone, 8);
        ASSERT_TRUE(node.miniport(request).success);
        EXPECT_EQ(Io::readLe16(request, Ciss::CommandStatus), CissCommandStatus::Success);
    }
    // The order matches the send order, SEP then drive, so each request went to the device owning
    // its LUN address rather than just to some device of that kind.
    EXPECT_EQ(reached, (std::vector<std::string>{sep.id, drive.id}));

    // Nobody at that address.
    Bytes request =
        cissPassThrough(Address8{0, 0, 0, 0, 0, 0, 0x77, 0x01}, TestUnitReady, Ciss::DirectionNone, 8);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(Io::readLe16(request, Ciss::CommandStatus), CissCommandStatus::Invalid);
}

TEST_F(SimPassThrough, WriteDataReachesTheHandler)
{
    const Target& sep = *m_machine->target("raid1.enc1.sepA");
    Bytes received;
    // The handler copies the host-to-device data it was given, so the test can compare it byte for
    // byte.
    m_machine->handlers().addCdb(DeviceKind::Sep, 0x3B,
                                 [&received](const CdbCall& call)
                                 {
                                     received.assign(call.dataOut.begin(), call.dataOut.end());
                                     return CdbResult::good();
                                 });
    OpenNode node(*m_machine, m_raid.nodePath);
    const Bytes payload{1, 2, 3, 4, 5};
    // Byte 8 of the CDB holds 5, the payload size, and DirectionOut sends the payload after the
    // request header.
    Bytes request = cissPassThrough(sep.lunAddress, Bytes{0x3B, 0x07, 0, 0, 0, 0, 0, 0, 5, 0},
                                    Ciss::DirectionOut, payload.size(), payload);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(received, payload);
    // The log records the same outgoing data under the SEP's id as a Scsi request.
    EXPECT_EQ(m_machine->log().entries(RequestKind::Scsi, sep.id).at(0).dataOut, payload);
}

TEST_F(SimPassThrough, CsmiRequestsCarriedInAControllerCommandReachTheirTarget)
{
    // SSP inside controller command 0x68 (index 24), addressed by LUN.
    const Target& sep = *m_machine->target("raid1.enc1.sepB");
    m_machine->handlers().addCdb(DeviceKind::Sep, 0x1C,
                                 [](const CdbCall&) {
                                     return CdbResult::good({9, 8, 7});
                                 });
    // The whole CSMI SSP request becomes the data of a write BMIC command, and its size is also
    // the BMIC length field.
    Bytes inner = sspPassThrough(0, Address8{}, sep.lunAddress, Bytes{0x1C, 1, 2, 0, 16, 0}, 1, 16, true);
    OpenNode node(*m_machine, m_raid.nodePath);
    Bytes request =
        cissPassThrough(Address8{}, bmicCdb(true, 0x68, 24, static_cast<std::uint16_t>(inner.size())),
                        Ciss::DirectionOut, inner.size(), inner);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(Io::readU8(request, Ciss::ScsiStatus), 0);
    namespace Ssp = Io::Csmi::SspPassThrough;
    // The answer is written back over the carried structure at Ciss::Data. DataBytes counts the
    // handler's three bytes, and the first data byte is its 9.
    EXPECT_EQ(Io::readLe32(request, Ciss::Data + Ssp::DataBytes), 3u);
    EXPECT_EQ(Io::readU8(request, Ciss::Data + Ssp::Data), 9);
    auto log = m_machine->log().entries(RequestKind::Scsi, sep.id);
    ASSERT_EQ(log.size(), 1u);
    // The transport string names both layers, inner command first.
    EXPECT_EQ(log[0].transport, "BMIC 0x68 / ZYRCISS");

    // SMP inside controller command 0x68 (index 23), to an expander.
    const Target& expander = *m_machine->target("raid1.enc2.expanderB");
    // The SMP request is addressed by the SAS address of the expander's first path, not by LUN.
    Bytes smp = smpPassThrough(expander.paths[0].sasAddress, 0x91, Bytes(8, 0), true);
    request = cissPassThrough(Address8{}, bmicCdb(true, 0x68, 23, static_cast<std::uint16_t>(smp.size())),
                              Ciss::DirectionOut, smp.size(), smp);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(Io::readU8(request, Ciss::ScsiStatus), 0);
    EXPECT_EQ(Io::readU8(request, Ciss::Data + Io::Csmi::SmpPassThrough::FunctionResult), 0x01);
    EXPECT_EQ(m_machine->log().entries(RequestKind::Smp, expander.id).size(), 1u);

    // Carried to nobody: the controller command itself fails.
    Bytes lost = smpPassThrough(addressFromNumber(0x5FFF), 0x10, Bytes(8, 0), true);
    request = cissPassThrough(Address8{}, bmicCdb(true, 0x68, 23, static_cast<std::uint16_t>(lost.size())),
                              Ciss::DirectionOut, lost.size(), lost);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(Io::readU8(request, Ciss::ScsiStatus), 0x02);
}

TEST_F(SimPassThrough, AdapterApiControllerIsFoundThroughItsVirtualSepNode)
{
    // "aac" gets a virtual SEP at path 1, target 4, lun 0 plus one drive; "aac2" is declared with
    // virtualSepNode false.
    auto machine = Topology::fromJson(R"({"adapters": [
        {"id": "aac", "kind": "adapterApiController", "virtualSepAddress": {"path": 1, "target": 4, "lun": 0},
         "devices": [{"id": "aac.d", "kind": "drive"}]},
        {"id": "aac2", "kind": "adapterApiController", "virtualSepNode": false}]})");
    namespace Rb = Io::AacApi::RequestBlock;
    // Each call opens its own node, fills a request block with the kind marker and the command,
    // and returns the buffer holding the answer.
    auto ask = [&](const std::string& id, std::uint16_t command)
    {
        OpenNode node(*machine, machine->adapter(id)->nodePath);
        Bytes request =
            miniport(Rb::Size, Io::MiniportSignature::AacApi, Io::AacApi::ControlCode::RequestBlock, 180);
        Io::writeLe32(request, Rb::Kind, Rb::KindValue);
        Io::writeLe16(request, Rb::Command, command);
        EXPECT_TRUE(node.miniport(request).success);
        return request;
    };
    // Only the adapter with a virtual SEP node sets the SCSI-address flag in its query answer.
    EXPECT_EQ(Io::readLe32(ask("aac", Rb::CommandQuery), Rb::AnswerFlags) & Rb::AnswerFlagScsiAddress,
              Rb::AnswerFlagScsiAddress);
    Bytes address = ask("aac", Rb::CommandScsiAddress);
    // Path 1 and target 4 are those given as virtualSepAddress in the JSON.
    EXPECT_EQ(Io::readLe16(address, Rb::AnswerPath), 1);
    EXPECT_EQ(Io::readLe16(address, Rb::AnswerTarget), 4);
    EXPECT_EQ(Io::readLe32(ask("aac2", Rb::CommandQuery), Rb::AnswerFlags) & Rb::AnswerFlagScsiAddress, 0u);

    // SCSI request blocks: to the virtual SEP node (the controller), to a
    // drive, to nobody.
    namespace Srb = Io::AacApi::ScsiRequestBlock;
    std::vector<std::string> reached;
    // Handlers for opcode 0x00 on the controller kind and on drives record which device each
    // request block reached.
    for (DeviceKind kind : {DeviceKind::AdapterApiController, DeviceKind::Drive})
    {
        machine->handlers().addCdb(kind, 0x00,
                                   [&reached](const CdbCall& call)
                                   {
                                       reached.push_back(call.device.id);
                                       return CdbResult::good();
                                   });
    }
    const ScsiAddress driveAddress = machine->target("aac.d")->scsiAddress;
    OpenNode node(*machine, machine->adapter("aac")->nodePath);
    // The buffer leaves room for 32 sense bytes plus 8 data bytes. The CDB bytes stay zero, so the
    // 6-byte CDB carries opcode 0x00.
    auto srb = [&](ScsiAddress to)
    {
        const std::size_t senseSize = 32;
        Bytes request = miniport(Srb::dataOffset(senseSize) + 8, Io::MiniportSignature::AacApi,
                                 Io::AacApi::ControlCode::ScsiRequestBlock, 180);
        Io::writeLe16(request, Srb::SrbLength, Srb::SrbLengthValue);
        Io::writeU8(request, Srb::PathId, to.path);
        Io::writeU8(request, Srb::TargetId, to.target);
        Io::writeU8(request, Srb::Lun, to.lun);
        Io::writeU8(request, Srb::CdbLength, 6);
        Io::writeU8(request, Srb::SenseInfoBufferLength, senseSize);
        Io::writeLe32(request, Srb::TimeOutValue, 60);
        EXPECT_TRUE(node.miniport(request).success);
        return Io::readU8(request, Srb::SrbStatus);
    };
    // Path 1, target 4, lun 0 is the virtual SEP address, and it reaches the controller "aac"
    // itself.
    EXPECT_EQ(srb(ScsiAddress{1, 4, 0}), SrbStatus::Success);
    EXPECT_EQ(srb(driveAddress), SrbStatus::Success);
    // No device sits at 3/3/3, so no handler runs and reached ends with exactly two ids.
    EXPECT_EQ(srb(ScsiAddress{3, 3, 3}), SrbStatus::SelectionTimeout);
    EXPECT_EQ(reached, (std::vector<std::string>{"aac", "aac.d"}));
}

TEST_F(SimPassThrough, NvmeCommandsWithoutHandlerCompleteWithInvalidOpcode)
{
    // An NVMe adapter with no NVMe handlers registered yet.
    auto machine = Topology::fromJson(R"({"adapters": [{"id": "nv", "kind": "nvmeDevice"}]})");
    OpenNode node(*machine, machine->adapter("nv")->nodePath);
    namespace F = Io::NvmeMiniport;
    // F::Size + 16 leaves a 16-byte data area after the command fields.
    Bytes request = miniport(F::Size + 16, Io::MiniportSignature::NvmeMini, F::ControlCode, 1);
    Io::writeU8(request, F::Command, 0xC5); // a vendor-specific admin command
    // The value written at Command+2 comes back at Completion+12, which ties the completion to
    // this command.
    Io::writeLe16(request, F::Command + 2, 0x1234);
    Io::writeLe32(request, F::Direction, F::DirectionDeviceToHost);
    std::fill(request.begin() + F::Data, request.end(), F::Filler);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_NE(returnCode(request), 0u);
    // Bit 0 is dropped by the shift, leaving the status code proper.
    EXPECT_EQ(Io::readLe16(request, F::CompletionStatus) >> 1, 0x0001);
    EXPECT_EQ(Io::readLe16(request, F::Completion + 12), 0x1234);
    EXPECT_EQ(request[F::Data], F::Filler); // nothing written over the data after a failure

    // The same buffer is sent again after a handler is registered. Its 16 bytes of 0xAB overwrite
    // the filler, and the completion fields are rewritten.
    machine->handlers().addNvme(DeviceKind::NvmeDevice, 0xC5,
                                [](const NvmeCall&)
                                {
                                    NvmeResult result;
                                    result.data.assign(16, 0xAB);
                                    return result;
                                });
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(returnCode(request), 0u);
    EXPECT_EQ(Io::readLe16(request, F::CompletionStatus) >> 1, 0);
    EXPECT_EQ(request[F::Data], 0xAB);
}

TEST_F(SimPassThrough, ScsiPassThroughDirectReturnsSenseOnlyWithinTheGivenRoom)
{
    // The CSMI HBA is used here as a plain target for SCSI pass-through direct, with one drive
    // behind it.
    auto machine = Topology::fromJson(R"({"adapters": [{"id": "hba", "kind": "csmiHba",
                                          "devices": [{"id": "hba.d", "kind": "drive"}]}]})");
    const Target& drive = *machine->target("hba.d");
    OpenNode node(*machine, machine->adapter("hba")->nodePath);
    namespace F = Io::ScsiPassThroughDirect;
    // The sense room comes from the caller, while the data buffer travels separately to node.send.
    // The CDB asks for 36 bytes with an opcode the drive has no answer for.
    auto send = [&](std::uint8_t senseLength, Bytes& data)
    {
        Bytes request(F::Size, 0);
        Io::writeLe16(request, F::Length, F::LengthValue);
        Io::writeU8(request, F::TargetId, drive.scsiAddress.target);
        Io::writeU8(request, F::CdbLength, 6);
        Io::writeU8(request, F::SenseInfoLength, senseLength);
        Io::writeU8(request, F::DataIn, F::DataInValue);
        Io::writeLe32(request, F::DataTransferLength, static_cast<std::uint32_t>(data.size()));
        Io::writeLe32(request, F::SenseInfoOffset, F::Sense);
        Io::writeBytes(request, F::Cdb, Bytes{0xF9, 0, 0, 0, 36, 0}); // a command the drive does not know
        auto result = node.send(Io::IoctlCode::ScsiPassThroughDirect, request, data);
        return std::make_pair(result, request);
    };
    Bytes data(36, 0);
    // With full sense room, the driver rewrites SenseInfoLength to 18 and returns the header up to
    // the sense offset plus those 18 bytes.
    auto [result, request] = send(F::SenseSize, data);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(Io::readU8(request, F::ScsiStatus), 0x02);
    EXPECT_EQ(Io::readU8(request, F::SenseInfoLength), 18);
    EXPECT_EQ(result.bytesReturned, F::Sense + 18);
    EXPECT_EQ(Io::readU8(request, F::Sense + 12), 0x20);

    // With zero sense room, no sense is copied and only LengthValue bytes are returned.
    auto [quiet, noSense] = send(0, data);
    ASSERT_TRUE(quiet.success);
    EXPECT_EQ(quiet.bytesReturned, F::LengthValue);
    EXPECT_EQ(Io::readU8(noSense, F::Sense), 0);

    // A transfer longer than the data buffer the caller gave is refused.
    Bytes small(8, 0);
    // This request asks for 36 bytes while the data buffer given is 8 long.
    Bytes request2(F::Size, 0);
    Io::writeLe16(request2, F::Length, F::LengthValue);
    Io::writeU8(request2, F::CdbLength, 6);
    Io::writeLe32(request2, F::DataTransferLength, 36);
    auto refused = node.send(Io::IoctlCode::ScsiPassThroughDirect, request2, small);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.error, Platform::SystemError::InvalidParameter);
}

// The table lists malformed and foreign requests sent to the RAID controller's node. A nonzero
// error means the control call itself must fail with it; zero means it succeeds but leaves a
// nonzero return code in the buffer.
TEST_F(SimPassThrough, MalformedOrForeignRequestsAreRefusedWithoutHarm)
{
    struct Case
    {
        const char* what;
        std::uint32_t controlCode;
        Bytes buffer;
        std::uint32_t error; // 0: the control succeeds with a refusal inside
    };
    // The third argument to miniport is the control code. A header length of 20 is the only defect
    // in this buffer.
    Bytes badHeader = miniport(64, Io::MiniportSignature::Ciss, 2);
    Io::writeLe32(badHeader, Io::MiniportHeader::HeaderLength, 20);
    Bytes longLength = miniport(64, Io::MiniportSignature::Ciss, 2);
    // A length of 1000 claims more than the 64-byte buffer holds.
    Io::writeLe32(longLength, Io::MiniportHeader::Length, 1000);
    Bytes shortCiss = miniport(100, Io::MiniportSignature::Ciss, Ciss::ControlCode);
    Bytes wrongCode = miniport(Ciss::Size + 8, Io::MiniportSignature::Ciss, 7);
    Bytes zeroCdb = cissPassThrough(Address8{}, Bytes{}, Ciss::DirectionNone, 8);
    Bytes longCdb = cissPassThrough(Address8{}, Bytes(16, 0), Ciss::DirectionNone, 8);
    // The CDB length field is raised to 17 after building, beyond the 16 bytes a CDB may have.
    Io::writeU8(longCdb, Ciss::CdbLength, 17);
    Bytes nvme =
        miniport(Io::NvmeMiniport::Size, Io::MiniportSignature::NvmeMini, Io::NvmeMiniport::ControlCode);
    const Case cases[] = {
        {"empty miniport buffer", Io::IoctlCode::ScsiMiniport, Bytes{},
         Platform::SystemError::InvalidParameter},
        {"short miniport header", Io::IoctlCode::ScsiMiniport, Bytes(27, 0),
         Platform::SystemError::InvalidParameter},
        {"wrong header length", Io::IoctlCode::ScsiMiniport, badHeader,
         Platform::SystemError::InvalidParameter},
        {"length past the buffer", Io::IoctlCode::ScsiMiniport, longLength,
         Platform::SystemError::InvalidParameter},
        {"short pass-through", Io::IoctlCode::ScsiMiniport, shortCiss,
         Platform::SystemError::InvalidParameter},
        {"unknown pass-through code", Io::IoctlCode::ScsiMiniport, wrongCode, 0},
        {"no CDB", Io::IoctlCode::ScsiMiniport, zeroCdb, 0},
        {"CDB longer than 16", Io::IoctlCode::ScsiMiniport, longCdb, 0},
        {"signature of another driver", Io::IoctlCode::ScsiMiniport, nvme,
         Platform::SystemError::InvalidFunction},
        {"short SCSI pass-through", Io::IoctlCode::ScsiPassThroughDirect, Bytes(40, 0),
         Platform::SystemError::InvalidParameter},
        {"short ATA pass-through", Io::IoctlCode::AtaPassThroughDirect, Bytes(40, 0),
         Platform::SystemError::InvalidParameter},
        {"unknown control code", 0x2D1400, Bytes(64, 0), Platform::SystemError::InvalidFunction},
    };
    OpenNode node(*m_machine, m_raid.nodePath);
    // Each case is copied, so the return code is read from the copy that node.send received.
    for (Case c : cases)
    {
        auto result = node.send(c.controlCode, c.buffer);
        EXPECT_EQ(result.success, c.error == 0) << c.what;
        if (c.error != 0)
        {
            EXPECT_EQ(result.error, c.error) << c.what;
        }
        else
        {
            EXPECT_NE(returnCode(c.buffer), 0u) << c.what;
        }
    }
}

TEST_F(SimPassThrough, NodesOpenByPathAndPassThroughNeedsReadWriteAccess)
{
    // No node exists at this path, so the open fails with FileNotFound.
    OpenNode missing(*m_machine, "\\\\?\\pci#nothing");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.openError(), Platform::SystemError::FileNotFound);

    // The upper-cased path still opens, so node lookup ignores case.
    std::string upper = m_raid.nodePath;
    for (char& c : upper)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    OpenNode readOnly(*m_machine, upper, Platform::DeviceAccess::ReadOnly);
    ASSERT_TRUE(readOnly.isOpen());
    Bytes request = cissPassThrough(Address8{}, TestUnitReady, Ciss::DirectionNone, 8);
    // A read-only handle is refused pass-through with AccessDenied.
    auto result = readOnly.miniport(request);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, Platform::SystemError::AccessDenied);

    Bytes none;
    // A bus rescan needs no write access and is logged once.
    EXPECT_TRUE(readOnly.send(Io::IoctlCode::ScsiRescanBus, none).success);
    EXPECT_EQ(m_machine->log().entries(RequestKind::Rescan, "raid1").size(), 1u);
    // Calling ioControl directly with 0xDEAD, a value no OpenNode here produced, fails.
    EXPECT_FALSE(m_machine->ioControl(0xDEAD, Io::IoctlCode::ScsiRescanBus, none, {}).success);
}

} // namespace

namespace
{

// The controller rescan request (a 16-byte CDB 0x02 without data) is
// answered GOOD by the controller itself and logged.
TEST_F(SimPassThrough, TheControllerAnswersItsRescanRequest)
{
    OpenNode node(*m_machine, m_raid.nodePath);
    Bytes cdb(16, 0);
    cdb[0] = 0x02;
    // The transfer length is 0 and the direction is none, so only the CDB travels.
    Bytes request = cissPassThrough(Address8{}, cdb, Ciss::DirectionNone, 0);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(returnCode(request), 0u);
    EXPECT_EQ(Io::readLe16(request, Ciss::CommandStatus), CissCommandStatus::Success);
    EXPECT_EQ(Io::readU8(request, Ciss::ScsiStatus), 0);
    // The rescan is logged as a Scsi request under the controller's own id.
    const auto log = m_machine->log().entries(RequestKind::Scsi, "raid1");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, cdb);
}

} // namespace
