/*
 * Checks that registerControllerStructureLayouts fills the process-wide structure and field tables
 * as the catalogue below expects: names in order, sizes, field counts, ascending non-overlapping
 * fields, the seven known uncovered byte ranges and selected type texts. The main fixture
 * registers once per suite and finds records by linear scan. It turns a structure name into its
 * table index by pointer difference and matches a field on that index plus its name. A separate
 * check sums each description's rows against its listed size without reading the tables. The last
 * two cases run in child processes, so the first call's timing flag and the once-only registration
 * are seen from a clean start.
 */
#include "commands/LayoutRegistration.h"
#include "commands/LayoutCatalogue.h"
#include "common/CommandTiming.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// One row of the expected catalogue. ExpectedCatalogue[i] is compared with the i-th registered
// structure, so the order of rows is part of what is tested.
struct ExpectedStructure
{
    const char* name;
    std::uint64_t size;
    // Number of field records registered for the structure, not the sum of their sizes.
    std::uint64_t fieldCount;
};

// The catalogue's structures in registration order with their sizes and
// numbers of named fields.
const ExpectedStructure ExpectedCatalogue[] = {
    {"NO_PAYLOAD", 512, 1},
    {"DUMMY_PAYLOAD", 512, 1},
    {"CHAR_PAYLOAD", 512, 1},
    {"CLP_PASS_THROUGH_BUFFER", 4352, 2},
    {"ERASE_STATE", 1024, 9},
    {"PHYSICAL_DRIVE_ERROR_LOG_ENTRY", 20, 12},
    {"PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", 512, 7},
    {"SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG", 1536, 7},
    {"SENSE_MNP_STATISTICS", 512, 44},
    {"SENSE_MNP_THRESHOLDS", 160, 37},
    {"SENSE_MNP_VIOLATIONS", 512, 6},
    {"MNP_PARAMETER_CONTROL", 128, 44},
    {"MIRROR_DRIVE_PAIR_INFO", 1536, 6},
    {"READ_WRITE_BUFFER", 512, 1},
    {"COLLECT_BUFFER_PAYLOAD", 16384, 1},
    {"NVRAM_PASS_THROUGH_PAYLOAD", 256, 1},
    {"FLASH_FBWC_PAYLOAD", 49152, 1},
    {"CLEAR_CONTROLLER_CONFIG", 512, 3},
    {"PLOV_HEADER", 48, 12},
    {"PLOV_STATUS", 44, 17},
    {"PLOV_REQUEST", 112, 13},
    {"PLOV_CTRL_INST", 40, 12},
    {"PLOV_SCSI_INST", 40, 13},
    {"MIREL_PLOV_FIXED", 204, 3},
    {"MIREL_PLOV_CHUNK", 32768, 1},
    {"SENSE_DEFERRED_UPDATE_STATUS", 156, 2},
    {"FLASH_DRIVE_OSTREL_CARRIER_PAYLOAD", 32768, 1},
    {"INJECT_FAULT", 512, 15},
    {"MARK_BAD_SECTOR", 8, 4},
    {"MESSAGE", 256, 1},
    {"REDUNDANT_CONTROLLER_PARAMETERS", 512, 30},
    {"MNP_DELAY", 512, 2},
    {"FLUSH_DISABLE_CACHE", 512, 2},
    {"LABEL_LOGICAL_DRIVE", 512, 3},
    {"REORDER_LOGICAL_DRIVES", 512, 6},
    {"SURFACE_STATUS", 7168, 35},
    {"MNP_STATUS", 16, 5},
    {"SURFACE_DELAY", 512, 3},
    {"IDENTIFY_CONTROLLER", 1024, 110},
    {"CONTROLLER_PARAMETERS", 512, 63},
    {"TRANSFER_DATA", 5, 3},
    {"CACHE_CONFIG_STATUS", 512, 51},
    {"LU_CACHE_SENSE", 512, 14},
    {"LU_CACHE_CREATE", 512, 12},
    {"LU_CACHE_STATS", 512, 19},
    {"LU_CACHE_RAM_INFO", 512, 29},
    {"SENSOR_INFO", 1516, 4},
    {"DRIVE_PARAMETERS", 256, 3},
    {"I2C_INFO", 256, 4},
    {"MCTP_INFO", 256, 5},
    {"ENCRYPTION_SET_MODE", 512, 4},
    {"ENCRYPTION_RETURN_TO_FACTORY", 512, 5},
    {"ENCRYPTION_LOCK_FIRMWARE", 512, 4},
    {"ENCRYPTION_PASSWORD", 512, 5},
    {"ENCRYPTION_VERIFY_PASSWORD", 512, 3},
    {"ENCRYPTION_LOCAL_KEK", 512, 4},
    {"ENCRYPTION_IKEK", 512, 4},
    {"ENCRYPTION_REKEY", 512, 6},
    {"ENCRYPTION_PASSWORD_RECOVERY", 512, 2},
    {"ENCRYPTION_GET_KEY", 512, 2},
    {"ENCRYPTION_GET_SERVER", 512, 2},
    {"ENCRYPTION_PASSWORD_RECOVERY_PARAMS", 512, 5},
    {"ENCRYPTION_PASSWORD_RECOVERY_PARAMS_CHECK", 512, 3},
    {"ENCRYPTION_SERVER_NAME", 512, 2},
    {"ENCRYPTION_RESCAN_KEYS", 512, 1},
    {"ENCRYPTION_BOOT_PASSWORD", 512, 4},
    {"ENCRYPTION_UNLOCK_VOLUMES", 4096, 3},
    {"ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", 512, 4},
    {"ENCRYPTION_BOOT_PASSWORD_STATUS", 512, 2},
    {"ENCRYPTION_BOOT_STATUS", 512, 3},
    {"ENCRYPTION_PASSWORD_STATUS", 512, 6},
    {"ENCRYPTION_KEY_MANAGER_STATUS", 512, 3},
    {"ENCRYPTION_IKEK_STATUS", 512, 4},
    {"ENCRYPTION_LOCAL_KEK_CACHE_ATTRIBUTES", 512, 9},
    {"ENCRYPTION_LOCAL_KEK_CACHE", 512, 6},
    {"ENCRYPTION_ROLE_SERVICES", 512, 5},
    {"ENCRYPTION_ROLE_SERVICES_RESET", 512, 3},
    {"ENCRYPTION_DRIVE_FEATURES", 512, 7},
    {"ENCRYPTION_ROLE_ATTRIBUTES", 512, 32},
    {"ENCRYPTION_AVAILABLE_FEATURES", 512, 4},
    {"DRIVE_PARAM_TABLE", 16, 12},
    {"LOGICAL_DRIVE_CONFIG", 1024, 70},
    {"IDENTIFY_LOGICAL_DRIVE", 512, 12},
    {"LOGICAL_DRIVE_STATUS", 3584, 50},
    {"PHYSICAL_DRIVE_STATUS", 3072, 80},
    {"TOTAL_BOARD_POWER", 4, 1},
    {"GET_POWER_MODE", 17, 5},
    {"GET_DEFAULT_POWER_MODE", 1, 1},
    {"SET_POWER_MODE", 4, 1},
    {"SET_SURVIVAL_MODE", 1, 1},
    {"MAINTENANCE_OPERATION", 512, 8},
    {"FAIL_PHYSICAL_DRIVE_OPERATION", 512, 2},
    {"RESET_SCSI_DEVICE_OPERATION", 512, 3},
    {"PHYSICAL_PORT_INFO", 12, 3},
    {"ADDITIONAL_PHYSICAL_PORT_INFO", 32, 7},
    {"MANAGED_CABLE_INFO", 40, 5},
    {"LONG_CONNECTOR_NAME", 8, 1},
    {"SUBSYSTEM_PARAMETERS", 2048, 43},
    {"BOX_INQUIRY_DATA", 36, 10},
    {"ALARM_STRUCTURE", 21, 5},
    {"DORV_BACKPLANE_INFO", 20, 5},
    {"SENSE_BUS_PARAMETERS", 1536, 70},
    {"EXTERNAL_BOX_PARAMETERS", 512, 10},
    {"VOLUME_PROFILE_DATA", 1740, 9},
    {"VOLUME_PROFILE_DATA_TOTAL", 24368, 3},
    {"SENSE_EXPANSION_ABILITY", 512, 8},
    {"SCSI_STANDARD_INQUIRY_DATA", 256, 7},
    {"SCSI_DEVICE_INFORMATION", 256, 6},
    {"SCSI_VENDOR_INQUIRY_DATA", 256, 5},
    {"PASS_THROUGH_SPECIAL_INQUIRY", 802, 25},
    {"NOTIFY_ON_EVENT", 512, 14},
    {"LOCAL_NVRAM_ERROR", 12, 5},
    {"MELKAR_LOCAL_NVRAM", 1024, 25},
    {"TULVEN_LOCAL_NVRAM", 8192, 27},
    {"SEPHIN_LOCAL_NVRAM", 4096, 1},
    {"PMS_RECORD", 5464, 29},
    {"PMS_VOLUME_DATA", 320, 27},
    {"PMS_PHYSICAL_DATA", 52, 8},
    {"MANUFACTURING_DATA", 66, 6},
    {"PERFORM_DEVICE_MANAGEMENT_BUFFER", 8, 2},
    {"OFA_RESPONSE_DATA", 16, 3},
    {"OFA_INITIATE_STATUS_DATA", 16, 5},
    {"OFA_ABORT_DATA", 16, 3},
    {"OFA_INITIATE_DATA", 16, 2},
    {"SENSE_FEATURE_STARTING_HEADER", 4, 3},
    {"SENSE_FEATURE_PAGE_HEADER", 4, 3},
    {"SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_1", 5, 2},
    {"SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE", 24, 8},
    {"SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1", 12, 5},
    {"SENSE_FEATURE_PAGE_3_BACKUP_SUB_PAGE_1", 5, 2},
    {"SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1", 8, 4},
    {"SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_2_ERASE", 7, 4},
    {"SENSE_FEATURE_PAGE_5_CONNECTIVITY_SUB_PAGE_1", 8, 5},
    {"SENSE_FEATURE_PAGE_6_DRIVE_SUB_PAGE_1", 7, 4},
    {"SENSE_FEATURE_PAGE_7_ENCRYPTION_SUB_PAGE_1", 5, 2},
    {"SENSE_FEATURE_PAGE_8_IO_SUB_PAGE_1", 5, 2},
    {"SENSE_FEATURE_PAGE_9_POWER_MANAGEMENT_SUB_PAGE_1", 7, 4},
    {"SENSE_FEATURE_PAGE_A_SOFTWARE_RAID_SUB_PAGE_1", 5, 2},
    {"SENSE_FEATURE_PAGE_B_BRAVIK_SUB_PAGE_1", 5, 2},
    {"SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1", 9, 5},
    {"SENSE_FEATURE_PAGE_D_NVME_SUB_PAGE_1", 8, 4},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_2_PERFORM_DEVICE_MGMT", 9, 3},
    {"SENSE_FEATURE", 512, 2},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_3_OOB_COMMAND", 9, 5},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER", 8, 2},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_5_CONTROLLER_PARAMETERS", 5, 2},
    {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_6_OFA", 7, 4},
};

