/*
 * Checks how a controller is named from its PCI identity and what follows from that name.
 * lookupControllerName tries the static identity table with the subsystem and device texts, then
 * the catalogue's subsystem-only keys, and falls back to the generic name only when that
 * capability word is enabled. The cases are derived from the catalogue itself (its first row and
 * its first exact row), so they follow the catalogue rather than fixed ids. Later tests check the
 * logging of subsystem-only finds, the firmware family and OEM id of each name, and which family
 * and adapter type need another driver.
 */
#include "RootSettings.h"

#include "catalogue/ControllerCatalogue.h"
#include "common/NumberConversion.h"
#include "core/MemoryStream.h"
#include "core/vocabulary/AttributeValues.h"
#include "operations/discover/ControllerIdentification.h"
#include "operations/discover/StaticControllerTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>

namespace
{

using namespace Operations;
using Interface::SysMod::Discovery::EnStorageAdapterType;
using OperationsTest::RootSettingsTest;

// Puts vendor in the high 16 bits and device in the low 16, then converts the result to text;
// vendor 0x1000 with device 0x0001 gives 0x10000001 before conversion.
std::string deviceText(std::uint16_t vendor, std::uint16_t device)
{
    return Common::uintToString(static_cast<unsigned>(vendor) << 16 | device);
}

// Same packing for the subsystem vendor and subsystem id, in the form that the subsystem argument
// of lookupControllerName takes.
std::string subsystemText(std::uint16_t vendor, std::uint16_t id)
{
    return Common::uintToString(static_cast<unsigned>(vendor) << 16 | id);
}

const Catalogue::ControllerModel& anySubsystemRow()
{
    // Takes the first catalogue row; the cases built from it expect that row to accept any
    // subsystem id.
    return Catalogue::controllerModels().front();
}

// A row naming one subsystem id only.
const Catalogue::ControllerModel& exactRow()
{
    for (const auto& row : Catalogue::controllerModels())
    {
        if (!row.anySubsystem)
        {
            return row;
        }
    }
    // Thrown only if every catalogue row takes any subsystem; it happens while the parameter list
    // is being built.
    throw std::logic_error("the catalogue has no exact identity row");
}

// The subsystem key that the catalogue lists for a name found nowhere in the
// identity table, and that name (the later row's for a key listed twice).
std::map<std::string, std::string> subsystemOnlyNames()
{
    std::map<std::string, std::string> names;
    for (const auto& row : Catalogue::subsystemControllerModels())
    {
        names[std::string(row.subsystemKey)] = std::string(row.name);
    }
    return names;
}

// The last row is a terminator with vendor 0, spare 0 and no name. Every other row has a nonzero
// vendor and spare 7, and only row 0 takes any subsystem.
TEST(StaticControllerTable, EndsInTheZeroRowAndOnlyItsFirstRowTakesAnySubsystem)
{
    const auto table = staticControllerTable();
    ASSERT_GE(table.size(), 2u);
    EXPECT_EQ(table.back().m_vendorId, 0);
    EXPECT_EQ(table.back().m_spare, 0);
    EXPECT_TRUE(table.back().m_controllerName.empty());
    EXPECT_EQ(table.front().m_anySubsystem, 1);
    // The bound i + 1 < size skips the terminator, which the checks above already cover.
    for (std::size_t i = 0; i + 1 < table.size(); ++i)
    {
        EXPECT_NE(table[i].m_vendorId, 0) << i;
        EXPECT_EQ(table[i].m_spare, 7) << i;
        EXPECT_EQ(table[i].m_anySubsystem, i == 0 ? 1 : 0) << i;
    }
}

struct NameCase
{
    const char* name;
    std::string subsystem;
    std::string device;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const NameCase& c)
{
    return out << c.name;
}

class LookupControllerName : public RootSettingsTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(LookupControllerName, NamesByTableThenSubsystemKey)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(lookupControllerName(c.subsystem, c.device), c.expected);
}

