/*
 * Builds a device tree of root, controller, enclosure, cage and drive, in which only the
 * controller owns a BMIC transport, opened on a simulated controller path. Each device below it
 * forwards to its parent. The tests run identify commands on the drive and count the BMIC requests
 * the simulated machine logged for "raid1", to see whether each execute reached the controller
 * exactly once. They also check that device counts and remembered reply lengths read the same from
 * any level. Devices with no controller above them must send nothing and report zero counts and
 * zero lengths.
 */
#include "ReadCommand.h"

#include "commands/BMICForwardDevice.h"
#include "commands/BmicCommand.h"
#include "commands/ExecuteAndReport.h"
#include "common/SharedPtr.h"
#include "core/DeviceComposite.h"
#include "core/ModRoot.h"
#include "core/OperationReturn.h"
#include "platform/sim/BmicHandlers.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Common::shared_ptr;
using Interface::SysMod::ConcreteBMICDevice;
using Platform::Sim::RequestKind;
namespace Bmic = Platform::Sim::Bmic;
using Bytes = std::vector<std::uint8_t>;

// Device classes shaped like the real ones: a controller with its own
// transport, and devices below it that forward theirs.
class KeyedDevice : public Core::DeviceComposite
{
public:
    explicit KeyedDevice(std::string key) : m_key(std::move(key)) {}
    // Identity is the key alone: two KeyedDevices with equal keys are the same device, and any
    // other Device type never matches.
    std::string BuildUniqueId() const override { return m_key; }
    bool IsSameDevice(const Core::Device& other) const override
    {
        const auto* keyed = dynamic_cast<const KeyedDevice*>(&other);
        return keyed && keyed->m_key == m_key;
    }
    // Clone hands back an empty pointer, and accept a default result; neither is used by these
    // tests.
    shared_ptr<Core::Device> Clone() const override { return shared_ptr<Core::Device>(); }
    Core::OperationReturn accept(Core::VisitorDevice&) override { return Core::OperationReturn(); }

private:
    std::string m_key;
};

class Controller : public KeyedDevice, public ConcreteBMICDevice
{
public:
    // The logical and physical counts given here are what every forwarding device below is
    // expected to report (64 and 256 in the fixture).
    Controller(const std::string& path, std::uint16_t logical, std::uint16_t physical)
        : KeyedDevice("AC:1"), ConcreteBMICDevice(path, logical, physical)
    {
    }
};

class BelowController : public KeyedDevice, public BMICForwardDevice
{
public:
    using KeyedDevice::KeyedDevice;
};

// Identify Physical Drive, for one drive number.
class IdentifyPhysicalDrive : public CommandsTest::ReadCommand
{
public:
    // The low byte of the drive number goes to the top byte of the 32-bit index, and the high byte
    // goes in the separate byte. For example, number 0x0103 gives 0x03000000 and 0x01, because the
    // shift drops the bits above 32.
    explicit IdentifyPhysicalDrive(std::uint16_t number)
        : ReadCommand(Bmic::IdentifyPhysicalDrive, Bmic::IdentifyPhysicalDriveSize)
    {
        setIndex(std::uint32_t{number} << 24, static_cast<std::uint8_t>(number >> 8));
    }
};

// root - controller - enclosure - cage - drive, the drive three levels
// below its controller.
class BmicForwarding : public ::testing::Test
{
protected:
    // The controller is added to the root before anything is attached below it, and each new
    // device goes under the one made just before. The result is a single chain, with the drive
    // three levels below the controller.
    BmicForwarding()
    {
        m_controller = shared_ptr<Controller>(
            new Controller(m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER"), 64, 256));
        EXPECT_TRUE(m_root->addDevice(m_controller));
        m_enclosure = attach(m_controller, "SE:1");
        m_cage = attach(m_enclosure, "DC:1");
        m_drive = attach(m_cage, "PD:3");
    }

    template <class Parent>
    static shared_ptr<BelowController> attach(const shared_ptr<Parent>& parent, const char* key)
    {
        shared_ptr<BelowController> child(new BelowController(key));
        EXPECT_TRUE(parent->addDevice(child));
        return child;
    }

    // Counts the BMIC requests that reached the simulated "raid1" controller since the machine was
    // set up, across every test step.
    std::size_t controllerCommands() const
    {
        return m_sim.machine().log().entries(RequestKind::Bmic, "raid1").size();
    }

    SysModTest::SimulatedMachine m_sim;
    shared_ptr<Core::Device> m_root = (new Schema::ModRoot())->GetSharedPtr();
    shared_ptr<Controller> m_controller;
    shared_ptr<BelowController> m_enclosure;
    shared_ptr<BelowController> m_cage;
    shared_ptr<BelowController> m_drive;
};

TEST_F(BmicForwarding, ACommandOnADeviceThreeLevelsDownReachesTheController)
{
    const Platform::Sim::Target& drive = m_sim.target("raid1.enc1.bay3");
    IdentifyPhysicalDrive command(drive.deviceIndex);
    EXPECT_TRUE(command.execute(*m_drive));
    EXPECT_EQ(controllerCommands(), 1u);
    // Byte 115 of the identify reply is expected to hold the bay of the simulated target chosen by
    // name, which shows the reply came from the right drive.
    EXPECT_EQ(command.m_reply[115], drive.bay);

    // Operations hand the device itself to execute-and-report.
    Core::OperationReturn result;
    IdentifyPhysicalDrive again(drive.deviceIndex);
    EXPECT_TRUE(executeAndReport(again, *m_drive, result));
    EXPECT_TRUE(result.isSuccess());
    EXPECT_EQ(controllerCommands(), 2u);

    // The controller's counts and remembered lengths, whoever asks.
    EXPECT_EQ(m_drive->maxLogicalDevices(), 64);
    EXPECT_EQ(m_drive->maxPhysicalDevices(), 256);
    // The length is set through the cage but stored once at the controller, so the controller, the
    // drive and the enclosure all read back 4096.
    m_cage->setReplyLength(command.request(), 4096);
    EXPECT_EQ(m_controller->replyLength(command.request()), 4096u);
    EXPECT_EQ(m_drive->replyLength(command.request()), 4096u);
    EXPECT_EQ(m_enclosure->replyLength(command.request()), 4096u);
}

TEST_F(BmicForwarding, WithoutAControllerAboveNothingIsSent)
{
    // A device of its own, and one whose parent forwards to nobody.
    shared_ptr<BelowController> detached(new BelowController("PD:9"));
    // The orphan sits under an SE:2 device attached straight to the root, so its chain forwards
    // upward but never meets a controller.
    const shared_ptr<BelowController> orphan = attach(attach(m_root, "SE:2"), "PD:4");

    // Both devices fail the same way. The command is not sent, both counts read 0, and a reply
    // length that is set is dropped, so it reads back as 0.
    for (BelowController* device : {detached.get(), orphan.get()})
    {
        IdentifyPhysicalDrive command(1);
        EXPECT_FALSE(command.execute(*device));
        EXPECT_EQ(device->maxLogicalDevices(), 0);
        EXPECT_EQ(device->maxPhysicalDevices(), 0);
        device->setReplyLength(command.request(), 4096);
        EXPECT_EQ(device->replyLength(command.request()), 0u);
    }
    EXPECT_EQ(controllerCommands(), 0u);
}

} // namespace