// One registration is shared by every test of this fixture, and the helpers only read the tables,
// so the tests don't depend on each other's order.
class LayoutRegistrationTest : public ::testing::Test
{
protected:
    // gtest calls this once before the suite's first test. Passing false means this registration
    // never turns the timing switch on. The once-only cases below show that a later call with
    // another flag would not change it either.
    static void SetUpTestSuite()
    {
        const bool timing = false;
        registerControllerStructureLayouts(&timing);
    }

    // Linear scan by name over the registered structures; with duplicate names the first one wins.
    // A missing name throws instead of returning a sentinel, so a typo in a test fails as an
    // uncaught exception rather than reading some other record.
    static const LayoutStructRecord& structure(std::string_view name)
    {
        const LayoutStructTable& table = layoutStructTable();
        for (std::uint64_t i = 0; i < table.count; ++i)
        {
            if (name == table.entries[i].name)
            {
                return table.entries[i];
            }
        }
        throw std::runtime_error("no structure " + std::string(name));
    }

    // Zero-based position of the named structure, taken as the distance between its record and the
    // start of the entries array. With the expected order, CHAR_PAYLOAD gives 2. Field records
    // refer to structures by this index.
    static std::uint64_t indexOf(std::string_view name)
    {
        return static_cast<std::uint64_t>(&structure(name) - layoutStructTable().entries);
    }