std::vector<NameCase> nameCases()
{
    const auto& any = anySubsystemRow();
    const auto& exact = exactRow();
    const std::string anyDevice = deviceText(any.vendorId, any.deviceId);
    const std::string exactDevice = deviceText(exact.vendorId, exact.deviceId);
    const std::string exactSubsystem = subsystemText(exact.subsystemVendorId, exact.subsystemId);
    // Structured bindings take the smallest key in text order, since std::map is ordered.
    const auto [key, keyName] = *subsystemOnlyNames().begin();
    // The any-subsystem row accepts subsystem id 0x1234, but only with its own subsystem vendor,
    // and the exact row wants its own subsystem id. A blank, a plus sign and leading zeros in the
    // numeric texts still match. A subsystem key matches only as exact text, so a leading 0 loses
    // the match, and for a key match any device text will do.
    return {
        {"AnySubsystemRowTakesEverySubsystemId", subsystemText(any.subsystemVendorId, 0x1234), anyDevice,
         std::string(any.name)},
        {"AnySubsystemRowWantsItsSubsystemVendor",
         subsystemText(static_cast<std::uint16_t>(any.subsystemVendorId + 1), 0x1234), anyDevice, ""},
        {"ExactRow", exactSubsystem, exactDevice, std::string(exact.name)},
        {"ExactRowWantsItsSubsystemId",
         subsystemText(exact.subsystemVendorId, static_cast<std::uint16_t>(exact.subsystemId + 1)),
         exactDevice, ""},
        {"LeadingZerosBlanksAndPlusAreParsed", " +00" + exactSubsystem, "0" + exactDevice,
         std::string(exact.name)},
        {"AnEmptySubsystemTextMatchesNoTableRow", "", exactDevice, ""},
        {"SubsystemKeyWithAnyDeviceText", key, "12345", keyName},
        {"SubsystemKeysAreComparedAsText", "0" + key, "12345", ""},
        {"UnknownIdentity", "1", "2", ""},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupControllerName, ::testing::ValuesIn(nameCases()),
                         [](const ::testing::TestParamInfo<NameCase>& info)
                         { return std::string(info.param.name); });

// For every key listed more than once, the lookup must give the later row's name, which
// subsystemOnlyNames keeps. The test also requires the catalogue to hold such a key, or it would
// prove nothing.
TEST_F(RootSettingsTest, ASubsystemKeyListedTwiceTakesItsLaterName)
{
    std::map<std::string, int> counts;
    for (const auto& row : Catalogue::subsystemControllerModels())
    {
        ++counts[std::string(row.subsystemKey)];
    }
    const auto names = subsystemOnlyNames();
    bool seen = false;
    for (const auto& [key, count] : counts)
    {
        if (count > 1)
        {
            seen = true;
            EXPECT_EQ(lookupControllerName(key, ""), names.at(key)) << key;
        }
    }
    EXPECT_TRUE(seen) << "the catalogue should list one subsystem key twice";
}

TEST_F(RootSettingsTest, AControllerFoundOnlyBySubsystemKeyIsLoggedAtEveryLookup)
{
    const auto [key, name] = *subsystemOnlyNames().begin();
    // Collects the lines written to the discovery log while this object lives.
    CoreTest::LogLines log(Common::Log::Discovery);
    lookupControllerName(key, "12345");
    // The same lookup twice must log twice, so no cached result may skip the message.
    lookupControllerName(key, "12345");
    // The device text 12345 is printed as 0x00003039, and the key, parsed as a decimal number, is
    // printed in eight hex digits.
    char expected[200];
    std::snprintf(expected, sizeof(expected),
                  "Controller (%s) with DeviceID/SSdeviceID: 0x%08x/0x%08x not found in static table.",
                  name.c_str(), 12345u, static_cast<unsigned>(std::stoul(key)));
    const auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(expected)), 2) << expected;
}

