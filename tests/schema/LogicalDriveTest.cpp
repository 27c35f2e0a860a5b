// The logical drive helpers: RAID level and status texts, block counts, drive
// counts, the state list, split mirror partners and decimal parsing; the
// remote volume's id forms.

#include "SchemaTestSupport.h"

#include "commands/LogicalDriveLayouts.h"
#include "common/List.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "schema/Array.h"
#include "schema/LogicalDrive.h"
#include "schema/RemoteVolume.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

namespace
{

using Core::Device;
using DevicePtr = Common::shared_ptr<Device>;
using SchemaTest::attach;
using SchemaTest::ByteMap;
using SchemaTest::devicePath;
using SchemaTest::make;

// The drive number serves both as the LogicalDrive's number and as its device path index.
DevicePtr logicalDrive(std::uint16_t number)
{
    return make<Schema::LogicalDrive>(number, devicePath("LD", number, ""));
}

// Casting a reference means a device of another class throws std::bad_cast and fails the test,
// instead of yielding null.
Schema::LogicalDrive& asDrive(const DevicePtr& device)
{
    return dynamic_cast<Schema::LogicalDrive&>(*device);
}

void set(const DevicePtr& device, const char* name, const std::string& value)
{
    device->setAttribute(Core::Attribute(name, value));
}

// A reply structure built from little-endian bytes placed at their offsets.
template <class Reply>
Common::copy_ptr<Reply> reply(const std::vector<std::pair<std::size_t, std::uint64_t>>& fields,
                              const std::vector<std::size_t>& widths)
{
    auto block = Common::copy_ptr<Reply>::element();
    auto bytes = block.bytes();
    // fields and widths are parallel: widths[i] says how many bytes of fields[i].second are
    // written, so both lists must have the same length.
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        for (std::size_t b = 0; b < widths[i]; ++b)
        {
            // Byte b takes bits 8b to 8b+7. For example, 0x1234 with width 2 puts 0x34 at the
            // offset and 0x12 just after it; bits beyond the width are dropped.
            bytes[fields[i].first + b] = static_cast<std::uint8_t>(fields[i].second >> (8 * b));
        }
    }
    return block;
}

// ---------------------------------------------------------------------------
// RAID level text

struct RaidLevelCase
{
    const char* name;
    std::uint8_t faultTolerance;
    std::uint8_t distribution;
    std::uint16_t drivesConsumed;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const RaidLevelCase& c)
{
    return out << c.name;
}

class RaidLevelText : public ::testing::TestWithParam<RaidLevelCase>
{
};

TEST_P(RaidLevelText, NamesTheLevelOfTheConfiguration)
{
    const RaidLevelCase& c = GetParam();
    EXPECT_EQ(Schema::raidLevelText(c.faultTolerance, c.distribution, c.drivesConsumed), c.expected);
}

