/*
 * Checks the simulated machine's SMP handling: REPORT GENERAL, DISCOVER of single phys, refusal of
 * bad phy numbers and short frames, and SMP carried inside a controller pass-through. Each request
 * is built with the shared pass-through helpers, sent through an OpenNode on an adapter's node,
 * and read back by fixed offsets into the returned buffer. Every test starts from a fresh built-in
 * topology, and OpenNode's destructor fails the test if any machine handler threw.
 */
#include "SimTestSupport.h"

#include "platform/sim/Driver.h"
#include "platform/sim/SmpHandlers.h"

#include <gtest/gtest.h>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace F = Io::Csmi::SmpPassThrough;
namespace Ciss = Io::CissPassThrough;

// What DISCOVER says of one phy.
struct PhyView
{
    std::uint8_t functionResult = 0xFF;
    std::uint8_t deviceType = 0;
    std::uint8_t initiator = 0;
    std::uint8_t target = 0;
    std::uint64_t ownAddress = 0;
    std::uint64_t attached = 0;
    bool virtualPhy = false;
};

// The buffer must start where a CSMI SMP pass-through starts, since every field is read at its F::
// offset; the wrapped call passes the controller buffer's data area for that reason.
PhyView viewOf(std::span<const std::uint8_t> buffer)
{
    PhyView view;
    view.functionResult = Io::readU8(buffer, F::FunctionResult);
    const std::size_t r = F::Response;
    // Only bits 4 to 6 are kept, so other bits sharing that byte cannot spoil comparisons with
    // Smp::EndDevice or Smp::EdgeExpander.
    view.deviceType = Io::readU8(buffer, r + Smp::DiscoverAttachedDeviceType) & 0x70;
    view.initiator = Io::readU8(buffer, r + Smp::DiscoverInitiatorProtocols);
    view.target = Io::readU8(buffer, r + Smp::DiscoverTargetProtocols);
    view.ownAddress = Io::readBe64(buffer, r + Smp::DiscoverSasAddress);
    view.attached = Io::readBe64(buffer, r + Smp::DiscoverAttachedSasAddress);
    // The flag is the top bit alone; the rest of that byte is ignored.
    view.virtualPhy = (Io::readU8(buffer, r + Smp::DiscoverVirtualPhy) & 0x80) != 0;
    return view;
}

Bytes discoverRequest(std::uint8_t phy)
{
    // Twelve bytes, all zero but the phy number; the four-byte request at the end of the DISCOVER
    // test is refused for its length.
    Bytes request(12, 0);
    request[Smp::DiscoverRequestPhy] = phy;
    return request;
}

class SimSmp : public ::testing::Test
{
protected:
    // Returns the address as a number so it compares directly with the big-endian 64-bit fields of
    // a DISCOVER reply; `path` picks the port of a dual-ported drive, and at() throws if it is
    // missing.
    std::uint64_t sasOf(const char* id, std::size_t path = 0)
    {
        return addressToNumber(m_machine->target(id)->paths.at(path).sasAddress);
    }

    // DISCOVER of one phy of an expander behind the host bus adapter.
    PhyView discover(const char* expander, std::uint8_t phy)
    {
        // A node is opened and closed per call, so handler failures are checked after each
        // DISCOVER.
        OpenNode node(*m_machine, m_machine->adapter("hba1")->nodePath);
        Bytes request = smpPassThrough(m_machine->target(expander)->paths[0].sasAddress, Smp::Discover,
                                       discoverRequest(phy));
        EXPECT_TRUE(node.miniport(request).success);
        EXPECT_EQ(returnCode(request), 0u);
        return viewOf(request);
    }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
};

TEST_F(SimSmp, ReportGeneralCountsTheVirtualPhyAndNamesTheEnclosure)
{
    const Target& expander = *m_machine->target("hba1.enc1.expanderA");
    OpenNode node(*m_machine, m_machine->adapter("hba1")->nodePath);
    Bytes request = smpPassThrough(expander.paths[0].sasAddress, Smp::ReportGeneral, Bytes(4, 0));
    ASSERT_TRUE(node.miniport(request).success);
    EXPECT_EQ(Io::readU8(request, F::FunctionResult), Smp::Accepted);
    // One more than phyCount: the extra phy is the virtual one, which DISCOVER shows at phy 36.
    EXPECT_EQ(Io::readU8(request, F::Response + Smp::GeneralNumberOfPhys), expander.phyCount + 1);
    EXPECT_EQ(Io::readBe64(request, F::Response + Smp::GeneralEnclosureIdentifier),
              addressToNumber(m_machine->enclosure("hba1.enc1")->wwid));
}

