/*
 * Checks the discovery rules that turn what the operating system reports about an array controller
 * into attributes. It covers how adapter locations sort, how a controller key is built, how a
 * location text and the identify reply's slot become slot attributes, how a failed status text
 * becomes a status and lockup code, and how a firmware revision is formatted for each family. The
 * parameterised suites publish into a fresh Core::AttributeSource and compare its whole attribute
 * set, flattened by attributesOf, so an extra attribute also fails a case. The firmware test finds
 * a catalogue name by family rather than hard-coding one.
 */
#include "catalogue/ControllerCatalogue.h"
#include "core/AttributeSource.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/discover/ControllerIdentification.h"
#include "operations/discover/DiscoverArrayController.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using Attributes = std::map<std::string, std::string>;

// Flattens every attribute of source into name-to-text pairs, so a whole published set can be
// compared in one EXPECT_EQ and a missing or extra attribute shows in the failure message.
Attributes attributesOf(const Core::AttributeSource& source)
{
    Attributes result;
    for (auto it = source.attributesBegin(); it != source.attributesEnd(); ++it)
    {
        result[it->first] = it->second.toString();
    }
    return result;
}

// Formats a device record whose only field set is the slot, so compareAdapterLocations sees
// nothing but the location text under test.
std::string pathAt(const std::string& location)
{
    SysModDeviceRecord::Fields fields;
    fields[SysModDeviceRecord::Slot] = location;
    return SysModDeviceRecord::format(fields);
}

TEST(CompareAdapterLocations, SortsLocationTextsWithUnknownAsSlotZero)
{
    // Each pair must sort first before second and never the reverse, so the order is strict. Slot
    // numbers compare as numbers (S:2 before S:10, where text order would put 10 first), UNKNOWN
    // sorts before S:1, C before S, and S:0 before S:00 although both name slot zero.
    const std::vector<std::pair<std::string, std::string>> ordered = {
        {"S:10", "S:2"}, {"UNKNOWN", "S:1"}, {"S:1", "S:10"}, {"S:0", "S:00"}, {"C:1", "S:1"},
    };
    for (const auto& [first, second] : ordered)
    {
        EXPECT_TRUE(Operations::compareAdapterLocations(pathAt(first), pathAt(second)))
            << first << " " << second;
        EXPECT_FALSE(Operations::compareAdapterLocations(pathAt(second), pathAt(first)))
            << first << " " << second;
    }
    // Neither of UNKNOWN and S:0 sorts before the other, so the order treats UNKNOWN as slot zero.
    EXPECT_FALSE(Operations::compareAdapterLocations(pathAt("UNKNOWN"), pathAt("S:0")));
    EXPECT_FALSE(Operations::compareAdapterLocations(pathAt("S:0"), pathAt("UNKNOWN")));
}

TEST(ControllerKey, IsStableAndTakesEveryPartUpTo255Characters)
{
    const std::string key = Operations::controllerKey("S:1", "0000030000", "PCI\\VEN_EF10\\1");
    // Blanks and a tab around the location are trimmed before the key is built, so both calls give
    // the same key.
    EXPECT_EQ(key, Operations::controllerKey(" S:1\t", "0000030000", "PCI\\VEN_EF10\\1"))
        << "location trimmed";
    // Changing any one of the three parts alone changes the key.
    EXPECT_NE(key, Operations::controllerKey("S:2", "0000030000", "PCI\\VEN_EF10\\1"));
    EXPECT_NE(key, Operations::controllerKey("S:1", "0000040000", "PCI\\VEN_EF10\\1"));
    EXPECT_NE(key, Operations::controllerKey("S:1", "0000030000", "PCI\\VEN_EF10\\2"));
    // The key is made of decimal digits only.
    EXPECT_EQ(key.find_first_not_of("0123456789"), std::string::npos);
    // A 300-character id gives the same key as that id with more text appended, so characters past
    // the limit never reach the key.
    const std::string longId(300, 'x');
    EXPECT_EQ(Operations::controllerKey("S:1", "0000030000", longId),
              Operations::controllerKey("S:1", "0000030000", longId + "tail beyond the block"));
}

struct LocationCase
{
    const char* name;
    std::string location;
    Operations::IdentifySlot identify;
    Attributes expected;
};

// Prints only the case name, so gtest failure messages name the case instead of dumping its
// fields.
std::ostream& operator<<(std::ostream& out, const LocationCase& c)
{
    return out << c.name;
}

