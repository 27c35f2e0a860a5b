/*
 * Exercises the simulated CSMI miniport interface of the built-in topology. Each test opens an
 * adapter's device node, fills a request buffer with miniport() under a signature and control
 * code, sends it through OpenNode::miniport, and reads reply fields back at fixed offsets with the
 * Io readers. Outcomes come at two levels: the control's own success and error, and the return
 * code, SCSI status or connection status written into the buffer. Adapter records are changed, and
 * handlers and faults registered, on the machine before requests are sent; the machine's log is
 * read afterwards to see what reached each device.
 */
#include "SimTestSupport.h"

#include "platform/SystemError.h"
#include "platform/sim/Driver.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Csmi = Io::Csmi;

// Each test gets a fresh built-in machine, so changes to adapters, handlers, faults and logs stay
// within that test.
class SimCsmi : public ::testing::Test
{
protected:
    // Must stay declared before the two references below, because members are initialized in
    // declaration order and both references dereference this machine.
    std::shared_ptr<Machine> m_machine = Topology::builtIn();
    Adapter& m_hba = *m_machine->adapter("hba1");
    Adapter& m_raid = *m_machine->adapter("raid1");
};

TEST_F(SimCsmi, ProbesAnswerFromTheAdapterIdentity)
{
    OpenNode node(*m_machine, m_hba.nodePath);
    ASSERT_TRUE(node.isOpen());

    // The buffer is sized to the driver-information reply layout and filled in place by the
    // driver, so the same Bytes object is read back after the call.
    Bytes info =
        miniport(Csmi::DriverInfo::Size, Io::MiniportSignature::CsmiAll, Csmi::ControlCode::GetDriverInfo);
    ASSERT_TRUE(node.miniport(info).success);
    // A zero return code means the driver accepted the request; each field is then compared with
    // the adapter record the topology built.
    EXPECT_EQ(returnCode(info), 0u);
    EXPECT_EQ(Io::readText(info, Csmi::DriverInfo::Name, Csmi::DriverInfo::NameSize), m_hba.driverName);
    EXPECT_EQ(Io::readLe16(info, Csmi::DriverInfo::MajorRevision), m_hba.driverVersion.major);
    EXPECT_EQ(Io::readLe16(info, Csmi::DriverInfo::ReleaseRevision), m_hba.driverVersion.release);

    Bytes config = miniport(Csmi::ControllerConfig::SizeCsmiAll, Io::MiniportSignature::CsmiAll,
                            Csmi::ControlCode::GetControllerConfig);
    ASSERT_TRUE(node.miniport(config).success);
    EXPECT_EQ(
        Io::readText(config, Csmi::ControllerConfig::SerialNumber, Csmi::ControllerConfig::SerialNumberSize),
        m_hba.serial);
    EXPECT_EQ(Io::readU8(config, Csmi::ControllerConfig::BusNumber), m_hba.pciBus);
    EXPECT_EQ(Io::readLe16(config, Csmi::ControllerConfig::SlotNumber), m_hba.slot);
    EXPECT_EQ(Io::readLe16(config, Csmi::ControllerConfig::MinorRevision), m_hba.firmwareVersion.minor);
    EXPECT_EQ(Io::readLe16(config, Csmi::ControllerConfig::BiosMajorRevision), m_hba.biosVersion.major);
    EXPECT_EQ(Io::readLe16(config, Csmi::ControllerConfig::SegmentValid), 0u); // only under ZYRCSMI

    Bytes status = miniport(Csmi::ControllerStatus::Size, Io::MiniportSignature::CsmiAll,
                            Csmi::ControlCode::GetControllerStatus);
    ASSERT_TRUE(node.miniport(status).success);
    EXPECT_EQ(Io::readLe32(status, Csmi::ControllerStatus::Status), Csmi::ControllerStatus::Good);
}