    // Keyed on both structure index and name, because names such as reserved1 recur in several
    // structures. Returns nullptr for an unknown field, while an unknown structure still throws
    // through indexOf.
    static const LayoutFieldRecord* field(std::string_view structName, std::string_view fieldName)
    {
        const std::uint64_t index = indexOf(structName);
        const LayoutFieldTable& table = layoutFieldTable();
        for (std::uint64_t i = 0; i < table.count; ++i)
        {
            if (table.entries[i].structIndex == index && fieldName == table.entries[i].name)
            {
                return &table.entries[i];
            }
        }
        return nullptr;
    }
};

// Walks structures and fields in a single pass, so it checks how field records are grouped and
// ordered as well as each structure's own values.
TEST_F(LayoutRegistrationTest, RegistersEveryStructureInOrderWithItsSizeAndFieldCount)
{
    const LayoutStructTable& structs = layoutStructTable();
    const LayoutFieldTable& fields = layoutFieldTable();
    // ASSERT stops the test on a wrong count, so the loop below never indexes past the 147 rows of
    // ExpectedCatalogue.
    ASSERT_EQ(structs.count, 147u);
    ASSERT_EQ(fields.count, 1532u);

    // Carried across structures, so field records must come in blocks in the same order as their
    // structures. The inner loop stops at the first record of another structure, and a record out
    // of place leaves fieldIndex short of fields.count at the end.
    std::uint64_t fieldIndex = 0;
    for (std::uint64_t i = 0; i < structs.count; ++i)
    {
        const ExpectedStructure& expected = ExpectedCatalogue[i];
        EXPECT_STREQ(structs.entries[i].name, expected.name);
        EXPECT_EQ(structs.entries[i].size, expected.size) << expected.name;

        // Fields of one structure are registered together, offsets ascending,
        // inside the structure.
        std::uint64_t count = 0;
        // End of the previous field, starting at 0. Each offset must be at least this, so fields
        // may touch but not overlap: a 4-byte field at 1 ends at 5, and the next may start at 5.
        std::uint64_t end = 0;
        for (; fieldIndex < fields.count && fields.entries[fieldIndex].structIndex == i;
             ++fieldIndex, ++count)
        {
            const LayoutFieldRecord& f = fields.entries[fieldIndex];
            EXPECT_GE(f.offset, end) << expected.name << "." << f.name;
            EXPECT_GT(f.size, 0u) << expected.name << "." << f.name;
            end = f.offset + f.size;
            EXPECT_EQ(std::string_view(f.type).find("OA_"), std::string_view::npos);
        }
        EXPECT_EQ(count, expected.fieldCount) << expected.name;
        // Offsets ascend, so the last field's end is the furthest byte used; this keeps every
        // field inside its structure.
        EXPECT_LE(end, expected.size) << expected.name;
    }
    // Every field record was reached by some structure's block. Leftover records mean a block out
    // of order or a structure index beyond the table.
    EXPECT_EQ(fieldIndex, fields.count);
}