class ControllerLocation : public ::testing::TestWithParam<LocationCase>
{
};

// Each case publishes into an empty source, so its expected map must list every attribute that
// publishControllerLocation writes for that location, and nothing else.
TEST_P(ControllerLocation, SetsTheSlotAndTheLocationParts)
{
    Core::AttributeSource device;
    Operations::publishControllerLocation(device, GetParam().location, GetParam().identify);
    EXPECT_EQ(attributesOf(device), GetParam().expected);
}

// An identify slot read as a one-byte field; for this width the cases treat 255 as meaning no
// slot.
Operations::IdentifySlot oneByte(const char* text)
{
    return Operations::IdentifySlot{text, true};
}

// An identify slot read as an extended field; for this width the cases treat 65535 as meaning no
// slot.
Operations::IdentifySlot extended(const char* text)
{
    return Operations::IdentifySlot{text, false};
}

// With S:3, a real identify slot (5) wins over the location, and the location's 3 stays when the
// reply gives 255 or there is no reply. 255 means no slot only for the one-byte width and 65535
// only for the extended width, so a one-byte 65535 is a real slot. UNKNOWN with no real identify
// slot gives ATTR_VALUE_SLOT_UNKNOWN. T, C and M locations take every part from the text and
// ignore identify slot 9, and an UNKNOWN part of C becomes -1. Other kinds, such as X:1, take the
// identify slot.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerLocation,
    ::testing::Values(
        LocationCase{"SlotWithoutIdentifySlot", "S:3", oneByte("255"), {{ATTR_NAME_SLOT, "3"}}},
        LocationCase{"IdentifySlotWinsOverS", "S:3", oneByte("5"), {{ATTR_NAME_SLOT, "5"}}},
        LocationCase{"NoIdentifyReplyKeepsTheLocationSlot",
                     "S:3",
                     Operations::IdentifySlot{},
                     {{ATTR_NAME_SLOT, "3"}}},
        LocationCase{
            "UnknownLocationTakesTheIdentifySlot", "UNKNOWN", extended("7"), {{ATTR_NAME_SLOT, "7"}}},
        LocationCase{"NoSlotAnywhereIsUnknownNot255",
                     "UNKNOWN",
                     oneByte("255"),
                     {{ATTR_NAME_SLOT, ATTR_VALUE_SLOT_UNKNOWN}}},
        LocationCase{"NoExtendedSlotIsUnknown",
                     "UNKNOWN",
                     extended("65535"),
                     {{ATTR_NAME_SLOT, ATTR_VALUE_SLOT_UNKNOWN}}},
        LocationCase{"OneByte65535IsASlot", "UNKNOWN", oneByte("65535"), {{ATTR_NAME_SLOT, "65535"}}},
        LocationCase{
            "BladeSlot", "T:4:2", oneByte("9"), {{ATTR_NAME_BLADE_SLOT, "4"}, {ATTR_NAME_SLOT, "2"}}},
        LocationCase{"CellPlatform",
                     "C:1:2:UNKNOWN:4:5:6",
                     oneByte("9"),
                     {{ATTR_NAME_CABINET, "1"},
                      {ATTR_NAME_CELL, "2"},
                      {ATTR_NAME_IO_CABINET, "-1"},
                      {ATTR_NAME_IO_BAY, "4"},
                      {ATTR_NAME_IO_CHASSIS, "5"},
                      {ATTR_NAME_SLOT, "6"}}},
        LocationCase{"Mezzanine",
                     "M:1:2:3:4:5",
                     oneByte("9"),
                     {{ATTR_NAME_ROOT_PORT, "1"},
                      {ATTR_NAME_SLOT, "2"},
                      {ATTR_NAME_CABINET, "3"},
                      {ATTR_NAME_BLADE, "4"},
                      {ATTR_NAME_MEZZ_INFO, "5"}}},
        LocationCase{"OtherKindTakesTheIdentifySlot", "X:1", oneByte("4"), {{ATTR_NAME_SLOT, "4"}}}),
    [](const ::testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

struct StatusCase
{
    const char* name;
    std::string statusText;
    std::string status;
    std::string lockupCode; // "" for none
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c)
{
    return out << c.name;
}

class FailedControllerStatus : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(FailedControllerStatus, FollowsTheOperatingSystemsStatusText)
{
    Core::AttributeSource device;
    // The status text alone decides both the published status and, for a lockup, the lockup code.
    Operations::publishFailedControllerStatus(device, GetParam().statusText);
    EXPECT_EQ(device.getAttributeString(ATTR_NAME_STATUS), GetParam().status);
    EXPECT_EQ(device.getAttributeString(ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE),
              GetParam().lockupCode);
}

// FAILED, alone or followed by a colon, means a lockup. The text after the colon is read as
// hexadecimal and published in decimal, so 0BAD (0x0BAD) gives 2989, while ZZZZ publishes no code
// but keeps the lockup status. FAILED_COMMUNICATION, despite its FAILED prefix, is a communication
// failure with no code. UNKNOWN and the empty text both give the unknown status.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedControllerStatus,
    ::testing::Values(StatusCase{"LockupWithCode", "FAILED:0BAD", ATTR_VALUE_STATUS_LOCKED_UP, "2989"},
                      StatusCase{"LockupWithoutCode", "FAILED", ATTR_VALUE_STATUS_LOCKED_UP, ""},
                      StatusCase{"LockupCodeNotHexadecimal", "FAILED:ZZZZ", ATTR_VALUE_STATUS_LOCKED_UP, ""},
                      StatusCase{"IdentifyFailed", "FAILED_COMMUNICATION",
                                 ATTR_VALUE_STATUS_COMMUNICATION_FAILED, ""},
                      StatusCase{"Offline", "OFFLINE", ATTR_VALUE_STATUS_OFFLINE, ""},
                      StatusCase{"PowerOff", "POWEROFF", ATTR_VALUE_STATUS_POWEROFF, ""},
                      StatusCase{"BadDriver", "BAD_DRIVER", ATTR_VALUE_STATUS_SYS_PQI_DRIVER_CONFLICT, ""},
                      StatusCase{"MissingNode", "MISSING_NODE", ATTR_VALUE_STATUS_MISSING_NODE, ""},
                      StatusCase{"Unknown", "UNKNOWN", ATTR_VALUE_STATUS_UNKNOWN, ""},
                      StatusCase{"Empty", "", ATTR_VALUE_STATUS_UNKNOWN, ""}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// The identify reply with the running firmware revision.
Common::copy_ptr<IDENTIFY_CONTROLLER> identifyWithFirmware(const char* revision)
{
    auto reply = Common::copy_ptr<IDENTIFY_CONTROLLER>::element();
    // Exactly four bytes are copied, so revision must hold at least four characters.
    std::memcpy(reply->sRAMFirmwareRev, revision, 4);
    return reply;
}

// Returns the first catalogue name of the given family, searching the main model list before the
// subsystem-only list, or the empty string if neither list holds one.
std::string nameOfFamily(std::string_view family)
{
    for (const auto& row : Catalogue::controllerModels())
    {
        if (row.family == family)
        {
            return std::string(row.name);
        }
    }
    for (const auto& row : Catalogue::subsystemControllerModels())
    {
        if (row.family == family)
        {
            return std::string(row.name);
        }
    }
    return "";
}

TEST(ControllerFirmwareVersion, IsAVersionNumberOnlyForTheKtaOrbelFamily)
{
    const std::string orbel = nameOfFamily(ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL);
    // The assertions stop the test when the catalogue has no such name, or when the name does not
    // map back to the family, rather than formatting with a wrong name.
    ASSERT_FALSE(orbel.empty()) << "the catalogue should hold a KTA_ORBEL controller";
    ASSERT_EQ(Operations::getControllerFirmwareFamily(orbel),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KTA_ORBEL);
    // A four-digit KTA_ORBEL revision becomes a major part with its leading zeros dropped, a dot,
    // then the last two digits: 0250 gives 2.50 and 1234 gives 12.34.
    EXPECT_EQ(Operations::formatControllerFirmwareVersion(orbel, identifyWithFirmware("0250")), "2.50");
    EXPECT_EQ(Operations::formatControllerFirmwareVersion(orbel, identifyWithFirmware("1234")), "12.34");
    // A revision that is not four digits, here one with a trailing blank, is returned as it
    // stands.
    EXPECT_EQ(Operations::formatControllerFirmwareVersion(orbel, identifyWithFirmware("250 ")), "250 ");
    // The generic name has another family, so its revision text is kept raw, 0250 included.
    EXPECT_EQ(Operations::formatControllerFirmwareVersion(ATTR_VALUE_CONTROLLER_NAME_GENERIC,
                                                          identifyWithFirmware("0250")),
              "0250");
}

} // namespace