// Fault tolerance picks the family, and the other two values split single forms from multi-group
// forms. Mode 2 gives RAID 1 with one drive consumed and RAID 10 with two. Mode 3 gives RAID 5 for
// distribution 2 with one consumed and RAID 50 for distribution 3 with two. Mode 6 needs three
// consumed for 10ADM and gives an empty text with distribution 1. Modes 7 and 0xFF give an empty
// text.
INSTANTIATE_TEST_SUITE_P(
    Levels, RaidLevelText,
    ::testing::Values(RaidLevelCase{"Striped", 0, 2, 0, ATTR_VALUE_RAID_0},
                      RaidLevelCase{"DedicatedParity", 1, 2, 1, ATTR_VALUE_RAID_4},
                      RaidLevelCase{"MirrorOfOneDrive", 2, 7, 1, ATTR_VALUE_RAID_1},
                      RaidLevelCase{"MirrorOfTwoDrives", 2, 7, 2, ATTR_VALUE_RAID_10},
                      RaidLevelCase{"ParityOneGroup", 3, 2, 1, ATTR_VALUE_RAID_5},
                      RaidLevelCase{"ParitySeveralGroups", 3, 3, 2, ATTR_VALUE_RAID_50},
                      RaidLevelCase{"ParityMirrored", 4, 2, 1, ATTR_VALUE_RAID_51},
                      RaidLevelCase{"DoubleParityOneGroup", 5, 2, 2, ATTR_VALUE_RAID_6},
                      RaidLevelCase{"DoubleParitySeveralGroups", 5, 0, 4, ATTR_VALUE_RAID_60},
                      RaidLevelCase{"TripleMirrorOneConsumed", 6, 2, 1, ATTR_VALUE_RAID_1ADM},
                      RaidLevelCase{"TripleMirrorTwoConsumed", 6, 2, 2, ATTR_VALUE_RAID_1ADM},
                      RaidLevelCase{"TripleMirrorThreeConsumed", 6, 2, 3, ATTR_VALUE_RAID_10ADM},
                      RaidLevelCase{"TripleMirrorOtherDistribution", 6, 1, 3, ""},
                      RaidLevelCase{"ModeSeven", 7, 2, 1, ""}, RaidLevelCase{"ModeAllOnes", 0xFF, 2, 1, ""}),
    [](const ::testing::TestParamInfo<RaidLevelCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Status text from the status reply's unit status (offset 0) and flags (538)

struct StatusCase
{
    const char* name;
    std::uint8_t unitStatus;
    std::uint8_t unitFlags;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c)
{
    return out << c.name;
}

class LogicalDriveStatusText : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(LogicalDriveStatusText, ReadsTheUnitStatus)
{
    const StatusCase& c = GetParam();
    // Both fields are one byte wide; every other byte keeps whatever the fresh reply block holds.
    const auto status = reply<LOGICAL_DRIVE_STATUS>({{0, c.unitStatus}, {538, c.unitFlags}}, {1, 1});
    EXPECT_EQ(Schema::logicalDriveStatusText(status), c.expected);
}

// Flag 0x80 turns OK into erase in progress. Flags 0x7F leave OK alone, and a failed drive stays
// failed even with 0x80 set. Codes 16, 17, 28 and 255 have no text of their own and read as
// unknown.
INSTANTIATE_TEST_SUITE_P(
    Codes, LogicalDriveStatusText,
    ::testing::Values(StatusCase{"Ok", 0, 0x00, ATTR_VALUE_STATUS_OK},
                      StatusCase{"OkWithOtherFlags", 0, 0x7F, ATTR_VALUE_STATUS_OK},
                      StatusCase{"OkErasing", 0, 0x80, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
                      StatusCase{"FailedWithEraseFlag", 1, 0x80, ATTR_VALUE_STATUS_FAILED},
                      StatusCase{"InterimRecovery", 3, 0, ATTR_VALUE_STATUS_INTERIM_RECOVERY},
                      StatusCase{"Ejected", 14, 0, ATTR_VALUE_STATUS_EJECTED},
                      StatusCase{"Erasing", 15, 0, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
                      StatusCase{"Code16", 16, 0, ATTR_VALUE_STATUS_UNKNOWN},
                      StatusCase{"Code17", 17, 0, ATTR_VALUE_STATUS_UNKNOWN},
                      StatusCase{"RapidParityInitialisation", 18, 0, ATTR_VALUE_STATUS_RPI_IN_PROGRESS},
                      StatusCase{"RapidParityInitialisationQueued", 19, 0, ATTR_VALUE_STATUS_RPI_QUEUED},
                      StatusCase{"Unsupported", 27, 0, ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER},
                      StatusCase{"Code28", 28, 0, ATTR_VALUE_STATUS_UNKNOWN},
                      StatusCase{"Code255", 255, 0x80, ATTR_VALUE_STATUS_UNKNOWN}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// No reply is never taken for a healthy drive.
TEST(LogicalDriveStatusTextOfNoReply, IsUnknown)
{
    // A default-constructed copy_ptr holds no reply at all.
    EXPECT_EQ(Schema::logicalDriveStatusText(Common::copy_ptr<LOGICAL_DRIVE_STATUS>()),
              ATTR_VALUE_STATUS_UNKNOWN);
}

// ---------------------------------------------------------------------------
// Block counts from the configuration reply: offsets 66 and 78 (32 bits),
// 234 and 242 (64 bits)

struct BlockCountCase
{
    const char* name;
    // Whether the controller reports support for physical drives above 2 TiB; the cases show that
    // this allows the wide fields to be used.
    bool largeDrivesSupported;
    std::uint32_t dataOffset;
    std::uint32_t blocksPerDrive;
    std::uint64_t extendedOffset;
    std::uint64_t extendedBlocks;
    std::uint64_t expectedOffset;
    std::uint64_t expectedBlocks;
};

std::ostream& operator<<(std::ostream& out, const BlockCountCase& c)
{
    return out << c.name;
}

class ReadBlockCounts : public ::testing::TestWithParam<BlockCountCase>
{
};

TEST_P(ReadBlockCounts, TakesTheWideFieldsOnlyWhereTheNarrowOnesDoNotFit)
{
    const BlockCountCase& c = GetParam();
    // The drive sits under an array under a controller because the helper reads the large-drive
    // support from that controller.
    DevicePtr root = SchemaTest::root();
    DevicePtr controller = attach(root, SchemaTest::controller("C"));
    if (c.largeDrivesSupported)
    {
        set(controller, ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
            ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
    }
    DevicePtr array = attach(
        controller, make<Schema::Array>(0, ByteMap(1), ByteMap(3), ByteMap(0), ByteMap(0), ByteMap(0),
                                        ByteMap(0), Common::list<Schema::LogicalDriveEntry>(), 0, false));
    DevicePtr drive = attach(array, logicalDrive(0));
    // The 32-bit fields take 4 bytes and the 64-bit fields take 8, matching the widths list.
    const auto config = reply<LOGICAL_DRIVE_CONFIG>(
        {{66, c.dataOffset}, {78, c.blocksPerDrive}, {234, c.extendedOffset}, {242, c.extendedBlocks}},
        {4, 4, 8, 8});
    // Both outputs are preset to 1, a value no case expects, so a helper that leaves an output
    // untouched fails the test.
    std::uint64_t offset = 1;
    std::uint64_t blocks = 1;
    asDrive(drive).ReadBlockCounts(config, offset, blocks);
    EXPECT_EQ(offset, c.expectedOffset);
    EXPECT_EQ(blocks, c.expectedBlocks);
}

// The all-ones 32-bit value, which the cases treat as a narrow field whose count does not fit.
constexpr std::uint32_t Full = 0xFFFFFFFF;
// This value needs more than 32 bits, so only a wide field can carry it.
constexpr std::uint64_t Wide = 0x1'2345'6789ULL;

// Each field is judged alone. With support, only an all-ones narrow field is swapped for its wide
// one, so OffsetDoesNotFitWithSupport gives offset Wide but keeps 5 blocks. Without support, the
// all-ones value is kept as it is. Narrow values that fit win even when the wide fields hold Wide.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReadBlockCounts,
    ::testing::Values(
        BlockCountCase{"NarrowFieldsWithSupport", true, 2048, 1000000, Wide, Wide, 2048, 1000000},
        BlockCountCase{"BlocksDoNotFitWithoutSupport", false, 2048, Full, 0, Wide, 2048, Full},
        BlockCountCase{"BlocksDoNotFitWithSupport", true, 2048, Full, 7, Wide, 2048, Wide},
        BlockCountCase{"OffsetDoesNotFitWithSupport", true, Full, 5, Wide, 9, Wide, 5},
        BlockCountCase{"NeitherFitsWithSupport", true, Full, Full, Wide + 1, ~0ULL, Wide + 1, ~0ULL}),
    [](const ::testing::TestParamInfo<BlockCountCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Drive counts

struct DriveCountCase
{
    const char* name;
    std::uint16_t drives;
    // Level text compared against the RAID value constants. An unlisted text counts as an unknown
    // level with 0 drives.
    const char* level;
    std::uint16_t groups;
    std::uint16_t usable;
    // Signed so that a case can expect -1 data drives per group.
    std::int64_t perGroup;
};

std::ostream& operator<<(std::ostream& out, const DriveCountCase& c)
{
    return out << c.name;
}

class DriveCounts : public ::testing::TestWithParam<DriveCountCase>
{
};

TEST_P(DriveCounts, FollowTheRaidLevel)
{
    const DriveCountCase& c = GetParam();
    DevicePtr drive = logicalDrive(1);
    // From the table: 8 drives at RAID 50 in 2 groups give 6 usable and 3 per group, and at RAID
    // 60 in 2 groups give 4 and 2. RAID 10 gives 4 of 8 and RAID 10ADM gives 2 of 8. RAID 5 with
    // no drives expects 0 usable but -1 per group.
    EXPECT_EQ(asDrive(drive).GetUsableDriveCount(c.drives, c.level, c.groups), c.usable);
    // The per-group count can differ from the usable count. RAID 4 with 8 drives expects 7 usable
    // but 0 per group. RAID 50 in 3 groups expects 0 usable but 1 per group, since 3 groups do not
    // divide 8 drives.
    EXPECT_EQ(asDrive(drive).GetDataDrivesPerGroup(c.drives, c.level, c.groups), c.perGroup);
}

// A level that needs more drives than there are gives 0 usable drives, never
// a count wrapped around 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Levels, DriveCounts,
    ::testing::Values(DriveCountCase{"Raid0", 5, ATTR_VALUE_RAID_0, 0, 5, 5},
                      DriveCountCase{"Raid1", 2, ATTR_VALUE_RAID_1, 0, 1, 1},
                      DriveCountCase{"Raid10", 8, ATTR_VALUE_RAID_10, 0, 4, 4},
                      DriveCountCase{"Raid1Adm", 3, ATTR_VALUE_RAID_1ADM, 0, 1, 1},
                      DriveCountCase{"Raid10Adm", 8, ATTR_VALUE_RAID_10ADM, 0, 2, 2},
                      DriveCountCase{"Raid4", 8, ATTR_VALUE_RAID_4, 2, 7, 0},
                      DriveCountCase{"Raid5", 4, ATTR_VALUE_RAID_5, 0, 3, 3},
                      DriveCountCase{"Raid6", 8, ATTR_VALUE_RAID_6, 0, 6, 6},
                      DriveCountCase{"Raid51", 8, ATTR_VALUE_RAID_51, 0, 3, 0},
                      DriveCountCase{"Raid61", 8, ATTR_VALUE_RAID_61, 0, 2, 0},
                      DriveCountCase{"Raid1E", 8, ATTR_VALUE_RAID_1E, 0, 0, 0},
                      DriveCountCase{"Raid50TwoGroups", 8, ATTR_VALUE_RAID_50, 2, 6, 3},
                      DriveCountCase{"Raid50GroupsNotDividingDrives", 8, ATTR_VALUE_RAID_50, 3, 0, 1},
                      DriveCountCase{"Raid50NoGroups", 8, ATTR_VALUE_RAID_50, 0, 0, 0},
                      DriveCountCase{"Raid50GroupsTooSmall", 8, ATTR_VALUE_RAID_50, 4, 0, 1},
                      DriveCountCase{"Raid60TwoGroups", 8, ATTR_VALUE_RAID_60, 2, 4, 2},
                      DriveCountCase{"Raid60GroupsTooSmall", 9, ATTR_VALUE_RAID_60, 3, 0, 1},
                      DriveCountCase{"UnknownLevel", 8, "ATTR_VALUE_RAID_7", 0, 0, 0},
                      DriveCountCase{"Raid5NoDrivesClampedAtZero", 0, ATTR_VALUE_RAID_5, 0, 0, -1},
                      DriveCountCase{"Raid6OneDriveClampedAtZero", 1, ATTR_VALUE_RAID_6, 0, 0, -1},
                      DriveCountCase{"Raid51OneDriveClampedAtZero", 1, ATTR_VALUE_RAID_51, 0, 0, 0},
                      DriveCountCase{"Raid61ThreeDrivesClampedAtZero", 3, ATTR_VALUE_RAID_61, 0, 0, 0}),
    [](const ::testing::TestParamInfo<DriveCountCase>& info) { return std::string(info.param.name); });

// Missing inputs come from the parent array's data drives and the drive's
// own level and parity group count.
TEST(DriveCountInputs, ComeFromTheArrayAndTheDriveWhenNotGiven)
{
    DevicePtr root = SchemaTest::root();
    DevicePtr controller = attach(root, SchemaTest::controller("C"));
    DevicePtr array = attach(
        controller, make<Schema::Array>(0, ByteMap(1), ByteMap(0xFF), ByteMap(0), ByteMap(0), ByteMap(0),
                                        ByteMap(0), Common::list<Schema::LogicalDriveEntry>(), 0, false));
    DevicePtr drive = attach(array, logicalDrive(0));
    set(drive, ATTR_NAME_RAID, ATTR_VALUE_RAID_50);
    set(drive, ATTR_NAME_PARITY_GROUP_COUNT, "2");
    Schema::LogicalDrive& ld = asDrive(drive);
    // Drive count 0, an empty level and group count 0xFFFF mean "not given". The helper then uses
    // the array's data drives, the drive's RAID 50 and its 2 parity groups, giving the same 6 and
    // 3 as the Raid50TwoGroups row.
    EXPECT_EQ(ld.GetUsableDriveCount(0, "", 0xFFFF), 6);
    EXPECT_EQ(ld.GetDataDrivesPerGroup(0, "", 0xFFFF), 3);
    // Given inputs win over the device's.
    EXPECT_EQ(ld.GetUsableDriveCount(4, ATTR_VALUE_RAID_5, 0xFFFF), 3);
    drive->removeAttribute(ATTR_NAME_PARITY_GROUP_COUNT);
    // Without the group count, RAID 50 has no groups and yields 0 usable drives, like the
    // Raid50NoGroups row.
    EXPECT_EQ(ld.GetUsableDriveCount(0, "", 0xFFFF), 0);
}

// ---------------------------------------------------------------------------
// State list

TEST(LogicalDriveState, KeepsEveryValueAddedInOrder)
{
    DevicePtr drive = logicalDrive(0);
    // Adding the same state twice keeps it twice; duplicates are not merged.
    asDrive(drive).AddState(ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);
    asDrive(drive).AddState(ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);
    asDrive(drive).AddState("SECOND");
    // The state attribute is a list value that keeps insertion order.
    const Common::list<Core::AttributeValue> states = drive->getAttribute(ATTR_NAME_STATE).asList();
    std::vector<std::string> texts;
    for (const Core::AttributeValue& state : states)
    {
        texts.push_back(state.toString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP,
                                               ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP, "SECOND"}));
}

TEST(LogicalDriveState, ReplacesAStateThatIsNoList)
{
    DevicePtr drive = logicalDrive(0);
    set(drive, ATTR_NAME_STATE, "plain text");
    // A state set as plain text is not a list, so AddState replaces it with a one-element list
    // instead of appending to it.
    asDrive(drive).AddState("ONE");
    EXPECT_EQ(drive->getAttribute(ATTR_NAME_STATE).asList().size(), 1u);
}

// ---------------------------------------------------------------------------
// Split mirror partners

struct SplitMirrorCase
{
    const char* name;
    bool nWayMirroring;
    bool encryption;
    // Changes the pair of matching RAID 0 drives.
    std::function<void(const DevicePtr& a, const DevicePtr& b)> change;
    bool partners;
};

std::ostream& operator<<(std::ostream& out, const SplitMirrorCase& c)
{
    return out << c.name;
}

class SplitMirrorPartner : public ::testing::TestWithParam<SplitMirrorCase>
{
protected:
    // Builds a RAID 0 drive whose compared attributes equal those of every other member built
    // here. The two signatures let a pair name each other.
    static DevicePtr member(std::uint16_t number, const char* signature, const char* other)
    {
        DevicePtr drive = logicalDrive(number);
        set(drive, ATTR_NAME_SIGNATURE, signature);
        set(drive, ATTR_NAME_SIGNATURE_OTHER, other);
        set(drive, ATTR_NAME_RAID, ATTR_VALUE_RAID_0);
        set(drive, ATTR_NAME_TOTAL_BLOCKS, "1000");
        set(drive, ATTR_NAME_STRIPE_SIZE, "256");
        set(drive, ATTR_NAME_SECTORS, "32");
        set(drive, ATTR_NAME_ARRAY_ACCELERATOR, "ENABLED");
        set(drive, ATTR_NAME_DATA_OFFSET, "0");
        set(drive, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
        // All encryption progress flags are FALSE, so only a case's change can make them differ.
        for (const char* name :
             {ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
              ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
              ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
              ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING})
        {
            set(drive, name, "FALSE");
        }
        return drive;
    }
};

TEST_P(SplitMirrorPartner, RecognisesTheOtherHalf)
{
    const SplitMirrorCase& c = GetParam();
    // The controller is not attached to the drives. It is passed to the check directly and carries
    // only the mirroring and encryption switches.
    DevicePtr controller = SchemaTest::controller("C");
    if (c.nWayMirroring)
    {
        set(controller, ATTR_NAME_NWAY_MIRRORING_ENABLED, ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
    }
    if (c.encryption)
    {
        set(controller, ATTR_NAME_ENCRYPTION_ENABLED, ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
    }
    // Each drive's other-signature names the second drive, which is what makes the two drives
    // halves of one split mirror.
    DevicePtr a = member(1, "SIG-A", "SIG-B");
    DevicePtr b = member(2, "SIG-B", "SIG-A");
    if (c.change)
    {
        c.change(a, b);
    }
    EXPECT_EQ(Schema::isSplitMirrorPartner(*a, controller, *b), c.partners);
}

// The cases expect partners to have distinct drive numbers, signatures naming each other, equal
// size and data offset, and a present accelerator attribute. A RAID 1 of double size pairs with a
// RAID 0 only when n-way mirroring is on, and two RAID 10 drives never pair. Encryption and rekey
// states must match only when the controller has encryption enabled, and two unencrypted drives
// ignore rekey state. Volatile data keys must be set on both drives or on neither.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SplitMirrorPartner,
    ::testing::Values(
        SplitMirrorCase{"MatchingStripedPair", false, false, nullptr, true},
        SplitMirrorCase{"SameDriveNumber", false, false,
                        [](const DevicePtr& a, const DevicePtr&) { set(a, ATTR_NAME_DRIVE_NUMBER, "2"); },
                        false},
        SplitMirrorCase{
            "SignaturesDoNotCrossReference", false, false,
            [](const DevicePtr&, const DevicePtr& b) { set(b, ATTR_NAME_SIGNATURE_OTHER, "SIG-C"); }, false},
        SplitMirrorCase{"OtherSignatureMissing", false, false,
                        [](const DevicePtr& a, const DevicePtr&)
                        { a->removeAttribute(ATTR_NAME_SIGNATURE_OTHER); },
                        false},
        SplitMirrorCase{"MirrorAndStripeWithNWayMirroring", true, false,
                        [](const DevicePtr& a, const DevicePtr&)
                        {
                            set(a, ATTR_NAME_RAID, ATTR_VALUE_RAID_1);
                            set(a, ATTR_NAME_TOTAL_BLOCKS, "2000");
                        },
                        true},
        SplitMirrorCase{"MirrorAndStripeWithoutNWayMirroring", false, false,
                        [](const DevicePtr& a, const DevicePtr&)
                        {
                            set(a, ATTR_NAME_RAID, ATTR_VALUE_RAID_1);
                            set(a, ATTR_NAME_TOTAL_BLOCKS, "2000");
                        },
                        false},
        SplitMirrorCase{"TwoMirrors", true, false,
                        [](const DevicePtr& a, const DevicePtr& b)
                        {
                            set(a, ATTR_NAME_RAID, ATTR_VALUE_RAID_10);
                            set(b, ATTR_NAME_RAID, ATTR_VALUE_RAID_10);
                        },
                        false},
        SplitMirrorCase{"DifferentSizes", false, false,
                        [](const DevicePtr&, const DevicePtr& b) { set(b, ATTR_NAME_TOTAL_BLOCKS, "1001"); },
                        false},
        SplitMirrorCase{"AcceleratorMissingOnBoth", false, false,
                        [](const DevicePtr& a, const DevicePtr& b)
                        {
                            // Both drives lack the accelerator attribute, yet they are expected
                            // not to be partners, so a value missing on both does not count as a
                            // match.
                            a->removeAttribute(ATTR_NAME_ARRAY_ACCELERATOR);
                            b->removeAttribute(ATTR_NAME_ARRAY_ACCELERATOR);
                        },
                        false},
        SplitMirrorCase{"DifferentDataOffsets", false, false,
                        [](const DevicePtr&, const DevicePtr& b) { set(b, ATTR_NAME_DATA_OFFSET, "64"); },
                        false},
        SplitMirrorCase{"EncryptionStatesDifferWithoutControllerEncryption", false, false,
                        [](const DevicePtr&, const DevicePtr& b)
                        { set(b, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, "OFF"); },
                        true},
        SplitMirrorCase{"EncryptionStatesDiffer", false, true,
                        [](const DevicePtr&, const DevicePtr& b)
                        { set(b, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, "OFF"); },
                        false},
        SplitMirrorCase{"EncryptedPair", false, true, nullptr, true},
        SplitMirrorCase{"BothUnencryptedIgnoreRekeyState", false, true,
                        [](const DevicePtr& a, const DevicePtr& b)
                        {
                            set(a, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, "OFF");
                            set(b, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, "OFF");
                            set(b, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT, "TRUE");
                        },
                        true},
        SplitMirrorCase{"RekeyStatesDiffer", false, true,
                        [](const DevicePtr&, const DevicePtr& b)
                        { set(b, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT, "TRUE"); },
                        false},
        SplitMirrorCase{"VolatileKeysOnOneDriveOnly", false, true,
                        [](const DevicePtr& a, const DevicePtr&)
                        { set(a, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE"); },
                        false},
        SplitMirrorCase{"VolatileKeysOnBoth", false, true,
                        [](const DevicePtr& a, const DevicePtr& b)
                        {
                            set(a, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE");
                            set(b, ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE");
                        },
                        true}),
    [](const ::testing::TestParamInfo<SplitMirrorCase>& info) { return std::string(info.param.name); });

TEST(SplitMirrorPartnerWithoutController, JudgesAsWithoutMirroringAndEncryption)
{
    // With no controller and no encryption attributes, all compared values equal and the
    // signatures crossed, the pair is still accepted.
    DevicePtr a = logicalDrive(1);
    DevicePtr b = logicalDrive(2);
    for (const DevicePtr& drive : {a, b})
    {
        for (const char* name : {ATTR_NAME_STRIPE_SIZE, ATTR_NAME_SECTORS, ATTR_NAME_ARRAY_ACCELERATOR,
                                 ATTR_NAME_DATA_OFFSET, ATTR_NAME_TOTAL_BLOCKS})
        {
            set(drive, name, "8");
        }
        set(drive, ATTR_NAME_RAID, ATTR_VALUE_RAID_0);
    }
    set(a, ATTR_NAME_SIGNATURE, "A");
    set(a, ATTR_NAME_SIGNATURE_OTHER, "B");
    set(b, ATTR_NAME_SIGNATURE, "B");
    set(b, ATTR_NAME_SIGNATURE_OTHER, "A");
    // A null DevicePtr stands for no controller.
    EXPECT_TRUE(Schema::isSplitMirrorPartner(*a, DevicePtr(), *b));
}

// ---------------------------------------------------------------------------
// Decimal parsing

struct DecimalCase
{
    const char* name;
    const char* text;
    std::int64_t expected;
};

std::ostream& operator<<(std::ostream& out, const DecimalCase& c)
{
    return out << c.name;
}

class ParseDecimal : public ::testing::TestWithParam<DecimalCase>
{
};

TEST_P(ParseDecimal, ReadsTheLeadingNumber)
{
    EXPECT_EQ(Schema::parseDecimal(GetParam().text), GetParam().expected);
}

// Leading spaces and a plus or minus sign are accepted, and reading stops at the first non-digit.
// Text with no digits gives 0, and values above 32 bits survive in the int64 result.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDecimal,
    ::testing::Values(DecimalCase{"Digits", "1171743728", 1171743728},
                      DecimalCase{"AboveThirtyTwoBits", "17592186044416", 17592186044416LL},
                      DecimalCase{"LeadingSpaceAndPlus", "  +42", 42}, DecimalCase{"Negative", "-7", -7},
                      DecimalCase{"DigitsThenLetters", "512KB", 512}, DecimalCase{"Letters", "KB512", 0},
                      DecimalCase{"Empty", "", 0}, DecimalCase{"SignOnly", "-", 0}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Remote volume ids

struct RemoteVolumeIdCase
{
    const char* name;
    const char* identifier; // null: not set
    const char* number;     // null: not set
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const RemoteVolumeIdCase& c)
{
    return out << c.name;
}

class RemoteVolumeId : public ::testing::TestWithParam<RemoteVolumeIdCase>
{
};

TEST_P(RemoteVolumeId, IsBuiltFromTheVolumesOwnAttributes)
{
    const RemoteVolumeIdCase& c = GetParam();
    DevicePtr root = SchemaTest::root();
    // The volume is built unattached and gets its attributes before it is placed under a
    // controller.
    DevicePtr volume = make<Schema::RemoteVolume>();
    if (c.identifier)
    {
        set(volume, ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, c.identifier);
    }
    if (c.number)
    {
        set(volume, ATTR_NAME_VOLUME_NUMBER, c.number);
    }
    DevicePtr first = attach(attach(root, SchemaTest::controller("C1")), volume);
    EXPECT_EQ(first->GetUniqueId(), c.expected);
    // Reported by another controller, the volume has the same id.
    DevicePtr copy = volume->Clone();
    // A clone attached under a second controller C2 must give the same id, so the id does not
    // include the controller.
    EXPECT_EQ(attach(attach(root, SchemaTest::controller("C2")), copy)->GetUniqueId(), c.expected);
}

// The id is RV: followed by the identifier, which is empty when unset. It adds ,V: and the number
// only when a number is set.
INSTANTIATE_TEST_SUITE_P(
    Forms, RemoteVolumeId,
    ::testing::Values(RemoteVolumeIdCase{"IdentifierAndNumber", "600EF1", "3", "RV:600EF1,V:3"},
                      RemoteVolumeIdCase{"NumberOnly", nullptr, "3", "RV:,V:3"},
                      RemoteVolumeIdCase{"IdentifierOnly", "600EF1", nullptr, "RV:600EF1"},
                      RemoteVolumeIdCase{"Neither", nullptr, nullptr, "RV:"}),
    [](const ::testing::TestParamInfo<RemoteVolumeIdCase>& info) { return std::string(info.param.name); });

TEST(RemoteVolumeIdentity, NeverMatchesAnotherClassWithTheSameId)
{
    DevicePtr volume = make<Schema::RemoteVolume>();
    DevicePtr drive = logicalDrive(3);
    // The drive's unique-id attribute is made equal to RV:, the id of a volume with neither
    // attribute, so only the class can tell the two apart.
    drive->setAttribute(Core::Attribute(ATTR_NAME_UNIQUE_ID, "RV:"));
    EXPECT_FALSE(volume->IsSameDevice(*drive));
}

} // namespace
