// What the discovery of drives behind host bus adapters reads out of a
// drive's answers: the identifier a set of designators gives, the fields of
// IDENTIFY DEVICE and of NVMe Identify Controller, and the key of a drive
// without an identity.
#include "operations/discover/NonArrayDriveFields.h"
#include "commands/ATACommands.h"
#include "commands/VPDPage83.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "schema/NonOstrelArrayPhysicalDrive.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Operations::drivePathKey;
using Operations::publishAtaIdentify;
using Operations::publishNvmeIdentify;
using Operations::scsiDriveIdentifier;

// Builds one designator as the identification page lists it. The length field takes the byte count
// cut to 8 bits, so it matches the bytes only for identifiers of up to 255 bytes.
IdentificationDescriptor designator(std::uint8_t codeSet, std::uint8_t type, std::uint8_t association,
                                    std::vector<std::uint8_t> bytes)
{
    IdentificationDescriptor d;
    d.codeSet = codeSet;
    d.type = type;
    d.association = association;
    d.length = static_cast<std::uint8_t>(bytes.size());
    d.identifier = std::move(bytes);
    return d;
}

// Code set, designator type and association values as SCSI identification descriptors use them;
// the cases below pick among designators by these three fields.
constexpr std::uint8_t Binary = 1, Ascii = 2, Utf8 = 3;
constexpr std::uint8_t Vendor = 0, Eui64 = 2, Naa = 3, ScsiName = 8;
constexpr std::uint8_t LogicalUnit = 0, TargetPort = 1, TargetDevice = 2;

// Each expected identifier is these bytes as upper-case hex, e.g. LuNaa gives "50DEF10000000001".
// The port and device NAAs differ from it only in the last byte, so a case's result shows which
// designator was chosen.
const std::vector<std::uint8_t> LuNaa = {0x50, 0xDE, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x01};
const std::vector<std::uint8_t> PortNaa = {0x50, 0xDE, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x99};
const std::vector<std::uint8_t> OtherPortNaa = {0x50, 0xDE, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x9A};
const std::vector<std::uint8_t> DeviceNaa = {0x50, 0xDE, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x55};
const std::vector<std::uint8_t> Eui = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};

// One set of designators in reply order, and the identifier it must give: an empty string where no
// designator qualifies.
struct IdentifierCase
{
    const char* name;
    std::vector<IdentificationDescriptor> designators;
    std::string identifier;
};

// Makes gtest print only the case name in failure messages, not the members' bytes.
void PrintTo(const IdentifierCase& c, std::ostream* out)
{
    *out << c.name;
}

class DesignatorSets : public ::testing::TestWithParam<IdentifierCase>
{
};

TEST_P(DesignatorSets, GiveTheDrivesIdentifier)
{
    // scsiDriveIdentifier takes a VPDPage83::Designators, so the case's vector is copied into one,
    // keeping its order.
    VPDPage83::Designators list;
    for (const IdentificationDescriptor& d : GetParam().designators)
    {
        list.push_back(d);
    }
    EXPECT_EQ(scsiDriveIdentifier(list), GetParam().identifier);
}