// Sums the field sizes of each structure and compares each sum with the structure's size. Only the
// seven listed structures may fall short, each by its listed number of bytes.
TEST_F(LayoutRegistrationTest, OnlyTheSevenUnnamedGapsAreLeftOut)
{
    const LayoutStructTable& structs = layoutStructTable();
    const LayoutFieldTable& fields = layoutFieldTable();
    std::vector<std::uint64_t> covered(structs.count, 0);
    for (std::uint64_t i = 0; i < fields.count; ++i)
    {
        covered[fields.entries[i].structIndex] += fields.entries[i].size;
    }
    std::map<std::string, std::uint64_t> uncovered;
    for (std::uint64_t i = 0; i < structs.count; ++i)
    {
        if (covered[i] != structs.entries[i].size)
        {
            // Unsigned subtraction. The previous test keeps fields inside their structure without
            // overlap, so the sum never exceeds the size. IDENTIFY_CONTROLLER has 1024 bytes with
            // 1023 covered, which gives 1.
            uncovered[structs.entries[i].name] = structs.entries[i].size - covered[i];
        }
    }
    const std::map<std::string, std::uint64_t> gaps = {
        {"IDENTIFY_CONTROLLER", 1},
        {"MELKAR_LOCAL_NVRAM", 256},
        {"TULVEN_LOCAL_NVRAM", 256},
        {"SENSE_FEATURE_PAGE_1_CACHE_SUB_PAGE_2_LU_CACHE", 1},
        {"SENSE_FEATURE_PAGE_2_RAID_SUB_PAGE_1", 1},
        {"SENSE_FEATURE_PAGE_4_BACKGROUND_SUB_PAGE_1", 1},
        {"SENSE_FEATURE_PAGE_C_MISC_SUB_PAGE_1", 1},
    };
    // Comparing the maps checks both the set of names and each missing byte count, so a new gap, a
    // closed gap or a changed gap size all fail.
    EXPECT_EQ(uncovered, gaps);

    // The gap in the identify reply is the byte at 115.
    EXPECT_EQ(field("IDENTIFY_CONTROLLER", "bMoreSwappedCableFlags")->offset, 114u);
    // Together with the offset of bMoreSwappedCableFlags, this bounds the one-byte gap from both
    // sides.
    EXPECT_EQ(field("IDENTIFY_CONTROLLER", "bAccessModuleStatus")->offset, 116u);
    // Pins one offset inside MELKAR_LOCAL_NVRAM, whose named fields leave 256 of its 1024 bytes
    // uncovered.
    EXPECT_EQ(field("MELKAR_LOCAL_NVRAM", "reserved1")->offset, 844u);
}

