/*
 * Tests two command transports against scripted and simulated devices. An SMP command succeeds
 * only when both its transport and the result status it reads back succeed. A CSMI pause or resume
 * request is sent as an eight-byte block, both to a recording device and through the adapter path
 * of a simulated machine, whose enclosure processor then reports its background activity paused or
 * running.
 */
#include "commands/CSMIPauseResumeActivity.h"
#include "commands/SMPCommand.h"
#include "sysmod/CSMIDevice.h"
#include "sysmod/ConcreteCSMIDevice.h"
#include "sysmod/SCSIDevice.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;
using Interface::SysMod::Command::SMPRequest;

// An SMP path whose transport answers as scripted.
class ScriptedSmpDevice : public Interface::SysMod::SCSIDevice
{
public:
    bool transportOk = true;
    std::uint32_t resultStatus = 0;
    int sends = 0;

    bool send(Interface::SysMod::Command::SCSIRequest&, bool, bool) override { return false; }
    int unusedQuery() override { return 0; }
    bool rescanBus() override { return false; }
    bool isExpander() override { return true; }
    // Counts every send and writes the scripted status into the request, so the command reads it
    // back as its result status.
    bool sendSMP(SMPRequest& request) override
    {
        ++sends;
        request.m_lowLevelError = resultStatus;
        return transportOk;
    }
    bool sendMiniportControl(int) override { return false; }
};

TEST(SmpCommand, BothTheTransportAndTheResultStatusMustSucceed)
{
    struct Case
    {
        bool transportOk;
        std::uint32_t resultStatus;
        bool ok;
    };
    // Only a working transport with status 0 succeeds. A nonzero status such as 31 fails even when
    // the transport works.
    for (const Case c :
         {Case{true, 0, true}, Case{true, 31, false}, Case{false, 0, false}, Case{false, 2, false}})
    {
        ScriptedSmpDevice device;
        device.transportOk = c.transportOk;
        device.resultStatus = c.resultStatus;
        SMPCommand command;
        command.request().m_lowLevelError = 99; // cleared before the send
        EXPECT_EQ(command.execute(device), c.ok) << c.transportOk << " " << c.resultStatus;
        // The status reported afterwards is the scripted one, even when the transport failed.
        EXPECT_EQ(command.resultStatus(), c.resultStatus);
        // Exactly one send per execute, whatever the outcome, so a failure is not retried.
        EXPECT_EQ(device.sends, 1);
    }
}

class RecordingCsmiDevice : public Interface::SysMod::CSMIDevice
{
public:
    std::vector<Bytes> sent;
    // Keeps a copy of every request in the order sent and reports each send as successful.
    bool send(std::span<const std::uint8_t> request) override
    {
        sent.emplace_back(request.begin(), request.end());
        return true;
    }
};

TEST(CsmiPauseResumeActivity, SendsTheStateInAnEightByteBlock)
{
    RecordingCsmiDevice device;
    EXPECT_TRUE(CSMIPauseResumeActivity(CSMIPauseResumeActivity::Pause).send(device));
    EXPECT_TRUE(CSMIPauseResumeActivity(CSMIPauseResumeActivity::Resume).send(device));
    // Pause puts 1 in the first byte, and resume sends all eight bytes as zero.
    EXPECT_EQ(device.sent, (std::vector<Bytes>{{1, 0, 0, 0, 0, 0, 0, 0}, Bytes(8, 0)}));

    // Through the adapter to the simulated enclosure processor.
    SysModTest::SimulatedMachine sim;
    const auto& sep = sim.target("hba1.enc1.sepA");
    // The CSMI address is built from the adapter phy and SAS address of the enclosure processor's
    // first path.
    Interface::SysMod::ConcreteCSMIDevice csmi(sim.path(
        "hba1", "3",
        SysModTest::SimulatedMachine::csmiAddress(sep.paths[0].adapterPhy, sep.paths[0].sasAddress), "SEP"));
    EXPECT_TRUE(CSMIPauseResumeActivity(CSMIPauseResumeActivity::Pause).send(csmi));
    EXPECT_TRUE(sim.machine().backgroundActivityPaused(sep));
    EXPECT_TRUE(CSMIPauseResumeActivity(CSMIPauseResumeActivity::Resume).send(csmi));
    EXPECT_FALSE(sim.machine().backgroundActivityPaused(sep));
}

} // namespace