// The cases trace the choice. A logical-unit NAA wins whichever port designator comes first or
// follows it. Without a logical-unit designator, the target-device NAA is taken over two port
// NAAs. A lone port NAA still serves. An NAA type in ASCII is skipped for the EUI-64 behind it. A
// name string ends at its first NUL. Between a name and an EUI-64, the one listed first is taken.
// Vendor-specific designators give nothing.
INSTANTIATE_TEST_SUITE_P(
    NonArrayDrive, DesignatorSets,
    ::testing::Values(
        IdentifierCase{
            "LogicalUnitBeforePort",
            {designator(Binary, Naa, LogicalUnit, LuNaa), designator(Binary, Naa, TargetPort, PortNaa)},
            "50DEF10000000001"},
        // The second path of a dual-ported drive shows another port: the
        // logical unit's designator keeps one identity.
        IdentifierCase{
            "LogicalUnitOnTheOtherPath",
            {designator(Binary, Naa, LogicalUnit, LuNaa), designator(Binary, Naa, TargetPort, OtherPortNaa)},
            "50DEF10000000001"},
        IdentifierCase{
            "LogicalUnitAfterPort",
            {designator(Binary, Naa, TargetPort, PortNaa), designator(Binary, Naa, LogicalUnit, LuNaa)},
            "50DEF10000000001"},
        IdentifierCase{"WithoutLogicalUnitTheSecondOfTwo",
                       {designator(Binary, Naa, TargetPort, PortNaa),
                        designator(Binary, Naa, TargetDevice, DeviceNaa),
                        designator(Binary, Naa, TargetPort, OtherPortNaa)},
                       "50DEF10000000055"},
        IdentifierCase{"OnlyAPortNaa", {designator(Binary, Naa, TargetPort, PortNaa)}, "50DEF10000000099"},
        IdentifierCase{"NaaInTextIsNoNaa",
                       {designator(Ascii, Naa, LogicalUnit, {'N', 'A', 'A'}),
                        designator(Binary, Eui64, LogicalUnit, Eui)},
                       "0211223344556677"},
        IdentifierCase{"ScsiNameStringCutAtNul",
                       {designator(Binary, Vendor, LogicalUnit, {1, 2, 3, 4}),
                        designator(Utf8, ScsiName, LogicalUnit, {'n', 'a', 'a', '.', '5', 0, 'x'}),
                        designator(Binary, Eui64, LogicalUnit, Eui)},
                       "naa.5"},
        IdentifierCase{"FirstOfNameAndEui",
                       {designator(Binary, Eui64, LogicalUnit, Eui),
                        designator(Ascii, ScsiName, LogicalUnit, {'n', 'a', 'm', 'e'})},
                       "0211223344556677"},
        IdentifierCase{"VendorSpecificOnly", {designator(Binary, Vendor, LogicalUnit, {1, 2, 3, 4})}, ""},
        IdentifierCase{"NoDesignators", {}, ""}),
    [](const ::testing::TestParamInfo<IdentifierCase>& info) { return std::string(info.param.name); });

// IDENTIFY DEVICE as the device sends it: text words with their first
// character in the high byte.
struct AtaDrive
{
    // The serial has blanks on both sides, and the published serial must come out trimmed as
    // "ATA0001".
    std::string model = "SIMATA SD-500";
    std::string serial = "  ATA0001  ";
    std::string firmware = "0103";
    // Written in reading order; identifyData swaps each pair into the device's word order.
    std::array<std::uint8_t, 8> worldWideName{0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x01};
    // 976773168 blocks of 512 bytes give 488386584 KB in the test below.
    std::uint64_t blocks = 976773168;
    // Sets bit 12 of word 106; the cases expect a 4096-byte block size from it.
    bool largeSectors = false;
    // Chooses the value of word 217: 1 when set, 0x1C20 otherwise; the cases expect SSD and HDD
    // media from them.
    bool solidState = false;
};

// Writes text into `words` 16-bit words starting at word `word`. It blank-pads or cuts the text to
// two characters a word, then puts each pair's first character in the word's high (odd) byte. For
// example "SI" stores 'I' at byte 2*word and 'S' at byte 2*word+1.
void putText(std::array<std::uint8_t, 512>& data, std::size_t word, std::size_t words, std::string text)
{
    text.resize(2 * words, ' ');
    for (std::size_t i = 0; i < words; ++i)
    {
        data[2 * (word + i)] = static_cast<std::uint8_t>(text[2 * i + 1]);
        data[2 * (word + i) + 1] = static_cast<std::uint8_t>(text[2 * i]);
    }
}

std::array<std::uint8_t, 512> identifyData(const AtaDrive& drive)
{
    // Every field not set below stays zero.
    std::array<std::uint8_t, 512> data{};
    // Words 10 to 19: the 20-character serial number.
    putText(data, 10, 10, drive.serial);
    std::string firmware = drive.firmware;
    // Firmware in words 23 to 26 is padded with NULs rather than blanks, so a four-character
    // revision reaches the parser followed by four NULs.
    firmware.resize(8, '\0');
    for (std::size_t i = 0; i < 4; ++i)
    {
        data[2 * (23 + i)] = static_cast<std::uint8_t>(firmware[2 * i + 1]);
        data[2 * (23 + i) + 1] = static_cast<std::uint8_t>(firmware[2 * i]);
    }
    // Words 27 to 46: the 40-character model, blank-padded.
    putText(data, 27, 20, drive.model);
    for (std::size_t i = 0; i < 8; ++i)
    {
        // Words 100 to 103: the block count, all 64 bits little-endian.
        data[200 + i] = static_cast<std::uint8_t>(drive.blocks >> (8 * i));
    }
    // Word 106 has bit 14 set and bit 15 clear, which ATA requires before the word counts. Bit 12
    // is added only for large sectors.
    data[212] = 0x00;
    data[213] = static_cast<std::uint8_t>(0x40 | (drive.largeSectors ? 0x10 : 0));
    for (std::size_t i = 0; i < 4; ++i)
    {
        // Words 108 to 111 hold the world wide name, each byte pair swapped like the text words.
        data[216 + 2 * i] = drive.worldWideName[2 * i + 1];
        data[216 + 2 * i + 1] = drive.worldWideName[2 * i];
    }
    // Word 217: 1 for the solid-state case, 0x1C20 for the rotating one.
    data[434] = drive.solidState ? 1 : 0x20;
    data[435] = drive.solidState ? 0 : 0x1C;
    return data;
}