// Looks up chosen fields by name and checks the offset, size and exact type text of each,
// including array suffixes and nested structure names.
TEST_F(LayoutRegistrationTest, FieldsCarryTheirStoredTypeTexts)
{
    struct Case
    {
        const char* structure;
        const char* field;
        std::uint64_t offset;
        std::uint64_t size;
        const char* type;
    };
    // Worked sizes: IDENTIFY_CONTROLLER's reserved1 at 455 with 569 bytes ends at 1024, the
    // structure size. internalPortInfo's 96 bytes are 8 entries of the 12-byte PHYSICAL_PORT_INFO.
    // PLOVREquest at 44 with the 112-byte PLOV_REQUEST ends at 156, the end of
    // SENSE_DEFERRED_UPDATE_STATUS.
    const Case cases[] = {
        {"IDENTIFY_CONTROLLER", "dwConfigurationSignature", 1, 4, "DWORD"},
        {"IDENTIFY_CONTROLLER", "cMarketingRevision", 40, 1, "char"},
        {"IDENTIFY_CONTROLLER", "sRAMFirmwareRev", 5, 4, "char []"},
        {"IDENTIFY_CONTROLLER", "reserved1", 455, 569, "RESERVED []"},
        {"LOGICAL_DRIVE_CONFIG", "reserved1", 27, 1, "RESERVED []"},
        {"LOGICAL_DRIVE_CONFIG", "logicalDriveParamTable", 30, 16, "DRIVE_PARAM_TABLE"},
        {"LOGICAL_DRIVE_STATUS", "reserved99", 7, 126, "BYTE []"},
        {"CACHE_CONFIG_STATUS", "reserved2", 231, 1, "BYTE"},
        {"SURFACE_STATUS", "reserved2", 1393, 1, "RESERVED"},
        {"SUBSYSTEM_PARAMETERS", "internalPortInfo", 496, 96, "PHYSICAL_PORT_INFO []"},
        {"SENSE_BUS_PARAMETERS", "bMultiPathPort", 426, 16, "portName []"},
        {"SENSE_BUS_PARAMETERS", "bLongConnectorName", 1210, 64, "activeLongPortName []"},
        {"SENSE_BUS_PARAMETERS", "pbExpanderErrorInfo", 1062, 128, "QWORD []"},
        {"SCSI_STANDARD_INQUIRY_DATA", "deviceInfo", 0, 8, "SCSI_DEVICE_INFO"},
        {"ERASE_STATE", "wOffsetToLogicalDriveEraseState", 4, 4, "DWORD"},
        {"ENCRYPTION_ROLE_ATTRIBUTES", "dwNumberOfROles", 0, 4, "DWORD"},
        {"ENCRYPTION_KEY_MANAGER_STATUS", "bRetreivalStatus", 0, 1, "BYTE"},
        {"SENSE_MNP_THRESHOLDS", "wDRQTimeouts", 56, 2, "WORD"},
        {"SENSE_FEATURE", "StartingHeader", 0, 4, "SENSE_FEATURE_STARTING_HEADER"},
        {"SENSE_FEATURE_PAGE_E_COMMAND_SUB_PAGE_4_ID_CONTROLLER", "bFlags1", 4, 4, "DWORD"},
        {"SENSE_DEFERRED_UPDATE_STATUS", "PLOVREquest", 44, 112, "PLOV_REQUEST"},
        {"TRANSFER_DATA", "transfer_count", 3, 2, "WORD"},
    };
    for (const Case& c : cases)
    {
        const LayoutFieldRecord* f = field(c.structure, c.field);
        // ASSERT ends this test body before a missing field would be dereferenced on the next
        // lines.
        ASSERT_NE(f, nullptr) << c.structure << "." << c.field;
        EXPECT_EQ(f->offset, c.offset) << c.structure << "." << c.field;
        EXPECT_EQ(f->size, c.size) << c.structure << "." << c.field;
        EXPECT_STREQ(f->type, c.type) << c.structure << "." << c.field;
    }
}