TEST_F(SimCsmi, ArrayControllerAnswersProbesUnderItsOwnSignatureOnly)
{
    // Only the adapter record is changed; the ZyrCsmi-sized reply then reports it with
    // SegmentValid 1, whereas the CsmiAll reply in the previous test reports 0.
    m_raid.pciSegment = 2;
    OpenNode node(*m_machine, m_raid.nodePath);
    Bytes config = miniport(Csmi::ControllerConfig::SizeZyrCsmi, Io::MiniportSignature::ZyrCsmi,
                            Csmi::ControlCode::GetControllerConfig);
    ASSERT_TRUE(node.miniport(config).success);
    EXPECT_EQ(Io::readLe16(config, Csmi::ControllerConfig::SegmentValid), 1u);
    EXPECT_EQ(Io::readLe16(config, Csmi::ControllerConfig::Segment), 2u);

    // The controller's miniport does not know the host bus adapter signature.
    Bytes other = miniport(Csmi::ControllerStatus::Size, Io::MiniportSignature::CsmiAll,
                           Csmi::ControlCode::GetControllerStatus);
    // A signature this miniport does not know fails the control itself with InvalidFunction. An
    // unknown control code under a known signature behaves differently: it is refused only in the
    // buffer's return code, as the last test shows.
    auto refused = node.miniport(other);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.error, Platform::SystemError::InvalidFunction);
}

TEST_F(SimCsmi, FailedControllerReportsItsStatusAndCode)
{
    // Status and failure code are set on the adapter record before the node opens; the status
    // reply then reports Failed and carries 0x0102 in its failure-code field.
    m_hba.status = AdapterStatus::Failed;
    m_hba.failureCode = 0x0102;
    OpenNode node(*m_machine, m_hba.nodePath);
    Bytes status = miniport(Csmi::ControllerStatus::Size, Io::MiniportSignature::CsmiAll,
                            Csmi::ControlCode::GetControllerStatus);
    ASSERT_TRUE(node.miniport(status).success);
    EXPECT_EQ(Io::readLe32(status, Csmi::ControllerStatus::Status), Csmi::ControllerStatus::Failed);
    EXPECT_EQ(Io::readLe16(status, Csmi::ControllerStatus::FailureCode), 0x0102);
}

TEST_F(SimCsmi, PhyInfoShowsTheEnclosureExpanderOnAWidePortAndTheTapeOnOnePhy)
{
    OpenNode node(*m_machine, m_hba.nodePath);
    Bytes phys = miniport(Csmi::PhyInfo::Size, Io::MiniportSignature::CsmiSas, Csmi::ControlCode::GetPhyInfo);
    ASSERT_TRUE(node.miniport(phys).success);
    ASSERT_EQ(returnCode(phys), 0u);
    // Eight phys in all: 0 to 3 are expected on the expander, 4 on the tape, and 5 with nothing
    // attached.
    ASSERT_EQ(Io::readU8(phys, Csmi::PhyInfo::NumberOfPhys), 8);
    const Target& expander = *m_machine->target("hba1.enc1.expanderA");
    const Target& tape = *m_machine->target("hba1.tape1");
    for (std::size_t phy = 0; phy < 4; ++phy)
    {
        // entity(phy) gives the offset of that phy's entry, and each field offset is added to it.
        const std::size_t e = Csmi::PhyInfo::entity(phy);
        EXPECT_EQ(Io::readU8(phys, e + Csmi::PhyInfo::IdentifyPhyIdentifier), phy);
        EXPECT_EQ(Io::readU8(phys, e + Csmi::PhyInfo::AttachedDeviceType),
                  Csmi::PhyInfo::DeviceTypeEdgeExpander);
        EXPECT_EQ(Io::readU8(phys, e + Csmi::PhyInfo::AttachedTargetPortProtocol),
                  Csmi::PhyInfo::ProtocolSmp);
        // The attached address is stored big-endian, so it is compared with the target's first
        // path address turned into a number.
        EXPECT_EQ(Io::readBe64(phys, e + Csmi::PhyInfo::AttachedSasAddress),
                  addressToNumber(expander.paths[0].sasAddress));
    }
    // The tape's single phy reports port identifier 1 and an end device at the tape's address.
    const std::size_t tapePhy = Csmi::PhyInfo::entity(4);
    EXPECT_EQ(Io::readU8(phys, tapePhy + Csmi::PhyInfo::PortIdentifier), 1);
    EXPECT_EQ(Io::readU8(phys, tapePhy + Csmi::PhyInfo::AttachedDeviceType),
              Csmi::PhyInfo::DeviceTypeEndDevice);
    EXPECT_EQ(Io::readBe64(phys, tapePhy + Csmi::PhyInfo::AttachedSasAddress),
              addressToNumber(tape.paths[0].sasAddress));
    // An attached device type of zero marks phy 5 as having nothing connected.
    EXPECT_EQ(Io::readU8(phys, Csmi::PhyInfo::entity(5) + Csmi::PhyInfo::AttachedDeviceType), 0);
}

