/*
 * Checks the replies of the simulated RAID controller by sending controller commands through
 * ConcreteBMICDevice and decoding each reply into the layout structures. The fixture's read helper
 * opens the controller path of adapter raid1, runs a ReadCommand with an opcode, a reply size and
 * an index, and decodes m_reply into the requested structure. The expected values are taken from
 * the SimulatedMachine's own model of adapters, enclosures and targets. Each test therefore
 * compares the decoded reply with the machine the simulator was built from, rather than with fixed
 * constants.
 */
#include "ReadCommand.h"

#include "commands/ControllerIdentityLayouts.h"
#include "commands/FeaturePageMaintenanceLayouts.h"
#include "commands/LayoutTypes.h"
#include "commands/PhysicalDriveLayouts.h"
#include "commands/SubsystemBusEnclosureLayouts.h"
#include "platform/sim/BmicHandlers.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

using CommandsTest::ReadCommand;
namespace Bmic = Platform::Sim::Bmic;

// Copies a fixed-width character field and cuts it at its first NUL; with no NUL, find returns
// npos and the whole field is kept. For example, "AB\0\0" of size 4 gives "AB".
std::string text(const char* field, std::size_t size)
{
    std::string value(field, size);
    return value.substr(0, value.find('\0'));
}

// Reads bit n of a bitmap stored low bit first within each byte; n = 10 reads byte 1, bit 2.
bool bit(const std::uint8_t* map, std::size_t n)
{
    return (map[n / 8] >> (n % 8)) & 1;
}

// The simulated controller's replies, read through the layouts the
// operations decode them with: every field lands where the layout has it.
class SimulatedControllerReplies : public ::testing::Test
{
protected:
    // A new controller object is opened on every call. The 32 and 128 passed to it come back as
    // the maximum logical and physical device counts in IDENTIFY_CONTROLLER. EXPECT_TRUE rather
    // than ASSERT_TRUE lets the decode run even when execute fails, so field checks still report.
    template <typename Structure>
    Structure read(std::uint8_t opcode, std::size_t size, std::uint32_t index = 0, std::uint8_t extension = 0)
    {
        Interface::SysMod::ConcreteBMICDevice controller(
            m_sim.path("raid1", "0", "CISS:0000000000000000", "ARRAY_CONTROLLER"), 32, 128);
        ReadCommand command(opcode, size);
        command.setIndex(index, extension);
        EXPECT_TRUE(command.execute(controller));
        return Layout::decode<Structure>(command.m_reply);
    }

    // The device index of a target, used as a bit position in the drive and bus maps and as an
    // expected SEP device number.
    std::uint16_t number(const char* id) const { return m_sim.target(id).deviceIndex; }

    SysModTest::SimulatedMachine m_sim;
};

TEST_F(SimulatedControllerReplies, IdentifyController)
{
    const auto reply = read<IDENTIFY_CONTROLLER>(Bmic::IdentifyController, sizeof(IDENTIFY_CONTROLLER));
    EXPECT_EQ(reply.bConfiguredLogicalDrives, 1);
    EXPECT_EQ(reply.wMaximumLogicalDevicesSupported.value(), 32);
    EXPECT_EQ(reply.wMaximumPhysicalDevicesSupported.value(), 128);
    EXPECT_EQ(reply.bEnclosureCount, 2);
    EXPECT_EQ(reply.dwTotalStructureLength.value(), sizeof(IDENTIFY_CONTROLLER));
    EXPECT_GT(reply.dwFixedStructureLength.value(), 453u); // the extended slot is filled
    EXPECT_EQ(text(reply.sProductID, 16), m_sim.adapter("raid1").product);
    EXPECT_TRUE(reply.dwYetMoreControllerFlags.value() & (1u << 20));
    EXPECT_TRUE(reply.dwEvenMoreControllerFlags.value() & (1u << 31));
    // The drive in bay 4 of the first enclosure must have its device-index bit set in the large
    // present map.
    EXPECT_TRUE(bit(reply.pbBigDrivePresentMap, number("raid1.enc1.bay4")));
    // The 32-bit map can only hold indexes 0 to 31, so it is expected to be non-zero exactly when
    // bay 1's index falls in that range.
    EXPECT_EQ(reply.dwDrivePresentMap.value() != 0, number("raid1.enc1.bay1") < 32);
}

