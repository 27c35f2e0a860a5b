// The array controller device: child order, refresh from a fresh instance,
// the feature-page walk, the RAID flags and mode from the controller's
// replies, and the controller texts.

#include "SchemaTestSupport.h"

#include "commands/LayoutTestBuffer.h"

#include "catalogue/ControllerCatalogue.h"
#include "commands/ControllerIdentityLayouts.h"
#include "commands/DriveMap.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/Array.h"
#include "schema/ControllerMode.h"
#include "schema/ControllerRaidFlags.h"
#include "schema/ControllerTexts.h"
#include "schema/FeaturePage.h"
#include "schema/StorageEnclosure.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

using DevicePtr = Common::shared_ptr<Core::Device>;
using Bytes = std::vector<std::uint8_t>;
using SchemaTest::make;

// Builds an Array whose drive map has only bit `number` set, so each array in a test owns a
// distinct drive: number 1 gives the byte 2. The shift is cast to one byte, so only numbers 0 to 7
// set a bit. Every other drive map is empty and there are no logical drives.
DevicePtr array(std::uint16_t number)
{
    // Arrays of distinct drives.
    const SchemaTest::ByteMap drives(static_cast<std::uint8_t>(1u << number));
    const DriveMap none;
    return make<Schema::Array>(number, none, drives, none, none, none, none,
                               Common::list<Schema::LogicalDriveEntry>(), 0, false);
}

// Collects the unique ids of the device's children in the order its own iteration yields them, so
// a test can compare the order the device keeps.
std::vector<std::string> childIds(const DevicePtr& device)
{
    std::vector<std::string> ids;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    {
        ids.push_back((*it)->GetUniqueId());
    }
    return ids;
}

// Enclosures and arrays arrive interleaved. The expected ids show enclosures first and arrays
// last, each kind in arrival order. Every id carries the controller's "AC:K1" prefix.
TEST(ArrayController, ArraysComeAfterEveryOtherChildEachInOrderOfArrival)
{
    DevicePtr root = SchemaTest::root();
    DevicePtr controller = SchemaTest::attach(root, SchemaTest::controller());
    controller->addDevice(array(0));
    controller->addDevice(make<Schema::StorageEnclosure>(1, "A", "A10"));
    controller->addDevice(array(1));
    controller->addDevice(make<Schema::StorageEnclosure>(2, "B", "B20"));
    EXPECT_EQ(childIds(controller),
              (std::vector<std::string>{"AC:K1,SE:A10", "AC:K1,SE:B20", "AC:K1,A:0", "AC:K1,A:1"}));
}

// A second controller with the same key "K1" but another path is handed to the root. The root does
// not add it as a new child; the existing controller instead starts over from the fresh one's
// attributes and flags.
TEST(ArrayController, RefreshStartsFromTheFreshAttributesAndTakesItsFlags)
{
    DevicePtr root = SchemaTest::root();
    DevicePtr controller = SchemaTest::attach(root, SchemaTest::controller());
    controller->setAttribute(Core::Attribute(ATTR_NAME_CONTROLLER_STATE, "gone"));

    auto* fresh = new Schema::ArrayController(SchemaTest::devicePath("OTHER", 0, ""), 32, 128, "K1");
    // The four flags are parity RAID, advanced mirroring, RAID 5 and RAID mode, in that order, as
    // the checks below show.
    fresh->SetRaidFlags(false, true, true, false);
    fresh->SetExpansionMemorySize(512);
    fresh->SetExpansionSupportFlag(true);
    fresh->setAttribute(Core::Attribute(ATTR_NAME_FIRMWARE_VERSION, "4.11"));
    // Adding returns false because the key matches a controller already attached.
    EXPECT_FALSE(root->addDevice(DevicePtr(fresh)));

    const auto& kept = dynamic_cast<const Schema::ArrayController&>(*controller);
    // The state set before the refresh is gone, so the refresh replaces attributes rather than
    // merging into the old ones.
    EXPECT_FALSE(kept.hasAttribute(ATTR_NAME_CONTROLLER_STATE));
    EXPECT_EQ(kept.getAttributeString(ATTR_NAME_FIRMWARE_VERSION), "4.11");
    // The unique id stays "AC:K1" although the fresh controller's path names another device.
    EXPECT_EQ(kept.getAttributeString(ATTR_NAME_UNIQUE_ID), "AC:K1");
    EXPECT_FALSE(kept.IsParityRaidSupported());
    EXPECT_TRUE(kept.IsAdvancedMirroringSupported());
    EXPECT_TRUE(kept.IsRaid5Supported());
    EXPECT_FALSE(kept.IsRaidMode());
    EXPECT_TRUE(kept.HasExpansionMemory());
    EXPECT_EQ(kept.GetExpansionMemorySize(), 512u);
    EXPECT_TRUE(kept.GetExpansionSupportFlag());
}

