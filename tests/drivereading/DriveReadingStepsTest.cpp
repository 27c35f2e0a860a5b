// Steps of the physical drive reading run on a drive and a controller of
// their own with replies a test fills: the firmware revision order, the
// wear gauge, erase state words, the path list, encryption flags, the NVMe
// configuration restriction, and the checks of a reserved information
// record.
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/ReadPhysicalDriveInfo.h"
#include "schema/ArrayController.h"
#include "schema/PhysicalDrive.h"
#include "schema/ReservedInformationSector.h"
#include "schema/Sanitize.h"
#include "sysmod/SysModDeviceRecord.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Operations::ReadPhysicalDriveInfo;
using Reply = ReadPhysicalDriveInfo::Reply;

// Gives each test an array controller and a physical drive of its own, plus one zeroed reply. A
// test sets only the reply fields and controller attributes a step reads, then calls that single
// step directly and reads what it published on the drive.
class DriveReadingSteps : public ::testing::Test
{
protected:
    // The controller is built from a device record whose only field is an instance id. The drive
    // is built from an empty string. Neither comes from a discovery pass.
    DriveReadingSteps()
    {
        Interface::SysMod::SysModDeviceRecord::Fields fields;
        fields[Interface::SysMod::SysModDeviceRecord::InstanceId] = "PCI\\STEPS";
        m_controllerDevice = shared_ptr<Core::Device>(new Schema::ArrayController(
            Interface::SysMod::SysModDeviceRecord::format(fields), 32, 128, "STEPS"));
        m_drive = shared_ptr<Core::Device>(new Schema::PhysicalDrive(std::string(), 5, 2));
    }

    // The reading steps take devices by reference, so these dereference the shared pointers. The
    // fixture keeps ownership.
    Core::Device& controller() { return *m_controllerDevice; }
    Core::Device& drive() { return *m_drive; }
    // Turns on a support attribute of the controller, such as the gas gauge one, that a step
    // checks before it reads the reply.
    void setTrue(const char* name) { Operations::publishBoolean(controller(), name, true); }
    // Reports a missing attribute as "<absent>" rather than an empty string, so an expectation can
    // tell "not published" from "published empty".
    std::string attribute(const char* name) const
    {
        return m_drive->hasAttribute(name) ? m_drive->getAttributeString(name) : "<absent>";
    }

    shared_ptr<Core::Device> m_controllerDevice;
    shared_ptr<Core::Device> m_drive;
    // Value-initialised, so every reply field a test does not set is zero.
    Reply m_reply{};
};

// One call of firmwareOlderThan(firmware, minimum). `older` is its expected result, and `name`
// becomes the test name.
struct RevisionCase
{
    const char* name;
    const char* firmware;
    const char* minimum;
    bool older;
};

// gtest prints a parameter through this overload. Printing only the name keeps raw revision bytes
// out of failure messages.
void PrintTo(const RevisionCase& c, std::ostream* out)
{
    *out << c.name;
}

class RevisionOrder : public ::testing::TestWithParam<RevisionCase>
{
};

// Revisions compare byte by byte over the shorter length, bytes as unsigned
// values; a revision that is the start of the other sorts first.
TEST_P(RevisionOrder, TellsAnOlderRevision)
{
    const RevisionCase& c = GetParam();
    EXPECT_EQ(ReadPhysicalDriveInfo::firmwareOlderThan(c.firmware, c.minimum), c.older);
}

// B10 against B2 compares two bytes: 'B' equals 'B', then '1' is below '2', so B10 is older even
// though 10 exceeds 2. QX against QXD1 matches over two bytes, so the shorter QX sorts first. 0xC1
// is 193 as unsigned, which is above 'A' at 65, so it is not older.
INSTANTIATE_TEST_SUITE_P(Firmware, RevisionOrder,
                         ::testing::Values(RevisionCase{"EqualWidthOlder", "0103", "0104", true},
                                           RevisionCase{"EqualWidthSame", "0104", "0104", false},
                                           RevisionCase{"EqualWidthNewer", "B2A0", "B1Z9", false},
                                           RevisionCase{"OneSortsBeforeTwo", "B10", "B2", true},
                                           RevisionCase{"TwoSortsAfterOne", "B2", "B10", false},
                                           RevisionCase{"SameRevision", "B2", "B2", false},
                                           RevisionCase{"NumbersAreNotValues", "99", "100", false},
                                           RevisionCase{"ShorterNumberByItsDigits", "100", "99", true},
                                           RevisionCase{"PrefixSortsFirst", "QX", "QXD1", true},
                                           RevisionCase{"LongerWithTheSameStart", "QXD1", "QX", false},
                                           RevisionCase{"HighBytesSortLast", "\xC1", "A", false}),
                         [](const ::testing::TestParamInfo<RevisionCase>& info)
                         { return std::string(info.param.name); });

