/*
 * Checks the helpers that turn host data into adapter record fields. Pure parsers are driven with
 * tables of inputs and expected strings. The other tests build a SimulatedMachine and change its
 * model (registry keys, file version resources, platform records) between calls. The helpers take
 * no model argument: readSlotText, isCellPlatform, readDriverFileVersion and IPLTable read
 * whatever the live simulated host holds. Each such test therefore keeps its SimulatedMachine
 * alive while they run, and resets the model state a case depends on before each call.
 */
#include "sysmod/AdapterPathFields.h"
#include "sysmod/CellPlatform.h"
#include "sysmod/DriverFileVersion.h"
#include "sysmod/IPLTable.h"
#include "sysmod/SimulatedHost.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace Interface::SysMod;
using Record = SysModDeviceRecord;
using SysModTest::SimulatedMachine;

// Registry key whose subkey names isCellPlatform and readSlotText consult; the tests fill it
// through model.registryKeys.
constexpr const char* PlatformTableKey = "HARDWARE\\ACPI\\DSDT\\ZK";

TEST(AdapterFields, PciIdsFromTheHardwareId)
{
    struct Case
    {
        const char* hardwareId;
        const char* service;
        bool parsed;
        const char* ids;
        const char* subsystem;
    };
    // Vendor and device are joined as "EF34"+"5678", and the subsystem field is swapped in halves,
    // 9ABCEF30 giving EF309ABC. Lower-case hex comes out upper-case. An IDE channel parses to all
    // zeros only with the service "ATAPI" as written, so "atapi" fails. A hardware id without
    // SUBSYS fails too.
    const Case cases[] = {
        {"PCI\\VEN_EF34&DEV_5678&SUBSYS_9ABCEF30&REV_01", "EFCISS", true, "EF345678", "EF309ABC"},
        {"PCI\\VEN_ef10&DEV_0a01&SUBSYS_4001ef10", "", true, "EF100A01", "EF104001"},
        {"PCIIDE\\IDEChannel", "ATAPI", true, "00000000", "00000000"},
        {"PCIIDE\\IDEChannel", "atapi", false, "", ""},
        {"ROOT\\SIMVIRT", "SIMVIRT", false, "", ""},
        {"PCI\\VEN_EF34&DEV_5678", "EFCISS", false, "", ""},
        {"", "", false, "", ""},
    };
    for (const Case& c : cases)
    {
        Record::Fields fields;
        // The field checks also run on failed parses, so they prove a failure leaves both fields
        // empty rather than half filled.
        EXPECT_EQ(parsePciIds(c.hardwareId, c.service, fields), c.parsed) << c.hardwareId;
        EXPECT_EQ(fields[Record::PciIds], c.ids) << c.hardwareId;
        EXPECT_EQ(fields[Record::PciSubsystemIds], c.subsystem) << c.hardwareId;
    }
}

TEST(AdapterFields, PciLocationFromTheLocationText)
{
    // The location is "FFFF" plus bus, device and function as two hex digits each. Bus 300 (0x12C)
    // keeps only its low byte, 2C. Any text without all three parts gives ten F's.
    const std::pair<const char*, const char*> cases[] = {
        {"PCI bus 3, device 0, function 1", "FFFF030001"},
        {"PCI bus 255, device 31, function 7", "FFFFFF1F07"},
        {"PCI bus 300, device 0, function 0", "FFFF2C0000"},
        {"", "FFFFFFFFFF"},
        {"Channel 0", "FFFFFFFFFF"},
        {"PCI bus 3, device 0", "FFFFFFFFFF"},
    };
    for (const auto& [text, location] : cases)
    {
        EXPECT_EQ(pciLocationFromText(text), location) << text;
    }
}

TEST(AdapterFields, IdeChannelMatchesTheLastPartOfTheChannelId)
{
    // The number after "Channel " is compared with the last '&'-separated part of the id, or with
    // the whole id when it has no '&'. Text too short to hold a number never matches.
    EXPECT_TRUE(ideChannelMatches("Channel 1", u"PCIIDE\\IDECHANNEL\\4&2617AEAE&0&1"));
    EXPECT_FALSE(ideChannelMatches("Channel 1", u"PCIIDE\\IDECHANNEL\\4&2617AEAE&0&0"));
    EXPECT_TRUE(ideChannelMatches("Channel 12", u"12"));
    EXPECT_FALSE(ideChannelMatches("Chan", u"PCIIDE\\IDECHANNEL\\4&2617AEAE&0&1"));
}