TEST_F(SimSmp, DiscoverShowsWhatEachPhyIsCabledTo)
{
    const std::uint64_t expander = sasOf("hba1.enc1.expanderA");
    const std::uint64_t adapter = addressToNumber(m_machine->adapter("hba1")->sasAddress);
    struct Case
    {
        std::uint8_t phy;
        std::uint8_t deviceType;
        std::uint8_t initiator;
        std::uint8_t target;
        std::uint64_t attached;
        bool virtualPhy;
    };
    // Zero in every field means nothing attached; phys 28 to 31 all reach the adapter, and only
    // phy 36 is virtual.
    const Case cases[] = {
        {0, Smp::EndDevice, 0, Smp::TargetSsp, sasOf("hba1.enc1.bay1"), false}, // bay 1
        {1, Smp::EndDevice, 0, Smp::TargetSsp, sasOf("hba1.enc1.bay2"), false}, // bay 2
        {2, 0, 0, 0, 0, false},                                                 // empty bay
        {28, Smp::EndDevice, Smp::InitiatorAll, 0, adapter, false},             // link to the adapter
        {31, Smp::EndDevice, Smp::InitiatorAll, 0, adapter, false},             // its fourth phy
        {32, 0, 0, 0, 0, false},                                                // nothing downstream
        {36, Smp::EndDevice, 0, Smp::TargetSsp, sasOf("hba1.enc1.sepA"), true}, // own SEP
    };
    for (const Case& c : cases)
    {
        PhyView view = discover("hba1.enc1.expanderA", c.phy);
        EXPECT_EQ(view.functionResult, Smp::Accepted) << int(c.phy);
        EXPECT_EQ(view.ownAddress, expander) << int(c.phy);
        EXPECT_EQ(view.deviceType, c.deviceType) << int(c.phy);
        EXPECT_EQ(view.initiator, c.initiator) << int(c.phy);
        EXPECT_EQ(view.target, c.target) << int(c.phy);
        EXPECT_EQ(view.attached, c.attached) << int(c.phy);
        EXPECT_EQ(view.virtualPhy, c.virtualPhy) << int(c.phy);
    }

    // Phy 37 is past the last phy, virtual one included, so no view is read.
    EXPECT_EQ(discover("hba1.enc1.expanderA", 37).functionResult, Smp::PhyDoesNotExist);

    OpenNode node(*m_machine, m_machine->adapter("hba1")->nodePath);
    Bytes shortRequest = smpPassThrough(m_machine->target("hba1.enc1.expanderA")->paths[0].sasAddress,
                                        Smp::Discover, Bytes(4, 0));
    ASSERT_TRUE(node.miniport(shortRequest).success);
    EXPECT_EQ(Io::readU8(shortRequest, F::FunctionResult), Smp::InvalidRequestFrameLength);
}

TEST_F(SimSmp, ChainedExpandersSeeEachOtherCarriedInAControllerCommand)
{
    // Behind the RAID controller, SMP travels inside controller command
    // 0x68; the expanders of a chain see each other over four-phy links.
    Adapter& raid = *m_machine->adapter("raid1");
    OpenNode node(*m_machine, raid.nodePath);
    auto wrappedDiscover = [&](const char* expander, std::uint8_t phy)
    {
        Bytes smp = smpPassThrough(m_machine->target(expander)->paths[0].sasAddress, Smp::Discover,
                                   discoverRequest(phy), true);
        // The wrapped SMP buffer is the data of a BMIC write, opcode 0x68, whose length field must
        // match the buffer size.
        Bytes request =
            cissPassThrough(Address8{}, bmicCdb(true, 0x68, 23, static_cast<std::uint16_t>(smp.size())),
                            Ciss::DirectionOut, smp.size(), smp);
        EXPECT_TRUE(node.miniport(request).success);
        EXPECT_EQ(Io::readU8(request, Ciss::ScsiStatus), 0);
        // The SMP reply comes back in the controller buffer's data area, so it is viewed from
        // Ciss::Data onward.
        return viewOf(std::span<const std::uint8_t>(request).subspan(Ciss::Data));
    };
    // Phys 32 and 35 are the first and last of the four-phy link down to enc2.
    for (std::uint8_t phy : {32, 35})
    {
        PhyView down = wrappedDiscover("raid1.enc1.expanderA", phy);
        EXPECT_EQ(down.deviceType, Smp::EdgeExpander);
        EXPECT_EQ(down.target, Smp::TargetSmp);
        EXPECT_EQ(down.attached, sasOf("raid1.enc2.expanderA"));
    }
    PhyView up = wrappedDiscover("raid1.enc2.expanderA", 28);
    EXPECT_EQ(up.deviceType, Smp::EdgeExpander);
    EXPECT_EQ(up.attached, sasOf("raid1.enc1.expanderA"));

    // Module B of the same enclosure sees its own port of a dual-ported drive.
    PhyView bay = wrappedDiscover("raid1.enc1.expanderB", 0);
    // Path 1 is the drive's second port, the one that module B reaches.
    EXPECT_EQ(bay.attached, sasOf("raid1.enc1.bay1", 1));
    // Only the two DISCOVERs of phys 32 and 35 went to expanderA, so the log holds exactly two SMP
    // entries for it.
    EXPECT_EQ(m_machine->log().entries(RequestKind::Smp, "raid1.enc1.expanderA").size(), 2u);
}

} // namespace