// The first five values after the name fill the step's inputs: the interface text,
// wExtraDeviceFlags, wPowerOnHours and wPercentEnduranceUsed. The last five are the expected
// attribute texts, with Absent where nothing may be published.
struct WearCase
{
    const char* name;
    const char* interface;
    std::uint16_t extraFlags;
    std::uint16_t hours;
    std::uint16_t endurance;
    const char* utilization;
    const char* days;
    const char* warning56;
    const char* utilizationWarning;
    const char* logFull;
};

void PrintTo(const WearCase& c, std::ostream* out)
{
    *out << c.name;
}

class WearGauge : public DriveReadingSteps, public ::testing::WithParamInterface<WearCase>
{
};

// The gas gauge support is switched on first. Without it the step is not expected to read the
// gauge at all.
TEST_P(WearGauge, PublishesTheGaugeOfASolidStateDrive)
{
    const WearCase& c = GetParam();
    setTrue(ATTR_NAME_GASGAUGE_SUPPORTED);
    m_reply.wExtraDeviceFlags = c.extraFlags;
    m_reply.wPowerOnHours = c.hours;
    m_reply.wPercentEnduranceUsed = c.endurance;
    ReadPhysicalDriveInfo::readWearGauge(m_reply, controller(), drive(), c.interface);
    EXPECT_EQ(attribute(ATTR_NAME_EXINFO_SSD_UTILIZATION), c.utilization);
    EXPECT_EQ(attribute(ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), c.days);
    EXPECT_EQ(attribute(ATTR_NAME_EXINFO_HAS_56DAY_WARNING), c.warning56);
    EXPECT_EQ(attribute(ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING), c.utilizationWarning);
    EXPECT_EQ(attribute(ATTR_NAME_EXINFO_LOG_FULL), c.logFull);
}

// Same text that attribute() returns for a missing attribute.
constexpr const char* Absent = "<absent>";

