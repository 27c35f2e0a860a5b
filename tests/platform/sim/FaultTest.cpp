/*
 * Tests the simulated machine's fault injection. Each test arms a Fault on the machine, filtered
 * by device, request kind or opcode and limited by a count. It then sends requests and checks how
 * the control fails, which SCSI status replaces the device's answer, or how an open is refused.
 * Most requests are the TestUnitReady CDB sent as a CISS pass-through through raid1 to a SEP,
 * answered by a handler registered in SetUp. The machine's log and armed list are checked
 * afterwards, and the clock's time scale is zero during each test.
 */
#include "SimTestSupport.h"

#include "platform/Clock.h"
#include "platform/SystemError.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ciss = Io::CissPassThrough;
namespace SystemError = Platform::SystemError;

const Bytes TestUnitReady{0x00, 0, 0, 0, 0, 0};

class SimFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set through the class rather than an instance; TearDown puts 1.0 back so that later
        // tests keep normal time.
        Platform::Clock::setTimeScale(0.0);
        // Every SEP answers opcode 0x00 with good status, so any failure seen comes from a fault.
        m_machine->handlers().addCdb(DeviceKind::Sep, 0x00, [](const CdbCall&) { return CdbResult::good(); });
    }
    void TearDown() override { Platform::Clock::setTimeScale(1.0); }

    // Opens raid1 anew on each call and keeps the request buffer in m_last, so a test can read the
    // reply fields afterwards.
    Platform::IoControlResult testUnitReady(const Target& target)
    {
        OpenNode node(*m_machine, m_machine->adapter("raid1")->nodePath);
        m_last = cissPassThrough(target.lunAddress, TestUnitReady, Ciss::DirectionNone, 8);
        return node.miniport(m_last);
    }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
    const Target& m_sep = *m_machine->target("raid1.enc1.sepA");
    const Target& m_other = *m_machine->target("raid1.enc1.sepB");
    Bytes m_last;
};

TEST_F(SimFaults, TransportFaultsFailTheControlWithTheirCode)
{
    struct Case
    {
        FaultType type;
        std::uint32_t error; // for transport failures
        std::uint32_t expected;
    };
    const Case cases[] = {
        {FaultType::Busy, 0, SystemError::Busy},
        {FaultType::AccessDenied, 0, SystemError::AccessDenied},
        {FaultType::TransportFailure, 0, SystemError::IoDevice},
        {FaultType::TransportFailure, SystemError::NotReady, SystemError::NotReady},
        {FaultType::Timeout, 0, SystemError::SemaphoreTimeout},
    };
    for (const Case& c : cases)
    {
        Fault fault;
        fault.type = c.type;
        fault.device = m_sep.id;
        fault.request = RequestKind::Scsi;
        fault.count = 1;
        // An error of 0 leaves the code to the fault type (TransportFailure gives IoDevice); a
        // nonzero error replaces it (NotReady).
        fault.error = c.error;
        m_machine->faults().add(fault);
        auto failed = testUnitReady(m_sep);
        EXPECT_FALSE(failed.success) << faultTypeName(c.type);
        EXPECT_EQ(failed.error, c.expected) << faultTypeName(c.type);
        // Once: the next request is served.
        EXPECT_TRUE(testUnitReady(m_sep).success) << faultTypeName(c.type);
    }
    auto log = m_machine->log().entries(RequestKind::Scsi, m_sep.id);
    // Five cases of two requests each give 10 log entries: entry 0 is the faulted Busy request,
    // and entry 1 is the one served after it.
    ASSERT_EQ(log.size(), 10u);
    EXPECT_TRUE(log[0].faulted);
    EXPECT_EQ(log[0].error, SystemError::Busy);
    EXPECT_FALSE(log[1].faulted);
}

TEST_F(SimFaults, BusyFaultCountsDownAndHitsOnlyItsDeviceAndKind)
{
    Fault fault;
    fault.type = FaultType::Busy;
    fault.device = m_sep.id;
    fault.request = RequestKind::Scsi;
    fault.count = 3;
    m_machine->faults().add(fault);
    // The request to the other SEP comes first and does not count against the fault.
    EXPECT_TRUE(testUnitReady(m_other).success);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(testUnitReady(m_sep).error, SystemError::Busy);
    }
    // After three hits the count is spent, so the fourth request is served and nothing stays
    // armed.
    EXPECT_TRUE(testUnitReady(m_sep).success);
    EXPECT_TRUE(m_machine->faults().armed().empty());
}