TEST_F(RootSettingsTest, TheGenericFlagNamesUnknownControllersButNotTheEmptyIdentity)
{
    // A first call with both texts empty, so that the empty lookup below runs after the maps are
    // built, as its message states.
    lookupControllerName("", "");
    // With the generic capability enabled, any unmatched identity is named generic, yet two empty
    // texts still give no name; disabling the capability restores the empty result.
    Core::setCapabilityEnabled(Core::CapabilityMaskWord::GenericController, true);
    EXPECT_EQ(lookupControllerName("1", "2"), ATTR_VALUE_CONTROLLER_NAME_GENERIC);
    EXPECT_EQ(lookupControllerName("", ""), "") << "both texts empty, once the maps are built";
    Core::setCapabilityEnabled(Core::CapabilityMaskWord::GenericController, false);
    EXPECT_EQ(lookupControllerName("1", "2"), "");
}

TEST(ControllerFamilyAndOemId, FollowFromTheName)
{
    const auto& exact = exactRow();
    const std::string name(exact.name);
    EXPECT_EQ(getControllerFirmwareFamily(name), exact.family);
    EXPECT_EQ(getControllerOemId(name), exact.oemId);

    // Every subsystem-list name missing from the static table must take its family and OEM id from
    // its subsystem row.
    for (const auto& row : Catalogue::subsystemControllerModels())
    {
        bool inTable = false;
        for (const auto& entry : staticControllerTable())
        {
            inTable = inTable || entry.m_controllerName == row.name;
        }
        if (!inTable)
        {
            EXPECT_EQ(getControllerFirmwareFamily(std::string(row.name)), row.family);
            EXPECT_EQ(getControllerOemId(std::string(row.name)), row.oemId);
        }
    }

    // The generic name and the empty name give the unknown family and the VUZ OEM id, an unknown
    // name gives the unknown family, and the generic Sephin name gives the Sephin family.
    EXPECT_EQ(getControllerFirmwareFamily(ATTR_VALUE_CONTROLLER_NAME_GENERIC),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN);
    EXPECT_EQ(getControllerOemId(ATTR_VALUE_CONTROLLER_NAME_GENERIC), ATTR_VALUE_CONTROLLER_OEM_ID_VUZ);
    EXPECT_EQ(getControllerFirmwareFamily(ATTR_VALUE_CONTROLLER_NAME_GENERIC_SEPHIN),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN);
    EXPECT_EQ(getControllerFirmwareFamily(""), ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN);
    EXPECT_EQ(getControllerOemId(""), ATTR_VALUE_CONTROLLER_OEM_ID_VUZ);
    EXPECT_EQ(getControllerFirmwareFamily("ATTR_VALUE_CONTROLLER_NAME_NOBODY"),
              ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN);
}

TEST(ControllerFamilyAndOemId, OnlyASephinControllerUnderTheAdapterApiDriverNeedsAnotherDriver)
{
    std::string sephin;
    std::string other;
    // Keeps the first Sephin name and the first name of any other family.
    for (const auto& row : Catalogue::controllerModels())
    {
        std::string& slot = row.family == ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SEPHIN ? sephin : other;
        if (slot.empty())
        {
            slot = std::string(row.name);
        }
    }
    ASSERT_FALSE(sephin.empty());
    ASSERT_FALSE(other.empty());
    using namespace Interface::SysMod::Discovery;
    const EnStorageAdapterType ciss = ADAPTER_CISS;
    const EnStorageAdapterType archba = ADAPTER_ARCHBA;
    const EnStorageAdapterType pqi = ADAPTER_PQI;
    // Only a Sephin name under the ARCHBA adapter type gives true; CISS, PQI, or a non-Sephin name
    // under ARCHBA give false.
    EXPECT_TRUE(isSephinFamilyOnType2Adapter(sephin, archba));
    EXPECT_FALSE(isSephinFamilyOnType2Adapter(sephin, ciss));
    EXPECT_FALSE(isSephinFamilyOnType2Adapter(sephin, pqi));
    EXPECT_FALSE(isSephinFamilyOnType2Adapter(other, archba));
}

} // namespace
