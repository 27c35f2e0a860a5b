// Every SAS address and world wide id the simulated machine makes up is
// NAA 3 (locally assigned) or NAA 5 with the machine's own company id, one
// the IEEE registry does not assign: none carries a real company's id.

#include "platform/sim/Address.h"
#include "platform/sim/ExternalControllers.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Topology.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace Platform::Sim;

struct Identifier
{
    std::string where;
    Address8 address;
};

// Every identifier of the machine that is set (a zero one is none).
std::vector<Identifier> identifiersOf(const Machine& machine)
{
    std::vector<Identifier> found;
    const auto note = [&found](const std::string& where, const Address8& address)
    {
        if (!isZero(address))
        {
            found.push_back({where, address});
        }
    };
    for (const auto& adapter : machine.adapters())
    {
        note(adapter->id + " SAS address", adapter->sasAddress);
        note(adapter->id + " WWID", adapter->wwid);
        for (const AdapterPort& port : adapter->ports)
        {
            if (port.connector.sasAddress)
            {
                note(adapter->id + " port " + port.name, *port.connector.sasAddress);
            }
        }
    }
    for (const auto& target : machine.targets())
    {
        note(target->id + " WWID", target->wwid);
        for (const TargetPath& path : target->paths)
        {
            note(target->id + " path", path.sasAddress);
        }
        if (const auto* external = dynamic_cast<const ExternalController*>(target.get()))
        {
            for (const Address8& address : external->enclosureAddresses)
            {
                note(target->id + " enclosure address", address);
            }
        }
    }
    for (const Enclosure& enclosure : machine.enclosures())
    {
        note(enclosure.id + " WWID", enclosure.wwid);
    }
    return found;
}

TEST(MadeUpIdentifiers, TheFormsAreTheTwoOfTheMachine)
{
    EXPECT_EQ(addressToHex(locallyAssignedAddress(0x123456789ABCDEF1ULL)), "323456789ABCDEF1");
    EXPECT_EQ(addressToHex(companyAddress(0xF123456789ULL)), "50DEF10123456789");
    EXPECT_TRUE(isMadeUpAddress(*addressFromHex("3000000000000001")));
    EXPECT_TRUE(isMadeUpAddress(*addressFromHex("50DEF10000000001")));
    EXPECT_TRUE(isMadeUpAddress(*addressFromHex("60DEF10000000001")));
    for (const char* other : {"502EF20000000004", "50AEF20012345678", "600EF10000000001", "70DEF10000000001",
                              "50DEF11000000001", "0000000000000001"})
    {
        EXPECT_FALSE(isMadeUpAddress(*addressFromHex(other))) << other;
    }
}

struct MachineCase
{
    const char* name;
    std::shared_ptr<Machine> (*build)();
};

void PrintTo(const MachineCase& machineCase, std::ostream* out)
{
    *out << machineCase.name;
}

class MachineIdentifiers : public ::testing::TestWithParam<MachineCase>
{
};

TEST_P(MachineIdentifiers, CarryNoRealCompanysId)
{
    const std::shared_ptr<Machine> machine = GetParam().build();
    const std::vector<Identifier> identifiers = identifiersOf(*machine);
    ASSERT_GT(identifiers.size(), 10u);
    for (const Identifier& identifier : identifiers)
    {
        EXPECT_TRUE(isMadeUpAddress(identifier.address))
            << identifier.where << ": " << addressToHex(identifier.address);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Topologies, MachineIdentifiers,
    ::testing::Values(MachineCase{"BuiltIn", [] { return Topology::builtIn(); }},
                      MachineCase{"GeneratedDualDomain",
                                  [] {
                                      return Topology::generated(MachineShape{2, 3, 2, 8});
                                  }},
                      MachineCase{"GeneratedSingleDomain",
                                  [] {
                                      return Topology::generated(MachineShape{1, 2, 1, 4});
                                  }}),
    [](const ::testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

} // namespace