// Checks the descriptions themselves: the rows of each must add up to its listed size, whatever
// registration stored.
TEST_F(LayoutRegistrationTest, ListedSizesMatchTheDescribedRows)
{
    for (const LayoutStructDescription& layout : controllerStructureLayouts())
    {
        EXPECT_EQ(layoutRowsTotal(layout.rows), layout.size) << layout.name;
    }
}

// The timing switch and the once-only guard are process-wide, so each case
// runs in a fresh child process.
class LayoutRegistrationOnceTest : public ::testing::Test
{
protected:
    // The threadsafe style starts the child by re-running the test binary for this one test. The
    // child therefore begins with the timing switch and the registration guard untouched, rather
    // than inheriting the parent's state through a fork.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Maps the checked condition to the exit status the EXPECT_EXIT calls require: 0 on success, 1
    // otherwise.
    static int exitCode(bool condition) { return condition ? 0 : 1; }
};

// In a fresh process, timing starts off and the first call, passing true, switches it on. A second
// call passing false neither switches it off nor registers the catalogue again, so the counts stay
// 147 and 1532.
TEST_F(LayoutRegistrationOnceTest, FirstCallSetsTheTimingSwitchAndLaterCallsChangeNothing)
{
    // The whole block runs in the child and only its exit status reaches the parent, so every
    // condition is folded into one exit code.
    EXPECT_EXIT(
        {
            const bool before = isCommandTimingLogEnabled();
            const bool on = true;
            const bool off = false;
            registerControllerStructureLayouts(&on);
            registerControllerStructureLayouts(&off);
            std::exit(exitCode(!before && isCommandTimingLogEnabled() && layoutStructTable().count == 147 &&
                               layoutFieldTable().count == 1532));
        },
        ::testing::ExitedWithCode(0), "");
}

// The reverse order: the first call passes false and the later true is ignored, so timing stays
// off and there are still 147 structures.
TEST_F(LayoutRegistrationOnceTest, SwitchStaysOffWhenTheFirstCallPassesOff)
{
    EXPECT_EXIT(
        {
            const bool off = false;
            const bool on = true;
            registerControllerStructureLayouts(&off);
            registerControllerStructureLayouts(&on);
            std::exit(exitCode(!isCommandTimingLogEnabled() && layoutStructTable().count == 147));
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
