// Topology entries of external controllers that cannot make a machine.
#include "platform/sim/Topology.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

using Platform::Sim::Topology;
using Platform::Sim::TopologyError;

// Holds one malformed entry, the text its TopologyError must contain, and the adapter kind it sits
// under. Only the host bus adapter case changes the raidController default.
struct BadEntryCase
{
    const char* name;
    const char* entry; // one element of "externalControllers"
    const char* reason;
    const char* adapterKind = "raidController";
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const BadEntryCase& c)
{
    return out << c.name;
}

class SimExternalControllerEntry : public ::testing::TestWithParam<BadEntryCase>
{
};

TEST_P(SimExternalControllerEntry, IsRefusedWithItsReason)
{
    const BadEntryCase& c = GetParam();
    // Wraps the entry in a document with one adapter. For NotAnObject the document is {"adapters":
    // [{"id": "a", "kind": "raidController", "externalControllers": [3]}]}.
    const std::string document = std::string(R"({"adapters": [{"id": "a", "kind": ")") + c.adapterKind +
                                 R"(", "externalControllers": [)" + c.entry + "]}]}";
    try
    {
        Topology::fromJson(document);
        // Reached only if fromJson returns, which fails the case; a thrown TopologyError skips
        // this line.
        ADD_FAILURE() << "accepted: " << document;
    }
    catch (const TopologyError& e)
    {
        // The reason is matched as a substring, so it may be just a fragment of the full message.
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
}

// remoteBox 64 is outside its range, while remoteBox 0 collides with the local controller. The
// last argument names each instance after its case, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, SimExternalControllerEntry,
    ::testing::Values(
        BadEntryCase{"BehindAHostBusAdapter", "{}", "only array controllers", "csmiHba"},
        BadEntryCase{"NotAnObject", "3", "must be an object"},
        BadEntryCase{"UnknownPath", R"({"paths": ["7E"]})", "no adapter port"},
        BadEntryCase{"PortTooLong", R"({"port": "1EX"})", "at most 2 characters"},
        BadEntryCase{"BoxBeyondTheAddressField", R"({"remoteBox": 64})", "\"remoteBox\" is out of range"},
        BadEntryCase{"TbmAddressNotDotted", R"({"tbmAddress": "10.0.0"})", "\"tbmAddress\" must be"},
        BadEntryCase{"TbmAddressPartTooLarge", R"({"tbmAddress": "10.0.0.256"})", "\"tbmAddress\" must be"},
        BadEntryCase{"EnclosureAddressShort", R"({"enclosureAddresses": ["50DEF100"]})",
                     "16 hexadecimal digits"},
        BadEntryCase{"VolumeIdentifierShort", R"({"volumes": [{"identifier": "600EF1"}]})", "32 hexadecimal"},
        BadEntryCase{"VolumeNumberTwice", R"({"volumes": [{"number": 2}, {"number": 2}]})", "used twice"},
        BadEntryCase{"AtTheLocalControllersAddress", R"({"remoteBox": 0})", "local controller"}),
    [](const ::testing::TestParamInfo<BadEntryCase>& info) { return std::string(info.param.name); });

} // namespace