TEST_F(SimFaults, OpcodeFilterHitsOnlyThatCommand)
{
    Fault fault;
    fault.type = FaultType::TransportFailure;
    // With only an opcode filter, the fault lets the 0x00 command through and fails the one
    // starting with 0x3B.
    fault.opcode = 0x3B;
    m_machine->faults().add(fault);
    EXPECT_TRUE(testUnitReady(m_sep).success);
    OpenNode node(*m_machine, m_machine->adapter("raid1")->nodePath);
    Bytes writeBuffer =
        cissPassThrough(m_sep.lunAddress, Bytes{0x3B, 0x07, 0, 0, 0, 0, 0, 0, 4, 0}, Ciss::DirectionOut, 4);
    EXPECT_FALSE(node.miniport(writeBuffer).success);
}

TEST_F(SimFaults, ScsiStatusFaultAnswersInPlaceOfTheDevice)
{
    Fault fault;
    fault.type = FaultType::ScsiStatus;
    fault.device = m_sep.id;
    fault.scsiStatus = 0x02;
    fault.sense = {0x70, 0, 0x06, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x29, 0x00};
    fault.count = 1;
    m_machine->faults().add(fault);
    // The control succeeds. The fault's status and sense are written into the buffer in place of
    // the device's answer, with CommandStatus 1.
    ASSERT_TRUE(testUnitReady(m_sep).success);
    EXPECT_EQ(Io::readU8(m_last, Ciss::ScsiStatus), 0x02);
    EXPECT_EQ(Io::readLe16(m_last, Ciss::CommandStatus), 1);
    EXPECT_EQ(Io::readU8(m_last, Ciss::Sense + 2), 0x06);
    EXPECT_EQ(Io::readU8(m_last, Ciss::Sense + 12), 0x29);
    // The one-shot fault is used up, so the handler's good status comes back.
    ASSERT_TRUE(testUnitReady(m_sep).success);
    EXPECT_EQ(Io::readU8(m_last, Ciss::ScsiStatus), 0);
}

TEST_F(SimFaults, AccessDeniedOnOpen)
{
    Fault fault;
    fault.type = FaultType::AccessDenied;
    fault.device = "raid1";
    fault.request = RequestKind::Open;
    m_machine->faults().add(fault);
    OpenNode node(*m_machine, m_machine->adapter("raid1")->nodePath);
    EXPECT_FALSE(node.isOpen());
    EXPECT_EQ(node.openError(), SystemError::AccessDenied);
    OpenNode other(*m_machine, m_machine->adapter("hba1")->nodePath);
    EXPECT_TRUE(other.isOpen());
    // The refused open is not counted among open nodes; only hba1's node is.
    EXPECT_EQ(m_machine->openNodeCount(), 1u);
}

TEST_F(SimFaults, TimeoutCostsTheRequestsTimeoutInVirtualTime)
{
    Fault fault;
    fault.type = FaultType::Timeout;
    fault.device = m_sep.id;
    fault.count = 1;
    m_machine->faults().add(fault);
    const auto before = Platform::Clock::monotonicMs();
    EXPECT_EQ(testUnitReady(m_sep).error, SystemError::SemaphoreTimeout);
    EXPECT_GE(Platform::Clock::monotonicMs() - before, 180000u); // the pass-through's 180 s
}

TEST_F(SimFaults, FaultsFromTheTopologyFile)
{
    // Faults can also come from the topology document; its error 21 becomes the control's error
    // for the driver-information request.
    auto machine = Topology::fromJson(R"({
        "adapters": [{"id": "hba", "kind": "csmiHba"}],
        "faults": [{"device": "hba", "request": "csmiDriverInfo", "type": "transportFailure", "error": 21}]})");
    OpenNode node(*machine, machine->adapter("hba")->nodePath);
    Bytes info = miniport(Io::Csmi::DriverInfo::Size, Io::MiniportSignature::CsmiAll,
                          Io::Csmi::ControlCode::GetDriverInfo);
    auto result = node.miniport(info);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, 21u);
}

} // namespace