// The slot text from the UI number, on a plain and on a partitioned
// platform.
TEST(AdapterFields, SlotTextFromTheUiNumber)
{
    // The node is located by the instance id widened char by char into a u16string, which holds
    // for the ASCII ids the simulation uses.
    SimulatedMachine host(R"({"adapters": [{"id": "raid1", "kind": "raidController"}]})");
    auto& model = host.model();
    const std::string instanceId = host.adapter("raid1").instanceId;
    auto node = Platform::HostSystem::locateNode(std::u16string(instanceId.begin(), instanceId.end()));
    ASSERT_TRUE(node.has_value());

    struct Case
    {
        std::optional<std::uint32_t> number;
        bool cell;
        const char* slot;
    };
    // On a plain platform 1 to 128 become "S:n", and 0 or no number is UNKNOWN. Larger numbers
    // take the M: form, 129 giving M:0:0:0:0:129. On cells, 12345 gives C:0:0:1:2:3:45: its last
    // two decimal digits form the final field and each earlier digit gets its own field. 123456
    // gives UNKNOWN in every field.
    const Case cases[] = {
        {4, false, "S:4"},
        {128, false, "S:128"},
        {0, false, "UNKNOWN"},
        {std::nullopt, false, "UNKNOWN"},
        {129, false, "M:0:0:0:0:129"},
        {0x00010203, false, "M:0:1:0:2:3"},
        {7, true, "C:0:0:0:0:0:07"},
        {12345, true, "C:0:0:1:2:3:45"},
        {123456, true, "C:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN:UNKNOWN"},
        {0, true, "UNKNOWN"},
    };
    for (const Case& c : cases)
    {
        model.node(instanceId)->uiNumber = c.number;
        // Cleared each time so the cell key from one case never reaches a following plain case.
        model.registryKeys.clear();
        if (c.cell)
        {
            model.registryKeys[PlatformTableKey] = {"CELL0"};
        }
        Record::Fields fields;
        readSlotText(*node, fields);
        EXPECT_EQ(fields[Record::Slot], c.slot) << c.number.value_or(0) << (c.cell ? " on cells" : "");
    }
}

TEST(AdapterFields, PartitionedPlatformFromTheFirmwareTableKey)
{
    SimulatedMachine host(R"({"adapters": []})");
    auto& keys = host.model().registryKeys;
    // With no key present at all, the answer is false before any case sets one.
    EXPECT_FALSE(isCellPlatform()) << "no key";

    const std::string longName(300, 'C');
    // Subkeys "CELL3" and "cell0" mark the platform in either letter case, while "CEL" and "XCELL"
    // do not. A 300-character name earlier in the list does not stop the search.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{}, false},
        {{"PCI0", "CELL3"}, true},
        {{"cell0"}, true},
        {{"CEL", "XCELL"}, false},
        {{longName, "CELL1"}, true},
    };
    for (const auto& [subkeys, cell] : cases)
    {
        keys[PlatformTableKey] = subkeys;
        EXPECT_EQ(isCellPlatform(), cell) << (subkeys.empty() ? std::string("none") : subkeys.back());
    }
}

TEST(AdapterFields, DriverFileVersionAddsThePassNumber)
{
    SimulatedMachine host(R"({"adapters": []})");
    auto& model = host.model();
    const std::string longWord(5000, '6');
    // The result is always the default passed in, plus " Pass N" taken from the file's version
    // text. "Pass" is spelled with a capital P and single spaces. The pass is dropped for 0, for
    // text between version and pass, for a non-number and for 99999999999. The 5000-character
    // first word shows that only the pass number is read from the file, never its version.
    const std::pair<std::string, std::string> cases[] = {
        {"6.2.0.1 Pass 3", "6.2.0.1 Pass 3"},
        {"6.2.0.1 pass 7", "6.2.0.1 Pass 7"},
        {"6.2.0.1  Pass   12", "6.2.0.1 Pass 12"},
        {"6.2.0.1 Pass 0", "6.2.0.1"},
        {"6.2.0.1", "6.2.0.1"},
        {"6.2.0.1 (build) Pass 3", "6.2.0.1"},
        {"6.2.0.1 Pass x", "6.2.0.1"},
        {"6.2.0.1 Pass 1234", "6.2.0.1 Pass 1234"},
        {"6.2.0.1 Pass 99999999999", "6.2.0.1"},
        {longWord + " Pass 5", "6.2.0.1 Pass 5"},
    };
    for (const auto& [fileVersion, version] : cases)
    {
        // Rewritten before each call, so each case reads only its own version text.
        model.setDriverFileVersion("simdrv.sys", fileVersion);
        EXPECT_EQ(readDriverFileVersion("simdrv.sys", "6.2.0.1"), version) << fileVersion.substr(0, 40);
    }
    // A file the model does not hold leaves the default unchanged.
    EXPECT_EQ(readDriverFileVersion("other.sys", "6.2.0.1"), "6.2.0.1") << "no such file";
}

