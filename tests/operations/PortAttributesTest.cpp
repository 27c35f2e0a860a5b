// The port attributes read from a controller's subsystem information and
// controller parameters, and the order ports are published in.
#include "operations/discover/PortAttributes.h"
#include "operations/discover/DiscoverPorts.h"

#include "common/Sort.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "platform/StorageIoRecords.h"
#include "schema/Port.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace Io = Platform::StorageIo;

using Common::shared_ptr;
using Core::Device;

// Reads an attribute as a string, or gives the marker "<absent>" when the device lacks it, so
// expectations can state that a value was not published.
std::string attribute(const Device& device, const char* name)
{
    return device.hasAttribute(name) ? device.getAttributeString(name) : "<absent>";
}

// Each port gets an empty first argument and the given number, which the order test reads back
// through GetPortNumber.
shared_ptr<Device> newPort(std::uint16_t number)
{
    return shared_ptr<Device>(new Schema::Port(std::string(), number));
}

// A controller stand-in: any device carrying the controller's flags.
shared_ptr<Device> controllerWith(bool mixedModes, bool runtimeModeChange)
{
    // Any device can carry the two flags the publisher reads, so a Port numbered 99 is used. Each
    // flag is set to its TRUE or FALSE value from the case's booleans.
    const shared_ptr<Device> controller = newPort(99);
    controller->setAttribute(Core::Attribute(ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                                             mixedModes ? "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"
                                                        : "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_FALSE"));
    controller->setAttribute(
        Core::Attribute(ATTR_NAME_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED,
                        runtimeModeChange ? "ATTR_VALUE_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED_TRUE"
                                          : "ATTR_VALUE_CONNECTOR_MODE_RUNTIME_CHANGE_SUPPORTED_FALSE"));
    return controller;
}