// The attributes and identifier a reply gives, the reply read as the
// command hands it over (text words swapped into reading order).
struct Published
{
    // The identifier the publish call returns, kept next to the attributes it set on `drive`.
    std::string identifier;
    Schema::NonOstrelArrayPhysicalDrive drive{"", ""};
    std::string operator[](const char* name) const
    {
        // Turns a missing attribute into "<absent>", so the tests can compare absence like any
        // other value.
        return drive.hasAttribute(name) ? drive.getAttributeString(name) : "<absent>";
    }
};

void publishAta(Published& out, const AtaDrive& drive)
{
    // identifyData builds the device's word order. swapTextWords turns it into the order the
    // command hands over, which is what publishAtaIdentify expects.
    auto data = identifyData(drive);
    ATAIdentify::swapTextWords(data);
    out.identifier = publishAtaIdentify(out.drive, data);
}

TEST(AtaIdentifyFields, ASataDiskWithAWorldWideName)
{
    Published p;
    publishAta(p, AtaDrive{});
    // With a nonzero world wide name, that name is the identifier, in upper-case hex of its eight
    // bytes.
    EXPECT_EQ(p.identifier, "3000000000000A01");
    EXPECT_EQ(p[ATTR_NAME_WWID], "3000000000000A01");
    EXPECT_EQ(p[ATTR_NAME_INTERFACE], ATTR_VALUE_INTERFACE_SATA);
    EXPECT_EQ(p[ATTR_NAME_PROTOCOL], ATTR_VALUE_PROTOCOL_SATA);
    EXPECT_EQ(p[ATTR_NAME_MEDIA_TYPE], ATTR_VALUE_MEDIA_TYPE_HDD);
    EXPECT_EQ(p[ATTR_NAME_TOTAL_BLOCKS], "976773168");
    EXPECT_EQ(p[ATTR_NAME_BLOCK_SIZE], "512");
    // 976773168 blocks * 512 bytes / 1024 = 488386584 KB.
    EXPECT_EQ(p[ATTR_NAME_TOTAL_KB], "488386584");
    // Only the presence of the marketing block count is checked, not its value.
    EXPECT_NE(p[ATTR_NAME_MARKETING_BLOCKS], "<absent>");
    EXPECT_EQ(p[ATTR_NAME_DRIVE_MODEL], "SIMATA SD-500");
    EXPECT_EQ(p[ATTR_NAME_SERIAL_NUMBER], "ATA0001");
    EXPECT_EQ(p[ATTR_NAME_FIRMWARE_REVISION], "0103");
}

// Capacities at the ends of 64 bits: the size in KB is exact, and an
// all-ones last block address is no capacity at all.
TEST(DriveCapacity, NeverWraps)
{
    AtaDrive drive;
    // All 64 bits set, with 4096-byte blocks: the KB value exceeds 64 bits, so it must be computed
    // wider and returned as text.
    drive.blocks = std::numeric_limits<std::uint64_t>::max();
    drive.largeSectors = true;
    Published p;
    publishAta(p, drive);
    // (2^64 - 1) * 4096 / 1024 = 4 * 18446744073709551615 = 73786976294838206460.
    EXPECT_EQ(p[ATTR_NAME_TOTAL_KB], "73786976294838206460");
    EXPECT_EQ(Operations::capacityKilobytes(0, 512), "0");
    // 1048576 blocks * 512 / 1024 = 524288 KB.
    EXPECT_EQ(Operations::capacityKilobytes(1u << 20, 512), "524288");
    // The block count is the last address + 1. For an all-ones address that sum wraps, and the
    // function gives 0 rather than a tiny count.
    EXPECT_EQ(Operations::blockCountFromLastAddress(std::numeric_limits<std::uint64_t>::max()), 0u);
    // 0xFFFFFFFF + 1 must stay 0x100000000, not be cut to 32 bits.
    EXPECT_EQ(Operations::blockCountFromLastAddress(0xFFFFFFFFull), 0x100000000ull);
}