TEST_F(SimCsmi, SspPassThroughReachesTheAddressedDevice)
{
    const Target& sep = *m_machine->target("hba1.enc1.sepA");
    OpenNode node(*m_machine, m_hba.nodePath);
    const Bytes inquiry{0x12, 0x00, 0x00, 0x00, 0x74, 0x00};

    // A command nothing answers: the device does not know it.
    const Bytes unknownCommand{0xF9, 0x00, 0x00, 0x00, 0x74, 0x00};
    // The request goes to the SEP's first path address. No handler exists yet for this opcode, so
    // the simulated device answers by itself.
    Bytes request = sspPassThrough(0, sep.paths[0].sasAddress, Address8{}, unknownCommand, 1, 116);
    ASSERT_TRUE(node.miniport(request).success);
    // Return code 0 means the transport delivered the command. The device's refusal shows only in
    // SCSI status 0x02 and the 18 bytes of sense data.
    EXPECT_EQ(returnCode(request), 0u);
    EXPECT_EQ(Io::readU8(request, Csmi::SspPassThrough::ScsiStatus), 0x02);
    EXPECT_EQ(Io::readU8(request, Csmi::SspPassThrough::DataPresent), Csmi::SspPassThrough::DataPresentSense);
    EXPECT_EQ(Io::readBe16(request, Csmi::SspPassThrough::ResponseLength), 18);
    EXPECT_EQ(Io::readU8(request, Csmi::SspPassThrough::Response + 2), 0x05);  // ILLEGAL REQUEST
    EXPECT_EQ(Io::readU8(request, Csmi::SspPassThrough::Response + 12), 0x20); // invalid opcode

    // A handler for SEPs answers, with the device it was routed to.
    m_machine->handlers().addCdb(DeviceKind::Sep, 0x12,
                                 [](const CdbCall& call)
                                 {
                                     // The handler builds a 36-byte reply, sets byte 0 to 0x0D and
                                     // copies the routed device's product in at offset 16, so the
                                     // reply shows which device the call reached.
                                     Bytes data(36, 0);
                                     data[0] = 0x0D;
                                     std::copy(call.device.product.begin(), call.device.product.end(),
                                               data.begin() + 16);
                                     return CdbResult::good(data);
                                 });
    request = sspPassThrough(0, sep.paths[0].sasAddress, Address8{}, inquiry, 1, 116);
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(Io::readU8(request, Csmi::SspPassThrough::ScsiStatus), 0);
    EXPECT_EQ(Io::readU8(request, Csmi::SspPassThrough::DataPresent), 0);
    // DataBytes reports the handler's 36 bytes, and the product text read at Data + 16 matches the
    // SEP's own record.
    EXPECT_EQ(Io::readLe32(request, Csmi::SspPassThrough::DataBytes), 36u);
    EXPECT_EQ(Io::readU8(request, Csmi::SspPassThrough::Data), 0x0D);
    EXPECT_EQ(Io::readText(request, Csmi::SspPassThrough::Data + 16, 16), sep.product);

    // The SEP's log keeps both commands, including the refused one; entry 1 is the inquiry,
    // together with the transport it came through.
    auto log = m_machine->log().entries(RequestKind::Scsi, sep.id);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].command, inquiry);
    EXPECT_EQ(log[1].transport, "CSMISAS 24");
}