// One connector entry: the controller's two flags, the entry's connection number, current mode,
// mode support bitmap and connector flags, and the pending mode written into the controller
// parameters.
struct ModeCase
{
    const char* name;
    bool mixedModes;
    bool runtimeModeChange;
    std::uint8_t connection;
    std::uint8_t mode;
    std::uint8_t pending;
    std::uint8_t support;
    std::uint8_t flags;
    // Connection number, mode, pending mode, mode support, one mode, changed,
    // boot connector.
    std::vector<std::string> expected;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortModeAttributes : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(PortModeAttributes, FollowTheConnectorEntryAndThePendingMode)
{
    const ModeCase& c = GetParam();
    // Zero-initialised, so every entry field the case does not set reads 0.
    ADDITIONAL_PHYSICAL_PORT_INFO entry{};
    const std::uint8_t address[8] = {0x50, 0xDE, 0xF1, 0x00, 0xAB, 0xCD, 0x00, 0x1F};
    // The publisher shows these eight bytes as uppercase hex in array order, which is what the SAS
    // address check below expects.
    std::memcpy(entry.bSASAddress, address, sizeof(address));
    entry.bConnectionNumber = c.connection;
    entry.bConnectionMode = c.mode;
    entry.bConnModeSupport = c.support;
    entry.bConnectorFlags = c.flags;
    auto parameters = Common::copy_ptr<CONTROLLER_PARAMETERS>::element();
    // The pending mode goes at byte 207 plus the connection number modulo 16. Connection 20
    // therefore lands at byte 211 (20 % 16 = 4), and the ConnectionBeyondThePendingTable case
    // shows the publisher still reads nothing for it.
    Io::writeU8(parameters.bytes(), 207 + c.connection % 16, c.pending);

    const shared_ptr<Device> port = newPort(5);
    // The last argument, 5, is what the connection number attribute takes when the controller
    // lacks mixed mode support. Otherwise the entry's own connection number is published.
    Operations::publishPortModeAttributes(*controllerWith(c.mixedModes, c.runtimeModeChange), *port, entry,
                                          parameters, 5);
    EXPECT_EQ(attribute(*port, ATTR_NAME_SAS_ADDRESS), "50DEF100ABCD001F");
    const std::vector<std::string> found{attribute(*port, ATTR_NAME_PORT_CONNECTION_NUMBER),
                                         attribute(*port, ATTR_NAME_PORT_MODE),
                                         attribute(*port, ATTR_NAME_PENDING_PORT_MODE),
                                         attribute(*port, ATTR_NAME_PORT_MODE_SUPPORT_BITMAP),
                                         attribute(*port, ATTR_NAME_PORT_HAS_ONE_MODE),
                                         attribute(*port, ATTR_NAME_PORT_MODE_CHANGED),
                                         attribute(*port, ATTR_NAME_PORT_IS_BOOT_CONNECTOR)};
    // Mode changed follows whether the current and pending modes differ. Modes 0 and 1 give TRUE,
    // 2 and 2 give FALSE, and 7 and 200 give FALSE because both read as unknown.
    EXPECT_EQ(found, c.expected);
}

// Without mixed mode support, the first case publishes the call's port number 5 instead of the
// entry's connection 3, and nothing else. Support is published as the bitmap in decimal, so 0x03
// becomes 3 and 0x81 becomes 129. Among these cases only 0x03 yields HAS_ONE_MODE_FALSE, and only
// connector flag 0x01 marks a boot connector.
const ModeCase ModeCases[] = {
    {"WithoutMixedModesOnlyTheConnectionNumber",
     false,
     false,
     3,
     1,
     0,
     7,
     1,
     {"5", "<absent>", "<absent>", "<absent>", "<absent>", "<absent>", "<absent>"}},
    {"ModeChangesAtTheNextStart",
     true,
     false,
     2,
     0,
     1,
     0x03,
     0x01,
     {"2", ATTR_VALUE_PORT_MODE_OSTRELARRAY, ATTR_VALUE_PENDING_PORT_MODE_HBA, "3",
      ATTR_VALUE_PORT_HAS_ONE_MODE_FALSE, ATTR_VALUE_PORT_MODE_CHANGED_TRUE,
      ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_TRUE}},
    {"UnknownModesAreOneClass",
     true,
     false,
     0,
     7,
     200,
     0x81,
     0,
     {"0", ATTR_VALUE_PORT_MODE_UNKNOWN, ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN, "129",
      ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE, ATTR_VALUE_PORT_MODE_CHANGED_FALSE,
      ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE}},
    {"NoSupportedModeIsOneMode",
     true,
     false,
     1,
     2,
     2,
     0,
     0,
     {"1", ATTR_VALUE_PORT_MODE_MIXED, ATTR_VALUE_PENDING_PORT_MODE_MIXED, "0",
      ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE, ATTR_VALUE_PORT_MODE_CHANGED_FALSE,
      ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE}},
    // The pending mode is still compared when it is not published.
    {"RuntimeChangeHidesThePendingMode",
     true,
     true,
     4,
     1,
     0,
     0x02,
     0,
     {"4", ATTR_VALUE_PORT_MODE_HBA, "<absent>", "2", ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE,
      ATTR_VALUE_PORT_MODE_CHANGED_TRUE, ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE}},
    // Connection 20 lies beyond the 16 pending modes: none is read.
    {"ConnectionBeyondThePendingTable",
     true,
     false,
     20,
     1,
     0,
     0x02,
     0,
     {"20", ATTR_VALUE_PORT_MODE_HBA, "<absent>", "2", ATTR_VALUE_PORT_HAS_ONE_MODE_TRUE,
      ATTR_VALUE_PORT_MODE_CHANGED_FALSE, ATTR_VALUE_PORT_IS_BOOT_CONNECTOR_FALSE}},
};

// Each case is named after ModeCase::name.
INSTANTIATE_TEST_SUITE_P(Entries, PortModeAttributes, ::testing::ValuesIn(ModeCases),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST(PortPhyRateLimit, CodesOutsideTheTableAreDisabled)
{
    // Codes 0 and 13 both map to disabled, and codes 8 to 12 map to the five rate values in order.
    // Codes 1 to 7 are not checked.
    const std::map<std::uint8_t, std::string> expected{
        {0, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE}, {8, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_1GB},
        {9, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_3GB},     {10, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_6GB},
        {11, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_12GB},   {12, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_24GB},
        {13, ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_DISABLE}};
    for (const auto& [code, text] : expected)
    {
        EXPECT_EQ(Operations::portPhyRateLimitValue(code), text) << int(code);
    }
    // The external table's entry 1, and an index beyond the table.
    auto subsystem = Common::copy_ptr<SUBSYSTEM_PARAMETERS>::element();
    // Code 11 is written at byte 964 + 32 + 11 = 1007 of the subsystem parameters. By the map
    // above it reads as 12GB.
    Io::writeU8(subsystem.bytes(), 964 + 32 + 11, 11);
    const shared_ptr<Device> port = newPort(1);
    Operations::publishPortPhyRateLimit(*port, subsystem, false, 1);
    // Expecting 12GB, which is code 11, shows that with false and index 1 the publisher reads the
    // byte written above.
    EXPECT_EQ(attribute(*port, ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT), ATTR_VALUE_PORT_PHY_RATE_MAX_LIMIT_12GB);
    const shared_ptr<Device> beyond = newPort(9);
    Operations::publishPortPhyRateLimit(*beyond, subsystem, true, 8);
    // With true and index 8 the attribute is not set at all. It is not set to disabled, as codes
    // outside the rate table are.
    EXPECT_EQ(attribute(*beyond, ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT), "<absent>");
}

// declaredLength is written at byte 704 and state as entry 1's first 32-bit word. expected holds
// every managed cable attribute left on the port.
struct CableCase
{
    const char* name;
    std::uint32_t declaredLength;
    std::uint32_t state;
    std::map<std::string, std::string> expected;
};

void PrintTo(const CableCase& c, std::ostream* out)
{
    *out << c.name;
}

class ManagedCableAttributes : public ::testing::TestWithParam<CableCase>
{
};

// Entry 1 of the cable table; the port starts with stale cable attributes of
// an earlier read.
TEST_P(ManagedCableAttributes, ReplacesTheCableAttributes)
{
    const CableCase& c = GetParam();
    auto subsystem = Common::copy_ptr<SUBSYSTEM_PARAMETERS>::element();
    const std::span<std::uint8_t> bytes = subsystem.bytes();
    Io::writeLe32(bytes, 704, c.declaredLength);
    // Entry 1 starts at 1260 + 40 = 1300. Its fields written below end at entry + 40 = 1340, the
    // end of the 2-byte value at entry + 38.
    const std::size_t entry = 1260 + 40;
    Io::writeLe32(bytes, entry, c.state);
    // The text is written with leading spaces into the 16-byte part number, and those spaces are
    // gone from the published PN-77.
    Io::writeText(bytes, entry + 4, 16, "  PN-77");
    Io::writeText(bytes, entry + 20, 2, "C");
    // The serial bytes stop at the zero byte: SN is published and the XY after it is not.
    Io::writeBytes(bytes, entry + 22, std::vector<std::uint8_t>{'S', 'N', 0, 'X', 'Y'});
    // 500, stored little-endian, is published as the cable length in decimal.
    Io::writeLe16(bytes, entry + 38, 500);

    const shared_ptr<Device> port = newPort(2);
    // Stale values are set first. The empty expectations of the short-length cases then show that
    // the publisher removes earlier cable attributes even when it publishes none.
    for (const char* stale :
         {ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS,
          ATTR_NAME_MANAGED_CABLE_SERIALNO, ATTR_NAME_MANAGED_CABLE_NON_ZK_CABLE_CONNECTED})
    {
        port->setAttribute(Core::Attribute(stale, "stale"));
    }
    Operations::publishManagedCableAttributes(*port, subsystem, 1);
    std::map<std::string, std::string> found;
    for (auto it = port->attributesBegin(); it != port->attributesEnd(); ++it)
    {
        // rfind at position 0 tests for a prefix, so only attributes named with the managed cable
        // prefix are collected.
        if (it->first.rfind("ATTR_NAME_MANAGED_CABLE_", 0) == 0)
        {
            found[it->first] = it->second.toString();
        }
    }
    EXPECT_EQ(found, c.expected);
}

// The first two cases publish nothing; 1260 + 79 = 1339 stops one byte before entry 1's end at
// 1340. With length 2048, state 0x3000C gives only CONNECTED_FALSE. State 0x30009 adds the fault
// and firmware flags, and 0x05 adds the other-maker flag instead; both also publish the text and
// length fields.
const CableCase CableCases[] = {
    {"DeclaredLengthShortOfTheTable", 1260, 0x30009, {}},
    {"DeclaredLengthShortOfTheEntry", 1260 + 79, 0x30009, {}},
    {"NotConnected",
     2048,
     0x3000C,
     {{ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_VALUE_MANAGED_CABLE_CONNECTED_FALSE}}},
    {"ConnectedWithFaults",
     2048,
     0x30009,
     {{ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE},
      {ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS, ATTR_VALUE_MANAGED_CABLE_HAS_LINK_FAULTS_TRUE},
      {ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR, ATTR_VALUE_MANAGED_CABLE_FW_COMMUNICATION_ERROR_TRUE},
      {ATTR_NAME_MANAGED_CABLE_FW_DISABLED, ATTR_VALUE_MANAGED_CABLE_FW_DISABLED_TRUE},
      {ATTR_NAME_MANAGED_CABLE_LENGTH, "500"},
      {ATTR_NAME_MANAGED_CABLE_SERIALNO, "SN"},
      {ATTR_NAME_MANAGED_CABLE_REVISION, "C"},
      {ATTR_NAME_MANAGED_CABLE_PARTNO, "PN-77"}}},
    {"CableOfAnotherMaker",
     2048,
     0x05,
     {{ATTR_NAME_MANAGED_CABLE_CONNECTED, ATTR_VALUE_MANAGED_CABLE_CONNECTED_TRUE},
      {ATTR_NAME_MANAGED_CABLE_NON_ZK_CABLE_CONNECTED, ATTR_VALUE_MANAGED_CABLE_NON_ZK_CABLE_CONNECTED_TRUE},
      {ATTR_NAME_MANAGED_CABLE_LENGTH, "500"},
      {ATTR_NAME_MANAGED_CABLE_SERIALNO, "SN"},
      {ATTR_NAME_MANAGED_CABLE_REVISION, "C"},
      {ATTR_NAME_MANAGED_CABLE_PARTNO, "PN-77"}}},
};

// Each case is named after CableCase::name.
INSTANTIATE_TEST_SUITE_P(States, ManagedCableAttributes, ::testing::ValuesIn(CableCases),
                         [](const ::testing::TestParamInfo<CableCase>& info) { return info.param.name; });

// Names sort byte by byte, the shorter first on a tie; ports of equal names
// come out later-created first.
TEST(PortOrder, ByNameBytewiseWithEqualNamesExchanged)
{
    std::vector<shared_ptr<Device>> ports;
    // Port numbers record creation order: 2I is #0, 10I #1, CN #2, C #3 and the second 2I #4.
    for (const char* name : {"2I", "10I", "CN", "C", "2I"})
    {
        ports.push_back(newPort(static_cast<std::uint16_t>(ports.size())));
        ports.back()->setAttribute(Core::Attribute(ATTR_NAME_PORT_NAME, name));
    }
    // 10I comes before 2I because '1' sorts before '2'. C comes before CN, and the later 2I (#4)
    // comes before #0.
    Common::sort(ports.begin(), ports.end(), Operations::comparePortNames);
    std::vector<std::string> order;
    for (const auto& port : ports)
    {
        // Each entry is written as name#number, so ports with equal names can still be told apart.
        order.push_back(attribute(*port, ATTR_NAME_PORT_NAME) + "#" +
                        std::to_string(dynamic_cast<const Schema::Port&>(*port).GetPortNumber()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"10I#1", "2I#4", "2I#0", "C#3", "CN#2"}));
}

} // namespace