// One media combination and the interface, media, block size and KB it must publish.
struct AtaCase
{
    const char* name;
    bool largeSectors;
    bool solidState;
    const char* interface;
    const char* media;
    const char* blockSize;
    const char* totalKb;
};

void PrintTo(const AtaCase& c, std::ostream* out)
{
    *out << c.name;
}

class AtaMedia : public ::testing::TestWithParam<AtaCase>
{
};

TEST_P(AtaMedia, InterfaceMediaAndBlockSize)
{
    AtaDrive drive;
    // With 1000 blocks: 1000 * 512 / 1024 = 500 KB, and 1000 * 4096 / 1024 = 4000 KB.
    drive.blocks = 1000;
    drive.largeSectors = GetParam().largeSectors;
    drive.solidState = GetParam().solidState;
    Published p;
    publishAta(p, drive);
    EXPECT_EQ(p[ATTR_NAME_INTERFACE], GetParam().interface);
    EXPECT_EQ(p[ATTR_NAME_MEDIA_TYPE], GetParam().media);
    EXPECT_EQ(p[ATTR_NAME_BLOCK_SIZE], GetParam().blockSize);
    EXPECT_EQ(p[ATTR_NAME_TOTAL_KB], GetParam().totalKb);
}

INSTANTIATE_TEST_SUITE_P(NonArrayDrive, AtaMedia,
                         ::testing::Values(AtaCase{"Rotating", false, false, ATTR_VALUE_INTERFACE_SATA,
                                                   ATTR_VALUE_MEDIA_TYPE_HDD, "512", "500"},
                                           AtaCase{"Rotating4K", true, false, ATTR_VALUE_INTERFACE_SATA_4K,
                                                   ATTR_VALUE_MEDIA_TYPE_HDD, "4096", "4000"},
                                           AtaCase{"SolidState", false, true, ATTR_VALUE_INTERFACE_SATA_SSD,
                                                   ATTR_VALUE_MEDIA_TYPE_SSD, "512", "500"},
                                           AtaCase{"SolidState4K", true, true,
                                                   ATTR_VALUE_INTERFACE_SATA_SSD_4K,
                                                   ATTR_VALUE_MEDIA_TYPE_SSD, "4096", "4000"}),
                         [](const ::testing::TestParamInfo<AtaCase>& info)
                         { return std::string(info.param.name); });

struct FirmwareCase
{
    const char* name;
    // The revision as written to words 23 to 26; it is padded with NULs there.
    std::string reported;
    // The published revision, or "<absent>" where none is set.
    std::string published;
};

void PrintTo(const FirmwareCase& c, std::ostream* out)
{
    *out << c.name;
}

class AtaFirmware : public ::testing::TestWithParam<FirmwareCase>
{
};

TEST_P(AtaFirmware, EightCharactersAreShortenedToTheirLastFour)
{
    AtaDrive drive;
    drive.firmware = GetParam().reported;
    Published p;
    publishAta(p, drive);
    EXPECT_EQ(p[ATTR_NAME_FIRMWARE_REVISION], GetParam().published);
}

// Only eight characters without blanks are cut to their last four. Trailing blanks are dropped and
// the remainder kept whole, inner blanks included. An empty revision sets no attribute.
INSTANTIATE_TEST_SUITE_P(NonArrayDrive, AtaFirmware,
                         ::testing::Values(FirmwareCase{"Eight", "SDF10103", "0103"},
                                           FirmwareCase{"SevenWithBlank", "SDF0103 ", "SDF0103"},
                                           FirmwareCase{"Four", "0103", "0103"},
                                           FirmwareCase{"EightWithTrailingBlanksCounted", "AB  CD  ",
                                                        "AB  CD"},
                                           FirmwareCase{"Empty", "", "<absent>"}),
                         [](const ::testing::TestParamInfo<FirmwareCase>& info)
                         { return std::string(info.param.name); });