TEST_F(SimCsmi, SmpPassThroughReachesExpandersOnly)
{
    const Target& expander = *m_machine->target("hba1.enc1.expanderA");
    const Target& sep = *m_machine->target("hba1.enc1.sepA");
    m_machine->handlers().addSmp(DeviceKind::Expander, 0x00,
                                 [](const SmpCall& call)
                                 {
                                     // Answers function 0x00 on any expander with 28 response
                                     // bytes, putting the expander's phy count at response index
                                     // 5.
                                     SmpResult result;
                                     result.response.assign(28, 0);
                                     result.response[5] = call.expander.phyCount; // byte 9 of the frame
                                     return result;
                                 });
    OpenNode node(*m_machine, m_hba.nodePath);
    namespace F = Csmi::SmpPassThrough;

    Bytes general = smpPassThrough(expander.paths[0].sasAddress, 0x00, {});
    ASSERT_TRUE(node.miniport(general).success);
    EXPECT_EQ(returnCode(general), 0u);
    // 32 counts the handler's 28 bytes plus 4 frame bytes: index 5 is frame byte 9, as noted
    // above, so Response starts at frame byte 4.
    EXPECT_EQ(Io::readLe32(general, F::ResponseByteCount), 32u);
    EXPECT_EQ(Io::readU8(general, F::ResponseFrameType), 0x41);
    EXPECT_EQ(Io::readU8(general, F::FunctionResult), 0);
    EXPECT_EQ(Io::readU8(general, F::ResponseByte3), 7);
    EXPECT_EQ(Io::readU8(general, F::Response + 5), expander.phyCount);

    // Function 0x91 has no handler, yet the expander still answers, with its verdict in the
    // frame's function result.
    Bytes unknown = smpPassThrough(expander.paths[0].sasAddress, 0x91, {1, 2, 3, 4});
    ASSERT_TRUE(node.miniport(unknown).success);
    EXPECT_EQ(Io::readU8(unknown, F::FunctionResult), 0x01); // unknown SMP function

    // A SEP is not an expander, so nothing can be delivered. The control succeeds, but the return
    // code is nonzero, the connection status is NoDestination and no response bytes come back.
    Bytes notAnExpander = smpPassThrough(sep.paths[0].sasAddress, 0x00, {});
    ASSERT_TRUE(node.miniport(notAnExpander).success);
    EXPECT_NE(returnCode(notAnExpander), 0u);
    EXPECT_EQ(Io::readU8(notAnExpander, F::ConnectionStatus), CsmiConnection::NoDestination);
    EXPECT_EQ(Io::readLe32(notAnExpander, F::ResponseByteCount), 0u);

    // Only the two requests to the expander are listed. The logged command is the request frame:
    // 0x40, the function and two zero bytes, then the four payload bytes.
    auto log = m_machine->log().entries(RequestKind::Smp, expander.id);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].command, (Bytes{0x40, 0x91, 0, 0, 1, 2, 3, 4}));
}

TEST_F(SimCsmi, BackgroundActivityControlSetsTheDeviceState)
{
    const Target& sep = *m_machine->target("hba1.enc1.sepA");
    OpenNode node(*m_machine, m_hba.nodePath);
    // Pause comes before resume, so the state is seen to turn on and then off again; each pass
    // expects paused exactly when the code was PauseActivity.
    for (std::uint32_t code : {Csmi::ControlCode::PauseActivity, Csmi::ControlCode::ResumeActivity})
    {
        Bytes request = miniport(Csmi::ActivityControl::Size, Io::MiniportSignature::CsmiSas, code);
        // The target device is chosen by writing the SEP's address into the request before it is
        // sent.
        Io::writeBytes(request, Csmi::ActivityControl::SasAddress, sep.paths[0].sasAddress);
        ASSERT_TRUE(node.miniport(request).success);
        EXPECT_EQ(returnCode(request), 0u);
        EXPECT_EQ(m_machine->backgroundActivityPaused(sep), code == Csmi::ControlCode::PauseActivity);
    }
}

