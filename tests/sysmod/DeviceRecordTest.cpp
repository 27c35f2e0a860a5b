/*
 * Tests SysModDeviceRecord, the device record that serves as a device path. Its fields are joined
 * by "\r\n", so an all-empty record is 27 separators and the tests index fields up to 27.
 * Formatting removes CR, LF and NUL from values so device-reported text cannot shift later fields.
 * Parsing fills missing fields with empty strings and drops extra pieces. The remaining tests
 * cover the static readers and DevicePathReader, which pull CSMI and CISS addresses, the CISS
 * target byte, device kind, identity and index out of the record.
 */
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{

using Interface::SysMod::DeviceKind;
using Interface::SysMod::DevicePathReader;
using Interface::SysMod::SysModDeviceRecord;

// Formats a record in which only the listed indexes are set.
std::string pathWith(std::initializer_list<std::pair<std::size_t, std::string>> values)
{
    SysModDeviceRecord::Fields fields;
    for (const auto& [index, value] : values)
    {
        fields[index] = value;
    }
    return SysModDeviceRecord::format(fields);
}

TEST(DeviceRecord, EmptyFieldsFormatAsSeparatorsOnlyAndParseBack)
{
    SysModDeviceRecord::Fields empty;
    std::string text = SysModDeviceRecord::format(empty);
    std::string expected;
    for (int i = 0; i < 27; ++i)
    {
        expected += "\r\n";
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(SysModDeviceRecord::parse(text), empty);
    EXPECT_EQ(SysModDeviceRecord::parse(""), empty);
}

TEST(DeviceRecord, FieldsRoundTripAndShortTextsLeaveLaterFieldsEmpty)
{
    SysModDeviceRecord::Fields fields;
    for (std::size_t i = 0; i < SysModDeviceRecord::fieldCount; ++i)
    {
        fields[i] = "f" + std::to_string(i);
    }
    fields[2].clear();
    EXPECT_EQ(SysModDeviceRecord::parse(SysModDeviceRecord::format(fields)), fields);

    // Three pieces fill fields 0 to 2; every later field parses as empty.
    auto shortRecord = SysModDeviceRecord::parse("a\r\nb\r\nc");
    EXPECT_EQ(shortRecord[0], "a");
    EXPECT_EQ(shortRecord[2], "c");
    EXPECT_EQ(shortRecord[3], "");
    EXPECT_EQ(shortRecord[27], "");
}

TEST(DeviceRecord, PiecesBeyondTheLastFieldAreDropped)
{
    // Pieces after field 27 are ignored rather than merged into it.
    std::string text = pathWith({{27, "last"}}) + "\r\nextra\r\nmore";
    auto fields = SysModDeviceRecord::parse(text);
    EXPECT_EQ(fields[27], "last");
}

TEST(DeviceRecord, DeviceReportedLineBreaksCannotShiftFields)
{
    // A serial number that tries to smuggle in a node path of its own.
    SysModDeviceRecord::Fields fields;
    fields[SysModDeviceRecord::DeviceNodePath] = "\\\\?\\real-node";
    fields[SysModDeviceRecord::SerialNumber] = "SER\r\n\\\\?\\evil\r\nX\0Y";
    // The literal above ends at its embedded NUL after "X", so Y never enters the string. This
    // append adds a real NUL followed by Z.
    fields[SysModDeviceRecord::SerialNumber] += std::string("\0Z", 2);
    fields[SysModDeviceRecord::Description] = "line one\nline two\r";
    auto parsed = SysModDeviceRecord::parse(SysModDeviceRecord::format(fields));
    EXPECT_EQ(parsed[SysModDeviceRecord::DeviceNodePath], "\\\\?\\real-node");
    // CR, LF and NUL are removed, not replaced, so the smuggled path stays inside the serial
    // field.
    EXPECT_EQ(parsed[SysModDeviceRecord::SerialNumber], "SER\\\\?\\evilXZ");
    // A field the serial did not set stays empty, showing nothing spilled into it.
    EXPECT_EQ(parsed[SysModDeviceRecord::Slot], "");
    EXPECT_EQ(parsed[SysModDeviceRecord::Description], "line oneline two");
}

TEST(DeviceRecord, CissTargetByteByTypeAndAddress)
{
    struct Case
    {
        const char* address;
        const char* type;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"CISS:0000004000000002", "PHYSICAL_DRIVE", 0x00},       // byte 3 masked with 0x3F
        {"CISS:0000000500000002", "SEP", 0x05},                  // byte 3
        {"CISS:0000010000000000", "LOCAL_LOGICAL_DEVICE", 0x01}, // byte 2
        {"CISS:0000020000000000", "EXTERNAL_LOGICAL_DEVICE", 0x02},
        {"CSMI:3:50DEF10012345678", "PHYSICAL_DRIVE", 0x00},
        {"", "PHYSICAL_DRIVE", 0x00},
    };
    for (const auto& c : cases)
    {
        // The address is read as bytes from the digits after "CISS:". For a physical drive, byte 3
        // of "0000004000000002" is 0x40, and 0x40 & 0x3F = 0. A CSMI or empty address yields 0.
        auto path =
            pathWith({{SysModDeviceRecord::ProtocolAddress, c.address}, {SysModDeviceRecord::Type, c.type}});
        EXPECT_EQ(SysModDeviceRecord::cissTargetByte(path), c.expected) << c.address << " " << c.type;
    }
}

TEST(DeviceRecord, CsmiAddressReaders)
{
    auto full = pathWith({{SysModDeviceRecord::ProtocolAddress, "CSMI:3:50DEF10012345678"},
                          {SysModDeviceRecord::ParentProtocolAddress, "CSMI:12:50DEF10000000001"}});
    // csmiPort and csmiPhyOfPath read the 3 from the device's own address. csmiPortOfPath and
    // parentCsmiPort read the 12 from the parent address.
    EXPECT_EQ(SysModDeviceRecord::csmiPort(full), 3);
    EXPECT_EQ(SysModDeviceRecord::protocolAddress(full), "50DEF10012345678");
    EXPECT_EQ(SysModDeviceRecord::parentCsmiPort(full), 12);
    EXPECT_EQ(SysModDeviceRecord::parentCsmiAddress(full), "50DEF10000000001");

    DevicePathReader reader;
    EXPECT_EQ(reader.csmiPhyOfPath(full), 3);
    EXPECT_EQ(reader.csmiPortOfPath(full), 12);
    EXPECT_EQ(reader.csmiAddressOfPath(full), "50DEF10000000001");
    EXPECT_EQ(reader.physicalAddressOfPath(full), "50DEF10012345678");

    auto phyOnly = pathWith({{SysModDeviceRecord::ProtocolAddress, "CSMI:3"}});
    // Without an address part, csmiPort reads 0 rather than 3, and both address readers return
    // empty.
    EXPECT_EQ(SysModDeviceRecord::csmiPort(phyOnly), 0);
    EXPECT_EQ(SysModDeviceRecord::protocolAddress(phyOnly), "");
    EXPECT_EQ(SysModDeviceRecord::parentCsmiAddress(phyOnly), "");

    auto ciss = pathWith({{SysModDeviceRecord::ProtocolAddress, "CISS:0102030405060708"}});
    EXPECT_EQ(SysModDeviceRecord::protocolAddress(ciss), "0102030405060708");
    EXPECT_EQ(SysModDeviceRecord::csmiPort(ciss), 0);
}

TEST(DeviceRecord, ProtocolAddressBytesFillOnlyTheDigitsPresent)
{
    std::array<std::uint8_t, 8> bytes;
    bytes.fill(0xEE);
    // Three digit pairs fill bytes 0 to 2; bytes beyond the digits present keep their 0xEE.
    SysModDeviceRecord::protocolAddressBytes(pathWith({{SysModDeviceRecord::ProtocolAddress, "CISS:0A0B0C"}}),
                                             bytes);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0x0A, 0x0B, 0x0C, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(DeviceRecord, IdentityKindAndIndex)
{
    auto a = pathWith({{3, "PCI\\VEN_1"}, {21, "CISS:0000000000000000"}, {23, "SEP"}});
    auto b = pathWith({{3, "PCI\\VEN_1"}, {21, "CISS:0000000000000000"}, {23, "EXPANDER"}});
    auto c = pathWith({{3, "PCI\\VEN_1"}, {21, "CISS:0000000000000001"}, {23, "SEP"}});
    // Records differing only in field 23 count as the same device; a different field 21 does not.
    // cacheKey returns field 3.
    EXPECT_TRUE(SysModDeviceRecord::isSameDevice(a, b));
    EXPECT_FALSE(SysModDeviceRecord::isSameDevice(a, c));
    EXPECT_EQ(SysModDeviceRecord::cacheKey(a), "PCI\\VEN_1");

    const std::pair<const char*, DeviceKind> kinds[] = {
        {"PHYSICAL_DRIVE", DeviceKind::PhysicalDrive},
        {"TAPE_DRIVE", DeviceKind::TapeDrive},
        {"EXPANDER", DeviceKind::Expander},
        {"SEP", DeviceKind::Sep},
        {"sep", DeviceKind::Other},
        {"ARRAY_CONTROLLER", DeviceKind::Other},
    };
    for (const auto& [type, kind] : kinds)
    {
        EXPECT_EQ(SysModDeviceRecord::deviceKind(pathWith({{23, type}})), kind) << type;
    }
    EXPECT_EQ(DevicePathReader().deviceKindOfPath(pathWith({{23, "SEP"}})), DeviceKind::Sep);

    // 70000 gives 4464, which is 70000 − 65536, consistent with keeping the low 16 bits.
    EXPECT_EQ(SysModDeviceRecord::deviceIndex(pathWith({{19, "70000"}})), 4464);
    EXPECT_EQ(SysModDeviceRecord::deviceIndex(pathWith({{19, "12"}})), 12);
}

} // namespace