TEST(AtaIdentifyFields, WithoutWorldWideNameTheSerialNumberIdentifies)
{
    AtaDrive drive;
    // An all-zero world wide name counts as none, so the trimmed serial becomes the identifier and
    // no WWID is set.
    drive.worldWideName = {};
    Published p;
    publishAta(p, drive);
    EXPECT_EQ(p.identifier, "ATA0001");
    EXPECT_EQ(p[ATTR_NAME_WWID], "<absent>");

    // putText blank-fills the empty serial. An all-blank serial gives an empty identifier and no
    // serial attribute.
    drive.serial = "";
    Published unnamed;
    publishAta(unnamed, drive);
    EXPECT_EQ(unnamed.identifier, "");
    EXPECT_EQ(unnamed[ATTR_NAME_SERIAL_NUMBER], "<absent>");
}

TEST(NvmeIdentifyFields, SerialModelAndTheLastFourOfTheFirmware)
{
    std::array<std::uint8_t, 4096> data{};
    // Fills the buffer with 0x55 so that no field's result depends on untouched bytes being zero.
    data.fill(0x55);
    // Blanks `size` bytes at `at`, then copies the text over their start, like a blank-padded
    // Identify Controller field.
    const auto put = [&](std::size_t at, std::size_t size, const std::string& text)
    {
        std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(at), size, ' ');
        std::copy(text.begin(), text.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // Serial, model and firmware at bytes 4, 24 and 64, with 20, 40 and 8 bytes each. The serial's
    // leading blanks must be trimmed.
    put(4, 20, "  NVS0001");
    put(24, 40, "SIMNV NV-1600");
    put(64, 8, "NVF11.05");
    Published p;
    p.identifier = publishNvmeIdentify(p.drive, data);
    EXPECT_EQ(p.identifier, "NVS0001");
    EXPECT_EQ(p[ATTR_NAME_SERIAL_NUMBER], "NVS0001");
    EXPECT_EQ(p[ATTR_NAME_DRIVE_MODEL], "SIMNV NV-1600");
    // "NVF11.05" has eight characters and no blanks, so only its last four, "1.05", are published.
    EXPECT_EQ(p[ATTR_NAME_FIRMWARE_REVISION], "1.05");
    EXPECT_EQ(p[ATTR_NAME_INTERFACE], ATTR_VALUE_INTERFACE_NVME);
    EXPECT_EQ(p[ATTR_NAME_PROTOCOL], ATTR_VALUE_PROTOCOL_NVME);
    EXPECT_EQ(p[ATTR_NAME_MEDIA_TYPE], ATTR_VALUE_MEDIA_TYPE_SSD);

    // Blanks the serial and puts a NUL in its first byte. An empty serial gives an empty
    // identifier and no serial attribute.
    put(4, 20, "");
    data[4] = 0;
    Published blank;
    blank.identifier = publishNvmeIdentify(blank.drive, data);
    EXPECT_EQ(blank.identifier, "");
    EXPECT_EQ(blank[ATTR_NAME_SERIAL_NUMBER], "<absent>");
}

TEST(DrivePathKey, StableForOnePathAndDifferentForTwo)
{
    using Record = Interface::SysMod::SysModDeviceRecord;
    Record::Fields disk;
    disk[Record::InstanceId] = "IDE\\DISKSIMATA\\5&1&0&0.0.0";
    Record::Fields csmi;
    csmi[Record::InstanceId] = "PCI\\VEN_EF10&DEV_0B01\\3&1&0&00";
    csmi[Record::ProtocolAddress] = "CSMI:1:50DEF10000000021";
    Record::Fields otherCsmi = csmi;
    otherCsmi[Record::ProtocolAddress] = "CSMI:1:50DEF10000000022";

    // A record without a protocol address is keyed by "PATH:" and its instance id.
    EXPECT_EQ(drivePathKey(Record::format(disk)), "PATH:IDE\\DISKSIMATA\\5&1&0&0.0.0");
    EXPECT_EQ(drivePathKey(Record::format(csmi)), drivePathKey(Record::format(csmi)));
    // Two CSMI records share an instance id but differ in protocol address. Their keys must
    // differ, and each record's key must be the same on every call.
    EXPECT_NE(drivePathKey(Record::format(csmi)), drivePathKey(Record::format(otherCsmi)));
}

} // namespace
