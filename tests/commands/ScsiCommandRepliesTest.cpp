// What the SCSI commands make of the replies: canned pages through a
// scripted transport.
#include "FakeScsiDevice.h"
#include "commands/EnclosureVersionCommands.h"
#include "commands/LogSenseCommands.h"
#include "commands/ReadCommands.h"
#include "commands/VPDPage83.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace
{

using CommandsTest::FakeScsiDevice;
using Bytes = std::vector<std::uint8_t>;

// a is taken by value and returned extended, so neither of the caller's operands changes.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Raw characters with no terminator, as identifiers and versions sit in the pages.
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// A device identification page with the given page length and descriptors.
Bytes page83(std::uint16_t pageLength, const Bytes& descriptors)
{
    // Peripheral byte 0, page code 0x83, then the page length big-endian. The length is a
    // parameter of its own so tests can make it disagree with the descriptors.
    return Bytes{0x00, 0x83, static_cast<std::uint8_t>(pageLength >> 8),
                 static_cast<std::uint8_t>(pageLength)} +
           descriptors;
}

Bytes descriptor(std::uint8_t codeSet, std::uint8_t typeAndAssociation, const Bytes& identifier)
{
    // Code set byte, type-and-association byte, a reserved zero, a one-byte identifier length,
    // then the identifier.
    return Bytes{codeSet, typeAndAssociation, 0, static_cast<std::uint8_t>(identifier.size())} + identifier;
}

// A 16-byte NAA designator whose first nibble is 6, and an 8-byte one whose first nibble is 5.
const Bytes Naa6 = {0x60, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                    0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
const Bytes Naa5 = {0x50, 0xDE, 0xF1, 0x00, 0x11, 0x22, 0x33, 0x44};

// Copies what the page iterates over, so designators can be counted and indexed.
std::vector<IdentificationDescriptor> designatorsOf(const VPDPage83& page)
{
    return std::vector<IdentificationDescriptor>(page.begin(), page.end());
}

TEST(VPDPage83Reply, DesignatorsInPageOrder)
{
    // The second descriptor traces the field split. Code set byte 0x61 gives code set 1, and 0x93
    // gives type 3 and association 1 from bits 5-4. The text identifier gives code set 2, type 8
    // and length 12.
    const Bytes descriptors = descriptor(0x01, 0x03, Naa5) + descriptor(0x61, 0x93, Naa5) +
                              descriptor(0x02, 0x08, text("naa.50DEF100"));
    FakeScsiDevice device;
    device.answerData(page83(static_cast<std::uint16_t>(descriptors.size()), descriptors));
    VPDPage83 page;

    ASSERT_TRUE(page.execute(device));
    const auto designators = designatorsOf(page);
    ASSERT_EQ(designators.size(), 3u);
    EXPECT_EQ(designators[0], (IdentificationDescriptor{1, 3, 0, 8, Naa5}));
    EXPECT_EQ(designators[1], (IdentificationDescriptor{1, 3, 1, 8, Naa5}));
    EXPECT_EQ(designators[2], (IdentificationDescriptor{2, 8, 0, 12, text("naa.50DEF100")}));
}

TEST(VPDPage83Reply, WalkStaysInsideThePageAndTheBytesRead)
{
    struct Case
    {
        const char* name;
        Bytes page;
        std::size_t designators;
    };
    // Two descriptors of 12 and 20 bytes, 32 in all.
    const Bytes two = descriptor(0x01, 0x03, Naa5) + descriptor(0x01, 0x03, Naa6);
    // A third descriptor that claims more bytes than the 157 read.
    const Bytes overlong = descriptor(0x01, 0x03, Naa5) + Bytes{0x01, 0x03, 0x00, 0xF0} + Bytes(120, 0xEE);
    // Page length 14 covers the first descriptor and only 2 bytes of the second, so one is read. A
    // length of 0x400 runs past the reply, and the second descriptor's claimed 240 bytes run past
    // the bytes read. A page code other than 0x83, or a length below 8, yields none, yet every
    // case executes successfully.
    const std::vector<Case> cases = {
        {"whole", page83(static_cast<std::uint16_t>(two.size()), two), 2},
        {"pageLengthEndsInsideSecond", page83(14, two), 1},
        {"pageLengthBeyondTheBytesRead", page83(0x400, overlong), 1},
        {"otherPageCode", Bytes{0x00, 0x80, 0x00, static_cast<std::uint8_t>(two.size())} + two, 0},
        {"pageLengthBelow8", page83(7, two), 0},
    };
    for (const Case& c : cases)
    {
        FakeScsiDevice device;
        device.answerData(c.page);
        VPDPage83 page;
        page.addDesignator({1, 3, 0, 8, Naa5}); // replaced by every read
        EXPECT_TRUE(page.execute(device)) << c.name;
        EXPECT_EQ(page.designators().size(), c.designators) << c.name;
    }
}

TEST(VolumeIdentificationReply, PicksTheLastNaa6AndTheVendorSpecificIdentifier)
{
    // A second NAA-6 designator ahead of Naa6; the command keeps only the last one.
    const Bytes other = {0x60, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes descriptors = descriptor(0x01, 0x03, Naa5) + descriptor(0x01, 0x03, other) +
                              descriptor(0x01, 0x00, {0x00, 0x00, 0x00, 0x07}) + descriptor(0x01, 0x03, Naa6);
    FakeScsiDevice device;
    device.answerData(page83(static_cast<std::uint16_t>(descriptors.size()), descriptors));
    VolumeIdentifiers ids;
    VolumeIdentification command(ids);

    EXPECT_TRUE(command.execute(device));
    EXPECT_EQ(Bytes(ids.naa.begin(), ids.naa.end()), Naa6);
    // The vendor-specific value is expected in the bytes' own memory order, not turned to host
    // order, hence the memcpy.
    std::uint32_t expectedVendor = 0;
    const std::uint8_t stored[4] = {0x00, 0x00, 0x00, 0x07};
    std::memcpy(&expectedVendor, stored, 4);
    EXPECT_EQ(ids.vendorSpecific, expectedVendor);
}

TEST(VolumeIdentificationReply, FailedReadReportsFailureWhateverTheRecordHeld)
{
    VolumeIdentifiers ids;
    ids.naa.fill(0x66);

    FakeScsiDevice refusing;
    refusing.answerCheckCondition({0x70, 0, 0x05, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x24, 0});
    VolumeIdentification refused(ids);
    // A check condition (sense key 5, ASC 0x24) fails the command.
    EXPECT_FALSE(refused.execute(refusing));

    FakeScsiDevice unreachable;
    FakeScsiDevice::Answer transportFailure;
    transportFailure.lowLevelError = 1117;
    transportFailure.transportOk = false;
    unreachable.answer(transportFailure);
    VolumeIdentification lost(ids);
    EXPECT_FALSE(lost.execute(unreachable));

    // A transport that fails without a status of its own: the command's
    // answer is the send's, which must not come from the stale record.
    FakeScsiDevice silent;
    FakeScsiDevice::Answer silentFailure;
    silentFailure.transportOk = false;
    silent.answer(silentFailure);
    VolumeIdentification unanswered(ids);
    EXPECT_FALSE(unanswered.execute(silent));
    EXPECT_EQ(ids.naa[0], 0x66); // the caller's record is left alone

    // A short page (length below 0x1C) is read but gives no identifier.
    VolumeIdentifiers fresh;
    FakeScsiDevice shortPage;
    shortPage.answerData(page83(0x18, descriptor(0x01, 0x03, Naa6)));
    VolumeIdentification shortRead(fresh);
    EXPECT_FALSE(shortRead.execute(shortPage));
    // The short read leaves the fresh identifier all zero.
    EXPECT_EQ(fresh.naa, (std::array<std::uint8_t, 16>{}));
}

TEST(CapacityReplies, FieldsInHostOrder)
{
    FakeScsiDevice device;
    // Big-endian fields: last block 0x12345678, and block length 0x1000, which is 4096.
    device.answerData({0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x10, 0x00});
    ReadCapacity10Data capacity10;
    EXPECT_TRUE(SCSIReadCapacity10(0, capacity10).execute(device));
    EXPECT_EQ(capacity10.lastLogicalBlock, 0x12345678u);
    EXPECT_EQ(capacity10.blockLength, 4096u);

    // Bytes 0-7 hold the last LBA and 8-11 the block length 0x200, which is 512. The 20 bytes from
    // 12 to 31 land in rest, so rest[19] is the 0xA5 fill at byte 31.
    Bytes reply = {0x00, 0x00, 0x00, 0x01, 0x22, 0x33, 0x44, 0x55, 0x00, 0x00, 0x02, 0x00, 0x01, 0x03};
    reply.resize(32, 0xA5);
    device.answerData(reply);
    ReadCapacity16Data capacity16;
    EXPECT_TRUE(SCSIReadCapacity16(0, capacity16).execute(device));
    EXPECT_EQ(capacity16.lastLogicalBlock, 0x0000000122334455ull);
    EXPECT_EQ(capacity16.blockLength, 512u);
    EXPECT_EQ(capacity16.rest[0], 0x01);
    EXPECT_EQ(capacity16.rest[1], 0x03);
    EXPECT_EQ(capacity16.rest[19], 0xA5);

    // A refused read leaves the caller's record alone.
    device.answerCheckCondition({0x70, 0, 0x02, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0x04, 0x01});
    EXPECT_FALSE(SCSIReadCapacity10(0, capacity10).execute(device));
    // The refused read must not overwrite capacity10.
    EXPECT_EQ(capacity10.lastLogicalBlock, 0x12345678u);
}

TEST(ReadReplies, BlockSizeZeroOrTooManyBlocksSendsNothing)
{
    std::vector<std::uint8_t> buffer(0x20000);
    FakeScsiDevice device;
    // Block size zero is rejected before anything is sent, for both commands.
    EXPECT_FALSE(SCSIRead10(0, buffer, 0).execute(device));
    EXPECT_FALSE(SCSIRead16(0, buffer, 0).execute(device));
    // 0x20000 one-byte blocks do not fit the 16-bit field of READ(10).
    EXPECT_FALSE(SCSIRead10(0, buffer, 1).execute(device));
    EXPECT_TRUE(device.m_sent.empty());

    EXPECT_TRUE(SCSIRead16(0, buffer, 1).execute(device));
    ASSERT_EQ(device.m_sent.size(), 1u);
    // READ(16) carries its transfer length big-endian in CDB bytes 10-13, so 0x00020000 puts 0x02
    // in byte 11.
    EXPECT_EQ(device.m_sent[0].cdb[11], 0x02); // 0x00020000 blocks
}

TEST(LogPageReplies, ListedPagesSetTheirBitsOnly)
{
    FakeScsiDevice device;
    // Page length 3 at byte 3 lists pages 0x00, 0x2F and 0x36; the fourth listed byte lies outside
    // that count.
    device.answerData({0x00, 0x00, 0x00, 0x03, 0x00, 0x2F, 0x36, 0x0D});
    ReadSupportedLogPages::Bitmap bitmap{};
    bitmap[31] = 0x80; // page 0xFF, set before
    EXPECT_TRUE(ReadSupportedLogPages(bitmap).execute(device));

    ReadSupportedLogPages::Bitmap expected{};
    expected[0] = 0x01;
    // Page p sets bit p % 8 of byte p / 8. So 0x2F sets bit 7 of byte 5 and 0x36 sets bit 6 of
    // byte 6, and page 0xFF, set before the read, stays set.
    expected[0x2F / 8] = 1 << (0x2F % 8);
    expected[0x36 / 8] |= 1 << (0x36 % 8);
    expected[31] = 0x80;
    EXPECT_EQ(bitmap, expected); // 0x0D is beyond the listed count

    // Page length 2 lists pages 0x02 and 0xC0, giving bit 2 of byte 0 and bit 0 of byte 24.
    device.answerData({0x40, 0x00, 0x00, 0x02, 0x02, 0xC0});
    ReadNVMESupportedLogPages::Bitmap nvme{};
    EXPECT_TRUE(ReadNVMESupportedLogPages(nvme).execute(device));
    EXPECT_EQ(nvme[0], 0x04);
    EXPECT_EQ(nvme[0xC0 / 8], 0x01);
}

TEST(LogPageReplies, WorkloadPageFieldsTurnedToHostOrder)
{
    // A big-endian 16-bit field at bytes 21-22 and 64-bit fields at 36-43 and 44-51. The command
    // turns them to host order inside the buffer, and memcpy reads them back here.
    Bytes reply(260, 0);
    reply[21] = 0x01;
    reply[22] = 0x02;
    for (int i = 0; i < 8; ++i)
    {
        reply[36 + i] = static_cast<std::uint8_t>(0x10 + i);
        reply[44 + i] = static_cast<std::uint8_t>(0x20 + i);
    }
    FakeScsiDevice device;
    device.answerData(reply);
    std::array<std::uint8_t, 260> buffer{};
    EXPECT_TRUE(ReadWLLPage(buffer).execute(device));

    std::uint16_t value16 = 0;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&value16, &buffer[21], 2);
    std::memcpy(&first, &buffer[36], 8);
    std::memcpy(&second, &buffer[44], 8);
    EXPECT_EQ(value16, 0x0102);
    EXPECT_EQ(first, 0x1011121314151617ull);
    EXPECT_EQ(second, 0x2021222324252627ull);
}

// --- Enclosure version pages -------------------------------------------------

// A version buffer record.
Bytes versionRecord(std::uint8_t slot, const std::string& version, std::uint8_t first = 0x10)
{
    // Marker byte, a zero, the slot, a zero, then the version cut or zero-padded to 4 bytes.
    Bytes record{first, 0x00, slot, 0x00};
    Bytes v = text(version);
    v.resize(4, 0);
    return record + v;
}

// Runs the versions command on bufferSize zero bytes and returns the text built for one slot.
std::string versionsAfter(const Bytes& reply, std::size_t slot, std::size_t bufferSize = 164)
{
    FakeScsiDevice device;
    device.answerData(reply);
    std::vector<std::uint8_t> buffer(bufferSize, 0);
    ReadEnclosureSubcomponentVersions command(buffer);
    EXPECT_TRUE(command.execute(device));
    return command.text(slot);
}

TEST(EnclosureVersionBuffer, RecordsNumberedPerSlot)
{
    const Bytes header = {0x00, 0x00, 0x00, 0x20};
    // Numbers count only the asked slot's records, so the slot 0 record between them takes no
    // number.
    EXPECT_EQ(versionsAfter(header + versionRecord(2, "1.23"), 2), "(1) 1.23");
    EXPECT_EQ(versionsAfter(
                  header + versionRecord(2, "1.23") + versionRecord(0, "4.5") + versionRecord(2, "1.30"), 2),
              "(1) 1.23, (2) 1.30");
    // A record that does not start with 0x10 ends the walk.
    EXPECT_EQ(versionsAfter(header + versionRecord(2, "1.23") + versionRecord(2, "1.30", 0x00) +
                                versionRecord(2, "1.40"),
                            2),
              "(1) 1.23");
    // Slots from 7 on and versions without digits are skipped.
    EXPECT_EQ(versionsAfter(
                  header + versionRecord(7, "9.99") + versionRecord(3, "abc") + versionRecord(3, "v2.0"), 3),
              "(1) 2.0");
}

// A failed enclosure or log page read decodes nothing of what its buffer
// holds: no version, no page bit, no field turned to host order.
TEST(FailedPageReads, DecodeNothing)
{
    // The reply bytes the device wrote before it failed.
    Bytes counting(64, 0);
    // Counting bytes 0x20, 0x21 and on follow the record, so any field turned to host order would
    // differ from what was written.
    std::iota(counting.begin(), counting.end(), std::uint8_t{0x20});
    // Header bytes 2-3 hold 0x12 0x34, followed by one version record for slot 1.
    const Bytes written = Bytes{0x00, 0x2F, 0x12, 0x34} + versionRecord(1, "1.00") + counting;
    struct Failure
    {
        const char* what;
        FakeScsiDevice::Answer answer;
    };
    // Every read below runs against each of these failures in turn: a check condition and a
    // transport failure.
    const Failure failures[] = {
        {"check condition", FakeScsiDevice::Answer{written, 2, {0x70, 0, 0x05}, 0, 0, true}},
        {"transport error", FakeScsiDevice::Answer{written, 0, {}, 1117, 0, false}},
    };
    struct Read
    {
        const char* what;
        // Runs the command on the device; whether it decoded nothing.
        std::function<bool(FakeScsiDevice&)> decodedNothing;
    };
    const Read reads[] = {
        {"supported log pages",
         [](FakeScsiDevice& device)
         {
             ReadSupportedLogPages::Bitmap bitmap{};
             ReadSupportedLogPages read(bitmap);
             EXPECT_FALSE(read.execute(device));
             // The bitmap must stay all zero.
             return bitmap == ReadSupportedLogPages::Bitmap{};
         }},
        {"workload log page",
         [&](FakeScsiDevice& device)
         {
             Bytes buffer(ReadWLLPage::Size, 0);
             ReadWLLPage read(buffer);
             EXPECT_FALSE(read.execute(device));
             // Bytes 21-22 must still be in the order the device wrote them.
             return buffer[21] == written[21] && buffer[22] == written[22];
         }},
        {"enclosure configuration page",
         [](FakeScsiDevice& device)
         {
             Bytes buffer(64, 0);
             ReadEnclosureConfigurationDiagnosticPage read(buffer);
             EXPECT_FALSE(read.execute(device));
             // The page length bytes must not be swapped.
             return buffer[2] == 0x12 && buffer[3] == 0x34;
         }},
        {"enclosure versions buffer",
         [](FakeScsiDevice& device)
         {
             Bytes buffer(164, 0);
             ReadEnclosureSubcomponentVersions read(buffer);
             EXPECT_FALSE(read.execute(device));
             // No text for slot 1, though the buffer holds that slot's record.
             return read.text(1).empty() && buffer[2] == 0x12;
         }},
    };
    for (const Failure& failure : failures)
    {
        for (const Read& read : reads)
        {
            SCOPED_TRACE(std::string(read.what) + ", " + failure.what);
            FakeScsiDevice device;
            device.answer(failure.answer);
            EXPECT_TRUE(read.decodedNothing(device));
        }
    }
}

TEST(EnclosureVersionBuffer, ShortBufferStopsAtItsEnd)
{
    const Bytes reply = Bytes{0x00, 0x00, 0x00, 0x20} + versionRecord(1, "1.00") + versionRecord(1, "2.00");
    // The second record is cut by the buffer's end.
    EXPECT_EQ(versionsAfter(reply, 1, 4 + 8 + 5), "(1) 1.00");
    // Twenty full records fill the 164 bytes exactly.
    Bytes full = {0x00, 0x00, 0x00, 0xA0};
    // 21 records make 172 bytes, past the 164-byte buffer, which holds the header and 20 records;
    // the header's page length 0xA0 also covers 20 records.
    for (int i = 0; i < 21; ++i)
    {
        full = full + versionRecord(5, "1");
    }
    const std::string all = versionsAfter(full, 5);
    EXPECT_NE(all.find("(20) 1"), std::string::npos);
    EXPECT_EQ(all.find("(21)"), std::string::npos);
}

// A configuration page whose enclosure descriptor is `enclosureLength` bytes
// after its header and whose type headers give the element counts.
Bytes configurationPage(const std::vector<std::uint8_t>& counts, std::uint8_t enclosureLength = 36,
                        const std::string& revision = "2.10")
{
    // Byte 10 holds the number of type headers and byte 11 the enclosure descriptor length, which
    // counts the bytes after it. So the type headers start at 12 + enclosureLength: 48 by default.
    Bytes page(12 + enclosureLength, 0);
    page[0] = 0x01;
    page[10] = static_cast<std::uint8_t>(counts.size());
    page[11] = enclosureLength;
    if (enclosureLength >= 36)
    {
        // The revision lies 36 bytes into the enclosure descriptor that starts at byte 8, hence
        // byte 44. It is written only when the descriptor is long enough to hold it.
        std::copy(revision.begin(), revision.end(), page.begin() + 44);
    }
    for (std::uint8_t count : counts)
    {
        // A 4-byte type header whose second byte is the element count.
        page = page + Bytes{0x02, count, 0, 0};
    }
    // Padded to the 1032 bytes the configuration buffer holds.
    page.resize(1032, 0);
    return page;
}

// Element descriptors: per type an overall descriptor and its elements.
struct TypeDescriptors
{
    std::string overall;
    std::vector<std::string> elements;
};

Bytes descriptorOf(const std::string& s)
{
    // Three bytes, then a one-byte length, then the text.
    return Bytes{0, 0, 0, static_cast<std::uint8_t>(s.size())} + text(s);
}

Bytes elementPage(const std::vector<TypeDescriptors>& types)
{
    // Page code 7 and an 8-byte header. Then, per type in order, the overall descriptor followed
    // by one descriptor per element, matching the counts passed to configurationPage.
    Bytes page = {0x07, 0, 0, 0, 0, 0, 0, 0};
    for (const TypeDescriptors& type : types)
    {
        page = page + descriptorOf(type.overall);
        for (const std::string& element : type.elements)
        {
            page = page + descriptorOf(element);
        }
    }
    return page;
}

class ElementDescriptorVersions : public ::testing::Test
{
protected:
    // 22 types; the given ones replace the default (no elements).
    void set(std::size_t type, std::uint8_t count, TypeDescriptors descriptors)
    {
        // The count goes to the configuration page and the descriptors to the element page. A test
        // overruns the page only by making the count exceed the descriptors.
        m_counts[type] = count;
        m_types[type] = std::move(descriptors);
    }

    // The element buffer holds elementBufferSize bytes, so a smaller size cuts the element page.
    std::array<std::string, 22> parse(std::size_t elementBufferSize = 1032, std::uint8_t enclosureLength = 36)
    {
        const Bytes config = configurationPage(m_counts, enclosureLength);
        FakeScsiDevice device;
        device.answerData(elementPage(m_types));
        std::vector<std::uint8_t> elements(elementBufferSize, 0);
        ReadEnclosureSubcomponentVersions2 command(elements, config);
        EXPECT_TRUE(command.execute(device));
        // One text for each of the 22 types, empty where the command built none.
        std::array<std::string, 22> texts;
        for (std::size_t j = 0; j < texts.size(); ++j)
        {
            texts[j] = command.text(j);
        }
        return texts;
    }

    std::vector<std::uint8_t> m_counts = std::vector<std::uint8_t>(22, 0);
    std::vector<TypeDescriptors> m_types = std::vector<TypeDescriptors>(22);
};

TEST_F(ElementDescriptorVersions, VersionsPerElementOrFromTheOverallDescriptor)
{
    set(0, 2, {"", {"bay1", "bay2"}});         // no text offset for drive bays
    set(3, 2, {"", {"1.05 PS1", "1.06 PS2"}}); // per element at offset 4
    set(6, 1, {"2.10 ELM", {"ELM A"}});        // from the overall descriptor
    set(10, 0, {"", {}});                      // no elements: nothing
    set(18, 1, {"", {"3.2.MID"}});

    const auto texts = parse();
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[3], "(1) 1.05, (2) 1.06");
    EXPECT_EQ(texts[6], "(1) 2.10");
    // Versions are cut to four characters, so "3.2.MID" gives "3.2.".
    EXPECT_EQ(texts[18], "(1) 3.2.");
    // The empty link-module text takes the other one's value.
    EXPECT_EQ(texts[12], "(1) 2.10");
}

// Types 6 and 12 stand in for each other only when one is empty; with both set, each keeps its own
// text.
TEST_F(ElementDescriptorVersions, LinkModuleTextsStandInForEachOther)
{
    set(12, 1, {"", {"2.20"}});
    const auto texts = parse();
    EXPECT_EQ(texts[6], "(1) 2.20");
    EXPECT_EQ(texts[12], "(1) 2.20");

    set(6, 1, {"", {"2.10"}});
    const auto both = parse();
    EXPECT_EQ(both[6], "(1) 2.10");
    EXPECT_EQ(both[12], "(1) 2.20");
}

TEST_F(ElementDescriptorVersions, EnclosureDescriptorLengthMovesTheTypeHeaders)
{
    set(4, 1, {"", {"4.44 FAN"}});
    // A 60-byte enclosure descriptor moves the type headers from 48 to 72.
    EXPECT_EQ(parse(1032, 60)[4], "(1) 4.44");
}

TEST_F(ElementDescriptorVersions, TruncatedElementPageDropsWhatLiesBeyond)
{
    set(3, 3, {"", {"1.01", "1.02", "1.03"}});
    // Descriptors begin at 8; the empty overall descriptors of types 0-2
    // take 12 bytes, type 3's overall 4 more, then 8 per element: the third
    // power supply's version lies at bytes 44-47.
    EXPECT_EQ(parse(47)[3], "(1) 1.01, (2) 1.02");
    // A buffer that ends inside the header reads nothing and still succeeds.
    EXPECT_EQ(parse(6)[3], "");
    // Element counts that run far past the page read nothing beyond it.
    set(4, 255, {"", {"1.00"}});
    // Only the single descriptor present is checked; the text after its entry is not.
    const auto texts = parse();
    EXPECT_EQ(texts[4].substr(0, 8), "(1) 1.00");
}

TEST(EnclosureConfigurationReply, ProductRevisionAndHeaderInHostOrder)
{
    Bytes reply = configurationPage(std::vector<std::uint8_t>(22, 1), 36, "3.05");
    // Page length 0x012C big-endian at bytes 2-3, and generation 0xAA000001 at bytes 4-7. Both are
    // turned to host order in the caller's buffer.
    reply[2] = 0x01;
    reply[3] = 0x2C;
    reply[4] = 0xAA;
    reply[7] = 0x01;
    FakeScsiDevice device;
    device.answerData(reply);
    std::array<std::uint8_t, 1032> buffer{};
    ReadEnclosureConfigurationDiagnosticPage command(buffer);
    ASSERT_TRUE(command.execute(device));
    EXPECT_EQ(command.productRevision(), "3.05");

    std::uint16_t pageLength = 0;
    std::uint32_t generation = 0;
    std::memcpy(&pageLength, &buffer[2], 2);
    std::memcpy(&generation, &buffer[4], 4);
    EXPECT_EQ(pageLength, 0x012C);
    EXPECT_EQ(generation, 0xAA000001u);
}

} // namespace