// An armed return-code fault makes the driver refuse the control with that
// code: the state stays as it was, the log keeps the code, and no other
// kind of request takes the fault.
TEST_F(SimCsmi, BackgroundActivityControlRefusedWithAReturnCode)
{
    const Target& sep = *m_machine->target("hba1.enc1.sepA");
    // The fault has no device or request filter and fires once, with return code 7.
    Fault refusal;
    refusal.type = FaultType::ReturnCode;
    refusal.count = 1;
    refusal.error = 7;
    m_machine->faults().add(refusal);
    OpenNode node(*m_machine, m_hba.nodePath);
    // This SSP inquiry is sent while the fault is armed and still gets status 0, so it does not
    // take the fault.
    const SspReply inquiry =
        sendSsp(*m_machine, m_hba.nodePath, sep.paths[0].sasAddress, Bytes{0x12, 0, 0, 0, 36, 0}, 36);
    EXPECT_EQ(inquiry.scsiStatus, 0);
    Bytes request = miniport(Csmi::ActivityControl::Size, Io::MiniportSignature::CsmiSas,
                             Csmi::ControlCode::PauseActivity);
    Io::writeBytes(request, Csmi::ActivityControl::SasAddress, sep.paths[0].sasAddress);
    ASSERT_TRUE(node.miniport(request).success);
    // The control itself succeeds. The refusal is the return code 7 in the buffer, and the pause
    // is not applied.
    EXPECT_EQ(returnCode(request), 7u);
    EXPECT_FALSE(m_machine->backgroundActivityPaused(sep));
    const auto log = m_machine->log().entries(RequestKind::Activity, sep.id);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].returnCode, 7u);
    EXPECT_TRUE(log[0].faulted);
    // Once its single use is spent, the fault is no longer armed.
    EXPECT_TRUE(m_machine->faults().armed().empty());
}

TEST_F(SimCsmi, UnknownControlCodesAndShortBuffersAreRefusedInTheReturnCode)
{
    OpenNode node(*m_machine, m_hba.nodePath);
    struct Case
    {
        std::string_view signature;
        std::uint32_t code;
        std::size_t size;
        std::uint32_t expected;
    };
    // The first two rows use codes unknown under their signature; SspPassThrough counts as unknown
    // under CsmiAll. The other four pair valid codes with buffer sizes the driver answers with
    // CsmiInvalidParameter.
    const Case cases[] = {
        {Io::MiniportSignature::CsmiSas, 99, 64, DriverReturnCode::CsmiBadControlCode},
        {Io::MiniportSignature::CsmiAll, Csmi::ControlCode::SspPassThrough, 400,
         DriverReturnCode::CsmiBadControlCode},
        {Io::MiniportSignature::CsmiAll, Csmi::ControlCode::GetDriverInfo, 100,
         DriverReturnCode::CsmiInvalidParameter},
        {Io::MiniportSignature::CsmiSas, Csmi::ControlCode::GetPhyInfo, 2000,
         DriverReturnCode::CsmiInvalidParameter},
        {Io::MiniportSignature::CsmiSas, Csmi::ControlCode::SmpPassThrough, 1000,
         DriverReturnCode::CsmiInvalidParameter},
        {Io::MiniportSignature::CsmiSas, Csmi::ControlCode::SspPassThrough, 300,
         DriverReturnCode::CsmiInvalidParameter},
    };
    for (const Case& c : cases)
    {
        Bytes request = miniport(c.size, c.signature, c.code);
        auto result = node.miniport(request);
        // Every case succeeds as a control; the refusal appears only in the return code, unlike
        // the InvalidFunction failure for an unknown signature.
        EXPECT_TRUE(result.success) << c.code;
        EXPECT_EQ(returnCode(request), c.expected) << c.signature << " " << c.code;
    }
}

} // namespace