// A not-OK state is written to two places: the status becomes NOT_OK and the controller state
// holds the given reason.
TEST(ArrayController, NotOkStateSetsStatusAndState)
{
    Schema::ArrayController controller(SchemaTest::devicePath("C", 0, ""), 32, 128, "K1");
    controller.SetNotOkState(ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
    EXPECT_EQ(controller.getAttributeString(ATTR_NAME_STATUS), ATTR_VALUE_STATUS_NOT_OK);
    EXPECT_EQ(controller.getAttributeString(ATTR_NAME_CONTROLLER_STATE),
              ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
}

// A sense-feature-pages reply: the starting header, then the pages (page,
// sub-page, body). The total length may be given to test bad ones.
Bytes featurePages(std::vector<std::tuple<std::uint8_t, std::uint8_t, Bytes>> pages, int totalLength = -1)
{
    // The four-byte header comes first. Bytes 2 and 3 carry the little-endian total length, and
    // bytes 0 and 1 stay zero.
    Bytes reply(4);
    for (const auto& [page, subPage, body] : pages)
    {
        // Each page has a four-byte header: page, sub-page and the body length as 16-bit
        // little-endian, followed by the body. For pages {2,2,3 bytes} then {2,1,8 bytes}, the
        // second page starts at 4 + 4 + 3 = 11 and the total is 23.
        reply.push_back(page);
        reply.push_back(subPage);
        reply.push_back(static_cast<std::uint8_t>(body.size()));
        reply.push_back(static_cast<std::uint8_t>(body.size() >> 8));
        reply.insert(reply.end(), body.begin(), body.end());
    }
    // By default the total is the bytes actually built. An explicit `totalLength` lets a test
    // claim less or more than that.
    const std::size_t total = totalLength < 0 ? reply.size() : static_cast<std::size_t>(totalLength);
    reply[2] = static_cast<std::uint8_t>(total);
    reply[3] = static_cast<std::uint8_t>(total >> 8);
    return reply;
}

// The body of the RAID page with the given RAID level bitmap.
Bytes raidPage(std::uint32_t levels)
{
    // Four zero bytes come first, then the RAID level bitmap as little-endian at bytes 4 to 7,
    // giving an eight-byte body.
    return {0,
            0,
            0,
            0,
            static_cast<std::uint8_t>(levels),
            static_cast<std::uint8_t>(levels >> 8),
            static_cast<std::uint8_t>(levels >> 16),
            static_cast<std::uint8_t>(levels >> 24)};
}

// Gives the found page's offset from the start of the reply, header included, or -1 when the walk
// returns an empty span.
std::ptrdiff_t pageOffset(const Bytes& reply, std::uint8_t page, std::uint8_t subPage)
{
    const auto found = Schema::findFeaturePage(reply, page, subPage);
    return found.empty() ? -1 : found.data() - reply.data();
}

TEST(FeaturePageWalk, FindsTheFirstMatchingPageAndNeverLeavesTheReply)
{
    const Bytes twoPages = featurePages({{2, 2, Bytes(3)}, {2, 1, raidPage(0)}});
    // The first page spans 4 header bytes and 3 body bytes, so the second page begins at 4 + 7 =
    // 11.
    EXPECT_EQ(pageOffset(twoPages, 2, 1), 11) << "walked past page 2/2";
    // The returned span covers the page's own header as well as its body: 4 + 8 = 12 bytes.
    EXPECT_EQ(Schema::findFeaturePage(twoPages, 2, 1).size(), 12u);
    EXPECT_EQ(pageOffset(twoPages, 2, 2), 4);
    EXPECT_EQ(pageOffset(twoPages, 3, 1), -1);
    EXPECT_EQ(pageOffset(featurePages({}), 2, 1), -1) << "total length 4: no pages";
    EXPECT_EQ(pageOffset(featurePages({{2, 1, raidPage(0)}}, 2), 2, 1), -1) << "total length below 4";
    // A total of 10 ends before the page's last byte at 4 + 12 = 16, so the walk stops.
    EXPECT_EQ(pageOffset(featurePages({{2, 1, raidPage(0)}}, 10), 2, 1), -1) << "page runs past the total";
    Bytes cut = featurePages({{2, 1, raidPage(0)}});
    // With the reply cut to 10 bytes, the page needs 16 bytes that are not there, whatever the
    // header claims.
    cut.resize(10);
    EXPECT_EQ(pageOffset(cut, 2, 1), -1) << "page runs past the bytes at hand";
    EXPECT_EQ(pageOffset(Bytes(2), 2, 1), -1);
}

// An identify controller reply with the given further flags, fixed
// structure length, mode byte and feature byte 5.
Bytes identify(std::uint32_t flags, std::uint32_t fixedLength, std::uint8_t mode, std::uint8_t feature5 = 0)
{
    // Fills a buffer the size of IDENTIFY_CONTROLLER at the offsets of the named fields, so the
    // test follows the struct's layout. Feature byte 5 sits five bytes into pbFeaturesSupported.
    LayoutTestBuffer reply(sizeof(IDENTIFY_CONTROLLER));
    reply.put32(offsetof(IDENTIFY_CONTROLLER, dwYetMoreControllerFlags), flags)
        .put32(offsetof(IDENTIFY_CONTROLLER, dwFixedStructureLength), fixedLength)
        .put8(offsetof(IDENTIFY_CONTROLLER, bCurrentControllerMode), mode)
        .put8(offsetof(IDENTIFY_CONTROLLER, pbFeaturesSupported) + 5, feature5);
    return Bytes(reply.bytes().begin(), reply.bytes().end());
}

// A bit in the further controller flags. The cases below show it must be set before the mode byte
// is read at all: without it, "FlagClear" stays in RAID mode.
constexpr std::uint32_t reportsMode = 0x100000;

struct ModeCase
{
    const char* name;
    std::uint32_t flags;
    // The cases show 293 is long enough for the mode byte to count and 292 is not.
    std::uint32_t fixedLength;
    std::uint8_t mode;
    bool raidMode;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c)
{
    return out << c.name;
}

class ControllerModeByte : public ::testing::TestWithParam<ModeCase>
{
};

// Modes 0 and 2 keep the controller in RAID mode, 1, 3 and 4 take it out,
// only when the reply carries the byte; the published mode of 2 stays
// unknown (OneMeaningForEveryReader).
TEST_P(ControllerModeByte, ClearsRaidModeOnlyForAReportedModeOtherThanRaid)
{
    const ModeCase& c = GetParam();
    Schema::ArrayController controller(SchemaTest::devicePath("C", 0, ""), 32, 128, "K1");
    Schema::readControllerRaidFlags(controller, identify(c.flags, c.fixedLength, c.mode), Bytes(), false);
    EXPECT_EQ(controller.IsRaidMode(), c.raidMode);
}

// Each case is named by `name`, so a failing case shows up under its own name.
INSTANTIATE_TEST_SUITE_P(Modes, ControllerModeByte,
                         ::testing::Values(ModeCase{"Raid", reportsMode, 293, 0, true},
                                           ModeCase{"Hba", reportsMode, 293, 1, false},
                                           ModeCase{"Two", reportsMode, 293, 2, true},
                                           ModeCase{"Three", reportsMode, 293, 3, false},
                                           ModeCase{"Four", reportsMode, 293, 4, false},
                                           ModeCase{"FlagClear", 0, 293, 1, true},
                                           ModeCase{"FixedLengthTooShort", reportsMode, 292, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The byte mapping is 0 to Raid, 1 to Hba and 2 to Unknown. Reading from identify gives no mode
// without the reporting flag, and a 10-byte reply is too short to report one.
TEST(ControllerModeByte, OneMeaningForEveryReader)
{
    EXPECT_EQ(Schema::controllerModeOfByte(0), Schema::ControllerMode::Raid);
    EXPECT_EQ(Schema::controllerModeOfByte(1), Schema::ControllerMode::Hba);
    EXPECT_EQ(Schema::controllerModeOfByte(2), Schema::ControllerMode::Unknown);
    EXPECT_FALSE(Schema::controllerModeOfIdentify(identify(0, 400, 1)).has_value());
    EXPECT_EQ(Schema::controllerModeOfIdentify(identify(reportsMode, 400, 1)), Schema::ControllerMode::Hba);
    EXPECT_FALSE(Schema::identifyReportsControllerMode(Bytes(10)));
}

// A fresh controller starts with parity RAID supported and advanced mirroring and RAID 5 not
// supported.
TEST(ControllerRaidFlags, FromTheRaidPageOrElseFromIdentify)
{
    Schema::ArrayController controller(SchemaTest::devicePath("C", 0, ""), 32, 128, "K1");
    const Bytes noMode = identify(0, 0, 0);
    EXPECT_TRUE(controller.IsParityRaidSupported());
    EXPECT_FALSE(controller.IsAdvancedMirroringSupported());
    EXPECT_FALSE(controller.IsRaid5Supported());

    // A RAID page 2/1 with level bits 10 and 3 set turns on advanced mirroring and RAID 5, as the
    // checks below show.
    Schema::readControllerRaidFlags(controller, noMode,
                                    featurePages({{2, 1, raidPage((1u << 10) | (1u << 3))}}), true);
    EXPECT_TRUE(controller.IsAdvancedMirroringSupported());
    EXPECT_TRUE(controller.IsRaid5Supported());

    // Without the RAID page the flags stay as they were.
    Schema::readControllerRaidFlags(controller, noMode, featurePages({{1, 1, Bytes(1)}}), true);
    EXPECT_TRUE(controller.IsAdvancedMirroringSupported());
    EXPECT_TRUE(controller.IsRaid5Supported());

    // Without feature pages: bit 0 of the further flags rules out parity
    // RAID and RAID 5; bit 1 of feature byte 5 is advanced mirroring.
    Schema::readControllerRaidFlags(controller, identify(1, 0, 0, 0x00), Bytes(), false);
    EXPECT_FALSE(controller.IsParityRaidSupported());
    EXPECT_FALSE(controller.IsRaid5Supported());
    EXPECT_FALSE(controller.IsAdvancedMirroringSupported());
    // Here flag bit 0 is clear and bit 1 of feature byte 5 is set, so all three flags come back
    // on.
    Schema::readControllerRaidFlags(controller, identify(0, 0, 0, 0x02), Bytes(), false);
    EXPECT_TRUE(controller.IsParityRaidSupported());
    EXPECT_TRUE(controller.IsRaid5Supported());
    EXPECT_TRUE(controller.IsAdvancedMirroringSupported());
}

TEST(ControllerTexts, PriorityThresholds)
{
    // With the first argument false the expand priority is medium whatever the number. With it
    // true, 0 gives low, 117 still gives medium and 118 gives high.
    EXPECT_EQ(Schema::expandPriorityText(false, 0), ATTR_VALUE_EXPAND_PRIORITY_MEDIUM);
    EXPECT_EQ(Schema::expandPriorityText(true, 0), ATTR_VALUE_EXPAND_PRIORITY_LOW);
    EXPECT_EQ(Schema::expandPriorityText(true, 117), ATTR_VALUE_EXPAND_PRIORITY_MEDIUM);
    EXPECT_EQ(Schema::expandPriorityText(true, 118), ATTR_VALUE_EXPAND_PRIORITY_HIGH);
    EXPECT_EQ(Schema::rebuildPriorityText(0, 1, 0), ATTR_VALUE_REBUILD_PRIORITY_LOW);
    EXPECT_EQ(Schema::rebuildPriorityText(0, 0, 200), ATTR_VALUE_REBUILD_PRIORITY_MEDIUM);
    EXPECT_EQ(Schema::rebuildPriorityText(0, 1, 255), ATTR_VALUE_REBUILD_PRIORITY_HIGH);
    // With the first argument 1 the rebuild texts are the rapid ones. The sequence 64, 65, 68, 70,
    // 72, 76 shows the text does not rise steadily with the number: 65 and 70 give rapid high,
    // between rapid medium values.
    EXPECT_EQ(Schema::rebuildPriorityText(1, 0, 0), ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH);
    EXPECT_EQ(Schema::rebuildPriorityText(1, 1, 64), ATTR_VALUE_REBUILD_PRIORITY_RAPID_LOW);
    EXPECT_EQ(Schema::rebuildPriorityText(1, 1, 65), ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH);
    EXPECT_EQ(Schema::rebuildPriorityText(1, 1, 68), ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM);
    EXPECT_EQ(Schema::rebuildPriorityText(1, 1, 70), ATTR_VALUE_REBUILD_PRIORITY_RAPID_HIGH);
    EXPECT_EQ(Schema::rebuildPriorityText(1, 1, 72), ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM);
    EXPECT_EQ(Schema::rebuildPriorityText(1, 1, 76), ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH);
    // Value 7 names an unsupported SMR drive; 8 falls outside the known values and reads as
    // unknown.
    EXPECT_EQ(Schema::ktaDriveSupportText(7), ATTR_VALUE_KTA_SUPPORT_UNSUPPORTED_SMR_DRIVE);
    EXPECT_EQ(Schema::ktaDriveSupportText(8), ATTR_VALUE_KTA_SUPPORT_UNKNOWN);
}

TEST(ControllerTexts, BrontGroup)
{
    Schema::ArrayController controller(SchemaTest::devicePath("C", 0, ""), 32, 128, "K1");
    // Each call overwrites the controller's name on the same controller and asks again, so every
    // check sees only its own name.
    const auto named = [&](const std::string& name)
    {
        controller.setAttribute(Core::Attribute(ATTR_NAME_CONTROLLER_NAME, name));
        return Schema::isBrontGroupController(controller);
    };
    // A group name followed by a suffix still counts as a member of the group.
    EXPECT_TRUE(named(std::string(ATTR_VALUE_CONTROLLER_NAME_BRONT) + "_P24"));
    EXPECT_TRUE(named(std::string(Catalogue::brontGroupControllerNames()[1])));
    EXPECT_FALSE(named(ATTR_VALUE_CONTROLLER_NAME_TORVANE));
}

} // namespace