TEST_F(SimulatedControllerReplies, SenseBusParameters)
{
    // The enclosure's box number is passed as the command index, selecting which box the bus
    // parameters describe.
    const auto& enclosure = *m_sim.machine().enclosure("raid1.enc1");
    const auto reply =
        read<SENSE_BUS_PARAMETERS>(Bmic::SenseBusParameters, sizeof(SENSE_BUS_PARAMETERS), enclosure.box);
    EXPECT_EQ(reply.bInquiryValid, 1);
    // Only as many characters as the product name has are compared, so whatever pads the rest of
    // the 16-byte field does not matter.
    EXPECT_EQ(text(reply.boxInquiryData.sProductID, 16).substr(0, enclosure.product.size()),
              enclosure.product);
    EXPECT_EQ(reply.bPhysicalBox, enclosure.box);
    EXPECT_EQ(reply.bBayCount, enclosure.bays);
    EXPECT_EQ(text(reply.sPhysicalPort, 2), enclosure.locationPort);
    EXPECT_EQ(reply.bSEPCount, 2);
    // The second SEP slot must name the second module's SEP by its device index.
    EXPECT_EQ(reply.wSEPDeviceNumbers[1].value(), number("raid1.enc1.sepB"));
    EXPECT_EQ(reply.bExpanderCount, 2);
    EXPECT_TRUE(bit(reply.pbBigBusMap, number("raid1.enc1.bay2")));
    EXPECT_EQ(reply.bRedundantPathPresentMap, 0x03);
    EXPECT_EQ(reply.dwTotalStructureLength.value(), sizeof(SENSE_BUS_PARAMETERS));
}

TEST_F(SimulatedControllerReplies, IdentifyPhysicalDrive)
{
    const auto& drive = m_sim.target("raid1.enc2.bay1");
    // The drive's device index goes in the top byte of the index; index 5, for instance, becomes
    // 0x05000000.
    const auto reply = read<PHYSICAL_DRIVE_STATUS>(Bmic::IdentifyPhysicalDrive, sizeof(PHYSICAL_DRIVE_STATUS),
                                                   std::uint32_t{drive.deviceIndex} << 24);
    // The model is read starting 8 bytes into sDriveModel.
    EXPECT_EQ(text(reply.sDriveModel + 8, 16).substr(0, drive.product.size()), drive.product);
    EXPECT_EQ(text(reply.sDriveFirmwareRevision, 8), m_sim.machine().revision(drive));
    EXPECT_EQ(reply.bPhysicalBay, drive.bay);
    EXPECT_EQ(reply.bPhysicalBox, drive.box);
    EXPECT_EQ(reply.qwBIGTotalBlockCount.value(), drive.blockCount);
    EXPECT_EQ(reply.wLogicalBlockSize.value(), drive.blockSize);
    EXPECT_EQ(reply.wPHYCount.value(), 2);
    // The first multipath port holds two characters, compared with the port of the drive's first
    // path.
    EXPECT_EQ(text(reinterpret_cast<const char*>(reply.bMultiPathPort), 2), drive.paths[0].port);
}

TEST_F(SimulatedControllerReplies, SubsystemInformationAndFeaturePages)
{
    const auto subsystem =
        read<SUBSYSTEM_PARAMETERS>(Bmic::SenseSubsystemInformation, sizeof(SUBSYSTEM_PARAMETERS));
    EXPECT_EQ(subsystem.bExternalPortCount, 2);
    EXPECT_EQ(subsystem.bInternalPortCount, 0);
    // Only external ports are expected, and the second one's two-character port name must be "2E".
    EXPECT_EQ(text(subsystem.externalPortInfo[1].sPhysicalPort, 2), "2E");
    EXPECT_NE(subsystem.externalPortInfo[0].qwControllerPhyMap.value(), 0u);
    EXPECT_EQ(subsystem.dwTotalStructureLength.value(), sizeof(SUBSYSTEM_PARAMETERS));

    // Only the feature header is checked: the requested page echoes back and the total length is
    // at least 4.
    const auto features = read<SENSE_FEATURE>(Bmic::SenseFeaturePages, sizeof(SENSE_FEATURE), 0xFFFF0000);
    EXPECT_EQ(features.StartingHeader.bRequestedPage, 0xFF);
    EXPECT_GE(features.StartingHeader.wTotalLength.value(), 4);
}

} // namespace