// The utilization text is the endurance word divided by 100, with six decimals: 5000 gives
// 50.000000 and 9600 gives 96.000000. Every case sets flag 0x0400. The trip case adds 0x0200,
// which keeps the utilization but drops the forecast and both warnings. An endurance word of
// 0x8000 gives 0.000000 with the log marked full.
INSTANTIATE_TEST_SUITE_P(
    Steps, WearGauge,
    ::testing::Values(WearCase{"EmptyLogFull", ATTR_VALUE_INTERFACE_SATA_SSD, 0x0400, 10, 0x8000, "0.000000",
                               Absent, Absent, Absent, ATTR_VALUE_EXINFO_LOG_FULL_TRUE},
                      WearCase{"HalfWornAfterAThousandHours", ATTR_VALUE_INTERFACE_SAS_SSD, 0x0400, 1000,
                               5000, "50.000000", "41", ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
                               ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE,
                               ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
                      WearCase{"BeyondAHundredCountsAsAHundred", ATTR_VALUE_INTERFACE_NVME, 0x0400, 1000,
                               12000, "120.000000", "0", ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
                               ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT,
                               ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
                      WearCase{"SmartTripGivesNoForecast", ATTR_VALUE_INTERFACE_SAS_SSD, 0x0600, 1000, 9600,
                               "96.000000", Absent, Absent, Absent, ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
                      // The gauge is read for the three interfaces exactly: a solid-state
                      // drive of 4096-byte blocks has none.
                      WearCase{"FourKSataSolidStateDriveHasNone", ATTR_VALUE_INTERFACE_SATA_SSD_4K, 0x0400,
                               1000, 5000, Absent, Absent, Absent, Absent, Absent},
                      WearCase{"FourKSasSolidStateDriveHasNone", ATTR_VALUE_INTERFACE_SAS_SSD_4K, 0x0400,
                               1000, 5000, Absent, Absent, Absent, Absent, Absent},
                      WearCase{"SpinningDriveHasNone", ATTR_VALUE_INTERFACE_SAS, 0x0400, 1000, 5000, Absent,
                               Absent, Absent, Absent, Absent}),
    [](const ::testing::TestParamInfo<WearCase>& info) { return std::string(info.param.name); });

// `word` is the controller's erase state word. The other fields are the expected decoded status,
// erase status, pattern (empty for none) and percent.
struct EraseCase
{
    const char* name;
    std::uint16_t word;
    const char* status;
    const char* eraseStatus;
    const char* pattern;
    std::uint16_t percent;
};

void PrintTo(const EraseCase& c, std::ostream* out)
{
    *out << c.name;
}

class EraseState : public ::testing::TestWithParam<EraseCase>
{
};

TEST_P(EraseState, DecodesTheControllersWord)
{
    const EraseCase& c = GetParam();
    // Starting as in progress lets a word whose status the decoder does not recognise leave this
    // value unchanged, as the 0x0006 case expects.
    Schema::Sanitize::Progress progress;
    progress.driveStatus = ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    Schema::Sanitize::decodeEraseState(c.word, progress);
    EXPECT_EQ(progress.driveStatus, c.status);
    EXPECT_EQ(progress.eraseStatus, c.eraseStatus);
    EXPECT_EQ(progress.pattern, c.pattern);
    EXPECT_EQ(progress.percent, c.percent);
}

// In every case the word's high byte equals the expected percent: 0x32 is 50, 0x05 is 5, 0x64 is
// 100 and 0x00 is 0. A completed erase keeps no pattern.
INSTANTIATE_TEST_SUITE_P(
    Sanitize, EraseState,
    ::testing::Values(EraseCase{"ErasingWithPatternThree", 0x3242, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
                                ATTR_VALUE_ERASE_STATUS_ERASING, ATTR_VALUE_ERASE_PATTERN_3, 50},
                      EraseCase{"QueuedBlockErase", 0x0089, ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
                                ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE,
                                ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE, 0},
                      EraseCase{"OverwriteOfTheSecondSanitizeCode", 0x05B2,
                                ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, ATTR_VALUE_ERASE_STATUS_ERASING,
                                ATTR_VALUE_ERASE_PATTERN_OVERWRITE, 5},
                      EraseCase{"CompletedKeepsNoPattern", 0x6443, ATTR_VALUE_STATUS_ERASE_COMPLETED,
                                ATTR_VALUE_ERASE_STATUS_COMPLETED, "", 100},
                      EraseCase{"UnknownStatusStaysInProgress", 0x0006, ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
                                ATTR_VALUE_ERASE_STATUS_ERASING, "", 0}),
    [](const ::testing::TestParamInfo<EraseCase>& info) { return std::string(info.param.name); });

TEST(SanitizeProgress, RoundsTheIndication)
{
    // The argument is a 16-bit fraction of the whole. 0x8000 × 100 / 65536 is exactly 50. 0xFFFF
    // gives 99.998, so the expected 100 shows rounding rather than truncation.
    EXPECT_EQ(Schema::Sanitize::progressPercent(0x8000), 50);
    EXPECT_EQ(Schema::Sanitize::progressPercent(0xFFFF), 100);
    EXPECT_EQ(Schema::Sanitize::progressPercent(0), 0);
}

// Present map 0x03, failure map 0x22, active path 1: the failed active path
// first, then path 0; path 5 (failed, not present) counts but gets no
// short path text.
TEST_F(DriveReadingSteps, PathListPutsTheActivePathFirst)
{
    // Multi-path support is set here as a string value rather than through setTrue. Without it no
    // path list is expected.
    Operations::set(controller(), ATTR_NAME_MULTI_PATH_SUPPORTED, ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);
    m_reply.bRedundantPathPresentMap = 0x03;
    m_reply.bRedundantPathFailureMap = 0x22;
    m_reply.bActivePathNumber = 1;
    m_reply.bPhysicalBay = 5;
    // Port names take two bytes per path: "1I" is path 0 and "2I" is path 1. Offset 10 is path 5,
    // and the box array is indexed by the same path numbers.
    std::memcpy(m_reply.bMultiPathPort, "1I2I", 4);
    std::memcpy(m_reply.bMultiPathPort + 10, "3E", 2);
    m_reply.bMultiPathBox[0] = 1;
    m_reply.bMultiPathBox[1] = 1;
    m_reply.bMultiPathBox[5] = 4;
    // Unlike the other steps, the path step takes the controller's shared pointer. The status step
    // then derives the drive-level status from the same reply.
    ReadPhysicalDriveInfo::readMultiDomainPaths(m_reply, m_controllerDevice, drive());
    ReadPhysicalDriveInfo::readMultiDomainStatus(m_reply, drive());

    std::vector<std::string> paths;
    // Each list element holds a map. It is flattened to "port box status active" so that the whole
    // list compares in one expectation.
    for (const Core::AttributeValue& path : drive().getAttribute(ATTR_NAME_MULTI_DOMAIN_PATHS).asList())
    {
        Core::AttributeMap record = path.any().get<Core::AttributeMap>();
        paths.push_back(record[ATTR_NAME_PORT].toString() + " " + record[ATTR_NAME_BOX].toString() + " " +
                        record[ATTR_NAME_MULTI_DOMAIN_STATUS].toString() + " " +
                        record[ATTR_NAME_IS_PATH_ACTIVE].toString());
    }
    // Paths 0 and 1 are present (0x03), and paths 1 and 5 failed (0x22). Their union, 0x23, has
    // three bits, which gives the total of 3.
    EXPECT_EQ(paths,
              (std::vector<std::string>{
                  "2I 1 ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE ATTR_VALUE_IS_PATH_ACTIVE_TRUE",
                  "1I 1 ATTR_VALUE_MULTI_DOMAIN_STATUS_OK ATTR_VALUE_IS_PATH_ACTIVE_FALSE",
                  "3E 4 ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE ATTR_VALUE_IS_PATH_ACTIVE_FALSE"}));
    EXPECT_EQ(attribute(ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS), "3");
    // The short texts are "port:box:bay" with the drive's bay 5. They go by path number, not by
    // the active-first order of the list, and the not-present path 5 gets none.
    EXPECT_EQ(attribute(ATTR_NAME_MULTI_DOMAIN_PATH_0), "1I:1:5");
    EXPECT_EQ(attribute(ATTR_NAME_MULTI_DOMAIN_PATH_1), "2I:1:5");
    EXPECT_EQ(attribute(ATTR_NAME_MULTI_DOMAIN_PATH_2), Absent);
    EXPECT_EQ(attribute(ATTR_NAME_MULTI_DOMAIN_STATUS), ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);
}

// Key flags of a drive that is not encrypted say nothing.
TEST_F(DriveReadingSteps, EncryptionFlagsOfAnUnencryptedDriveAreNotPublished)
{
    // The controller reports encryption enabled, yet the drive's flags mark it unencrypted. The
    // key name "KEY" in the reply must not be published either.
    setTrue(ATTR_NAME_ENCRYPTION_ENABLED);
    m_reply.bEncryptionFlags = 0x84;
    std::memcpy(m_reply.sEncryptionKeyName, "KEY", 3);
    ReadPhysicalDriveInfo::readEncryption(m_reply, controller(), drive());
    EXPECT_EQ(attribute(ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY), Absent);
    EXPECT_EQ(attribute(ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_TOLK_CONNECTION_ISSUE), Absent);
    EXPECT_EQ(attribute(ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE), ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE);
    EXPECT_EQ(attribute(ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME), Absent);
}

// The NVMe configuration restriction holds for the NVMe interface exactly:
// an NVMe drive of 4096-byte blocks ("_4K") on a controller that configures
// 4K drives but no NVMe drives stays as it was.
TEST_F(DriveReadingSteps, TheNvmeRestrictionIsForTheExactInterface)
{
    // The controller supports 4K RAID, but no NVMe support attribute is set. This is what makes
    // the exact-interface rule visible.
    setTrue(ATTR_NAME_4K_RAID_SUPPORTED);
    m_reply.bDeviceFlags = 0x01;
    const struct
    {
        const char* interface;
        std::uint16_t blockSize;
        const char* type;
    } cases[] = {
        {ATTR_VALUE_INTERFACE_NVME, 512, ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID},
        {"ATTR_VALUE_INTERFACE_NVME_4K", 4096, Absent},
    };
    for (const auto& c : cases)
    {
        // Removing the type each round keeps a type published by the first case from satisfying,
        // or spoiling, the second case's expectation.
        drive().removeAttribute(ATTR_NAME_DRIVE_TYPE);
        m_reply.wLogicalBlockSize = c.blockSize;
        ReadPhysicalDriveInfo::readConfigurationRestrictions(
            m_reply, controller(), c.interface, ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE, drive());
        // Streaming the interface labels which round of the loop failed.
        EXPECT_EQ(attribute(ATTR_NAME_DRIVE_TYPE), c.type) << c.interface;
    }
}

// A record with its signature, length check and CRC-32 over the span from
// the signature to the span's end.
std::vector<std::uint8_t> record(std::size_t size, std::uint16_t lengthCheck, std::uint32_t spanEnd)
{
    // Layout: CRC big-endian at 4..7, signature at 8..15, length check big-endian at 16..17 and
    // span end big-endian at 24..27. Everything else stays zero. The CRC field lies before offset
    // 8, so it is outside its own span.
    std::vector<std::uint8_t> bytes(size, 0);
    std::memcpy(bytes.data() + 8, "ZKOA_RIS", 8);
    bytes[16] = static_cast<std::uint8_t>(lengthCheck >> 8);
    bytes[17] = static_cast<std::uint8_t>(lengthCheck);
    for (int i = 0; i < 4; ++i)
    {
        // Shifts of 24, 16, 8 and 0 store the most significant byte first.
        bytes[24 + i] = static_cast<std::uint8_t>(spanEnd >> (24 - 8 * i));
    }
    // The CRC is written only when the span fits the buffer. Otherwise it stays zero, as in the
    // span-beyond-the-record case.
    if (spanEnd >= 8 && spanEnd <= size)
    {
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0L, bytes.data() + 8, static_cast<uInt>(spanEnd - 8)));
        for (int i = 0; i < 4; ++i)
        {
            bytes[4 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        }
    }
    return bytes;
}

TEST(ReservedInformationRecord, IsCheckedBySignatureLengthAndCrc)
{
    using Schema::ReservedInformationSector;
    EXPECT_TRUE(ReservedInformationSector::isValidRecord(record(20480, 100, 20480)));
    // The span may end before the record does: 4096 of 20480 bytes. The length check is accepted
    // from 9 to 259 and rejected at 8 and 260.
    EXPECT_TRUE(ReservedInformationSector::isValidRecord(record(20480, 9, 4096)));
    EXPECT_TRUE(ReservedInformationSector::isValidRecord(record(20480, 259, 4096)));
    EXPECT_FALSE(ReservedInformationSector::isValidRecord(record(20480, 8, 4096)));
    EXPECT_FALSE(ReservedInformationSector::isValidRecord(record(20480, 260, 4096)));
    std::vector<std::uint8_t> flipped = record(20480, 100, 4096);
    // Byte 7 is the CRC's last byte. One flipped bit there makes the stored CRC differ from the
    // computed one.
    flipped[7] ^= 0x01;
    EXPECT_FALSE(ReservedInformationSector::isValidRecord(flipped));
    // A span beyond the record, a record too short for its header.
    EXPECT_FALSE(ReservedInformationSector::isValidRecord(record(20480, 100, 20481)));
    std::vector<std::uint8_t> cut = record(4096, 100, 4096);
    // Twenty bytes end before the span-end field at offset 24.
    cut.resize(20);
    EXPECT_FALSE(ReservedInformationSector::isValidRecord(cut));
    EXPECT_FALSE(ReservedInformationSector::isValidRecord({}));
}

// A record must hold every byte the getters read: the creating controller's
// serial number and the box and bay of the creating drive's entry (at 16436
// + 28 x index, bytes 1 and 2). Its signature, length and CRC may hold over
// a shorter span.
TEST(ReservedInformationRecord, MustHoldTheFieldsItsGettersRead)
{
    using Schema::ReservedInformationSector;
    struct Case
    {
        const char* what;
        std::size_t size;
        std::uint8_t index;
        bool valid;
    };
    // Entry i starts at 16436 + 28 × i, with its bay at +2. Entry 0's bay is byte 16438, so the
    // record needs 16439 bytes. Entry 3 starts at 16520, with its bay at 16522, so it needs 16523
    // bytes. Entry 255 starts at 23576, beyond 20480.
    const Case cases[] = {
        {"no serial number", 4096, 0, false},
        {"serial number, no drive table", 4208, 0, false},
        {"entry 0 without its bay", 16438, 0, false},
        {"entry 0 to its bay", 16439, 0, true},
        {"entry 3 without its bay", 16436 + 84 + 2, 3, false},
        {"entry 3 to its bay", 16436 + 84 + 3, 3, true},
        {"entry 255 beyond the record", 20480, 255, false},
    };
    for (const Case& c : cases)
    {
        // Every record uses span 4096 and length check 100, so signature, length and CRC pass
        // whenever the size reaches 4096. Only the field coverage decides the result.
        std::vector<std::uint8_t> bytes = record(c.size, 100, 4096);
        // The index lies outside the span the CRC covers.
        bytes[0] = c.index;
        // Streaming `what` labels which case failed.
        EXPECT_EQ(ReservedInformationSector::isValidRecord(bytes), c.valid) << c.what;
    }
}

} // namespace