// A name a device reports is a file name in the drivers folder, never a way
// out of it.
TEST(AdapterFields, DriverFileNameMustBeAPlainFileName)
{
    SimulatedMachine host(R"({"adapters": []})");
    auto& model = host.model();
    // A version resource with "Pass 9" sits where the name "..\evil.sys" would lead from the
    // drivers folder, and a copy sits at D:\evil.sys. Any lookup that followed these names would
    // therefore append the pass. Each name listed must give "1.0" untouched.
    model.files["C:\\Windows\\system32\\drivers\\..\\evil.sys"].translations = {{0x0409, 0x04B0}};
    model.files["C:\\Windows\\system32\\drivers\\..\\evil.sys"]
        .strings["\\StringFileInfo\\040904B0\\FileVersion"] = "1.0 Pass 9";
    model.files["D:\\evil.sys"] = model.files["C:\\Windows\\system32\\drivers\\..\\evil.sys"];
    for (const char* name : {"..\\evil.sys", "../evil.sys", "D:\\evil.sys", "..", ""})
    {
        EXPECT_EQ(readDriverFileVersion(name, "1.0"), "1.0") << name;
    }
}

TEST(AdapterFields, BootOrderTableComparesItsFirstEntry)
{
    SimulatedMachine host(R"({"adapters": []})");
    auto& model = host.model();
    {
        // Built before platform records are enabled: nothing can be read, and contains is false
        // for any slot and id.
        Core::SysMod::IPLTable table;
        EXPECT_FALSE(table.isAvailable());
        EXPECT_FALSE(table.contains(3, 0xEF104001)) << "nothing read";
    }
    model.platformRecordSource = true;
    // Each entry is five bytes: a big-endian 32-bit id, then the slot. Only the first entry, id
    // EF104001 in slot 3, is compared.
    model.platformRecords["VXHORD"] = {0xEF, 0x10, 0x40, 0x01, 3, 0xEF, 0x10, 0x50, 0x01, 4};
    Core::SysMod::IPLTable table;
    EXPECT_TRUE(table.isAvailable());
    EXPECT_TRUE(table.contains(3, 0xEF104001));
    EXPECT_FALSE(table.contains(4, 0xEF104001));
    EXPECT_FALSE(table.contains(4, 0xEF105001)) << "only the first entry counts";

    // The record is changed after the table was built, and the old answer stands because the table
    // reads the record once, at construction.
    model.platformRecords["VXHORD"] = {0xEF, 0x10, 0x50, 0x01, 4};
    EXPECT_TRUE(table.contains(3, 0xEF104001)) << "read once";
}

// A record too short for its first entry, and a table that cannot be read,
// name no controller, not the one whose slot and id read as the zeros of
// the empty buffer.
TEST(AdapterFields, BootOrderTableWithoutAnEntryNamesNoController)
{
    struct Case
    {
        const char* what;
        bool source;
        std::optional<std::vector<std::uint8_t>> record;
    };
    // A 4-byte record cannot hold one 5-byte entry. The probe contains(0, 0) is the one an
    // all-zero buffer would wrongly satisfy.
    const Case cases[] = {
        {"record shorter than an entry", true, std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x00}},
        {"no record of the name", true, std::nullopt},
        {"no record source", false, std::nullopt},
    };
    for (const Case& c : cases)
    {
        // A fresh machine per case, so records and the source flag never carry over.
        SimulatedMachine host(R"({"adapters": []})");
        auto& model = host.model();
        model.platformRecordSource = c.source;
        if (c.record)
        {
            model.platformRecords["VXHORD"] = *c.record;
        }
        Core::SysMod::IPLTable table;
        EXPECT_FALSE(table.contains(0, 0)) << c.what;
    }
}

} // namespace
