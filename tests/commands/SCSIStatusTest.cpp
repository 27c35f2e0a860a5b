/*
 * Checks how a command record turns its outcome into status text through two process-wide tables.
 * The completion table keys on command status, SCSI status, sense key, ASC and ASCQ, and its
 * fields may be wildcards. The low-level table keys on the status of a command that did not
 * complete. TestRecord sets a record's fields as an execute would, so lookups need no device.
 * StatusTableTest snapshots both tables after registration and restores them on teardown, and the
 * last test checks in a separate process that flash status registration adds its row only on its
 * first call.
 */
#include "commands/SCSIStatus.h"
#include "commands/StatusRegistration.h"
#include "core/vocabulary/StatusValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Entry = SCSIStatus::StatusTextEntry;
using LowLevelEntry = SCSIStatus::LowLevelStatusTextEntry;

// AnyCommand is the 16-bit wildcard for a row's command status (0xFFFF, per the key test below);
// Any is the 8-bit wildcard for the other four fields.
constexpr std::uint16_t AnyCommand = SCSIStatus::AnyCommandStatus;
constexpr std::uint8_t Any = SCSIStatus::AnyValue;

// A command record whose completion the test sets as an execute would.
class TestRecord : public SCSIStatus
{
public:
    // Resets first so nothing from an earlier use survives, then sets only completion fields;
    // resetStatus leaves the record completed, so statusText consults the completion table.
    static TestRecord completedWith(std::uint16_t commandStatus, std::uint8_t scsiStatus,
                                    std::uint8_t senseKey, std::uint8_t asc, std::uint8_t ascq)
    {
        TestRecord record;
        record.resetStatus();
        record.setCommandStatus(commandStatus);
        record.setScsiStatus(scsiStatus);
        record.setSense(senseKey, asc, ascq);
        return record;
    }

    // Setting any low-level status, 0 included, leaves the record not completed (the low-level
    // test checks this for 0), so statusText consults the low-level table instead.
    static TestRecord notCompletedWith(std::uint32_t lowLevelStatus)
    {
        TestRecord record;
        record.resetStatus();
        record.setLowLevelStatus(lowLevelStatus);
        return record;
    }

    using SCSIStatus::resetStatus;
    using SCSIStatus::setCommandStatus;
    using SCSIStatus::setLowLevelStatus;
    using SCSIStatus::setScsiStatus;
    using SCSIStatus::setSense;
    using SCSIStatus::setSenseKeySpecific;
};

// Prints the key in hex ahead of the text, so whole tables compare as strings and a mismatch shows
// the differing key; the clean row prints as "(0000,00,00,00,00) " followed by its text.
std::string describe(const Entry& entry)
{
    char key[64];
    std::snprintf(key, sizeof key, "(%04X,%02X,%02X,%02X,%02X) ", entry.commandStatus, entry.scsiStatus,
                  entry.senseKey, entry.asc, entry.ascq);
    return key + std::string(entry.text);
}

std::vector<std::string> describe(const Common::list<Entry>& table)
{
    std::vector<std::string> rows;
    for (const Entry& entry : table)
    {
        rows.push_back(describe(entry));
    }
    return rows;
}

// Low-level rows print their status in decimal, which the literal expectations such as "170 ..."
// rely on.
std::vector<std::string> describe(const Common::list<LowLevelEntry>& table)
{
    std::vector<std::string> rows;
    for (const LowLevelEntry& entry : table)
    {
        rows.push_back(std::to_string(entry.lowLevelStatus) + " " + entry.text);
    }
    return rows;
}

// The completion table starts with an exact all-zero row, then rows for command statuses 2, 3 and
// 4 that ignore every other field. Because lookup takes the first match, these shadow any later
// sense row for those statuses.
const Entry BuiltInRows[] = {
    {0, 0, 0, 0, 0, ATTR_VALUE_STATUS_SUCCESS},
    {2, Any, Any, Any, Any, ATTR_VALUE_STATUS_SUCCESS},
    {3, Any, Any, Any, Any, ATTR_VALUE_STATUS_SUCCESS},
    {4, Any, Any, Any, Any, ATTR_VALUE_STATUS_FAILURE},
};

// The rows the operation registrations add, in the order they run.
const Entry RegisteredRows[] = {
    {AnyCommand, 2, 5, 0x24, Any, ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB},
    {AnyCommand, 2, 5, 0x26, Any, ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST},
    {AnyCommand, 2, 5, 0x2C, Any, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR},
};

// Adding a key that is already present replaces that row and moves it to the end, as the
// replacement test shows.
void add(const Entry& entry)
{
    SCSIStatus::addStatusText(entry.commandStatus, entry.scsiStatus, entry.senseKey, entry.asc, entry.ascq,
                              entry.text);
}

// The tables are process-wide: each test starts from the table the library
// holds once its operations are registered and leaves the tables as it found
// them.
class StatusTableTest : public ::testing::Test
{
protected:
    // The snapshot is taken after registration, so it already holds what registration adds.
    // Re-adding each registered row then moves it to the end in list order. Whatever was present
    // before, the last three rows are RegisteredRows in order.
    void SetUp() override
    {
        registerFlashStatusCodes();
        m_savedTable = SCSIStatus::statusTable();
        m_savedLowLevelTable = SCSIStatus::lowLevelStatusTable();
        for (const Entry& row : RegisteredRows)
        {
            add(row);
        }
    }

    // Every current key is removed by its exact key, including keys a test added, before the saved
    // rows go back. Since adding appends, re-adding in saved order rebuilds the saved order. The
    // low-level table is restored the same way.
    void TearDown() override
    {
        for (const Entry& entry : SCSIStatus::statusTable())
        {
            SCSIStatus::removeStatusText(entry.commandStatus, entry.scsiStatus, entry.senseKey, entry.asc,
                                         entry.ascq);
        }
        for (const Entry& entry : m_savedTable)
        {
            add(entry);
        }
        for (const LowLevelEntry& entry : SCSIStatus::lowLevelStatusTable())
        {
            SCSIStatus::removeLowLevelStatusText(entry.lowLevelStatus);
        }
        for (const LowLevelEntry& entry : m_savedLowLevelTable)
        {
            SCSIStatus::addLowLevelStatusText(entry.lowLevelStatus, entry.text);
        }
    }

private:
    Common::list<Entry> m_savedTable;
    Common::list<LowLevelEntry> m_savedLowLevelTable;
};

// One completion to look up: the record's fields, the text expected and whether the table knows
// the status.
struct CompletionCase
{
    const char* what;
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::uint8_t senseKey;
    std::uint8_t asc;
    std::uint8_t ascq;
    const char* text;
    bool known;
};

// Each case is decided by the first row, in table order, that matches. Command status 2 with check
// condition 5/0x24 gets success, because the built-in status 2 row comes before the CDB row.
// Command status 1 has no row of its own, so 5/0x2C falls to the any-command flash row. A record
// that matches no row gets the failure text and is unknown, and 0xFF in a record is a plain value,
// not a wildcard.
const CompletionCase CompletionCases[] = {
    {"clean completion", 0, 0, 0, 0, 0, ATTR_VALUE_STATUS_SUCCESS, true},
    {"command status 2 before the sense rows", 2, 2, 5, 0x24, 0, ATTR_VALUE_STATUS_SUCCESS, true},
    {"command status 3, task set full", 3, 0x28, 0, 0, 0, ATTR_VALUE_STATUS_SUCCESS, true},
    {"command status 4", 4, 0, 0, 0, 0, ATTR_VALUE_STATUS_FAILURE, true},
    {"command status 4 with sense", 4, 2, 5, 0x2C, 0, ATTR_VALUE_STATUS_FAILURE, true},
    {"refused download", 0, 2, 5, 0x2C, 0, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR, true},
    {"refused download, other ASCQ", 0, 2, 5, 0x2C, 0x91, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR, true},
    {"refused download, controller status 1", 1, 2, 5, 0x2C, 0, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR, true},
    {"invalid field in CDB", 0, 2, 5, 0x24, 0, ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB, true},
    {"invalid field in CDB, status 0x00FF", 0x00FF, 2, 5, 0x24, 7, ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB,
     true},
    {"invalid field in parameter list", 1, 2, 5, 0x26, 2, ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST,
     true},
    {"unit attention", 0, 2, 6, 0x29, 0, ATTR_VALUE_STATUS_FAILURE, false},
    {"illegal request, other ASC", 0, 2, 5, 0x20, 0, ATTR_VALUE_STATUS_FAILURE, false},
    {"check condition without illegal request", 0, 2, 3, 0x2C, 0, ATTR_VALUE_STATUS_FAILURE, false},
    {"ASC 0x2C without check condition", 0, 0, 5, 0x2C, 0, ATTR_VALUE_STATUS_FAILURE, false},
    {"task set full", 0, 0x28, 0, 0, 0, ATTR_VALUE_STATUS_FAILURE, false},
    {"command status 1 alone", 1, 0, 0, 0, 0, ATTR_VALUE_STATUS_FAILURE, false},
    {"clean row is exact, not a wildcard", 0, 0, 0, 0, 1, ATTR_VALUE_STATUS_FAILURE, false},
    {"record fields of 0xFF are values", 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, ATTR_VALUE_STATUS_FAILURE, false},
};

TEST_F(StatusTableTest, CompletedCommandTakesTheFirstMatchingRow)
{
    for (const CompletionCase& c : CompletionCases)
    {
        SCOPED_TRACE(c.what);
        const TestRecord record =
            TestRecord::completedWith(c.commandStatus, c.scsiStatus, c.senseKey, c.asc, c.ascq);
        EXPECT_STREQ(record.statusText(), c.text);
        EXPECT_EQ(record.isKnownStatus(), c.known);
    }
}

struct LowLevelCase
{
    std::uint32_t lowLevelStatus;
    const char* text;
};

// Only statuses 0 and 170 have rows. Any other status, such as 31 or 0xFFFFFFFF, still reads as a
// communication error and counts as known.
TEST_F(StatusTableTest, CommandThatDidNotCompleteTakesItsLowLevelText)
{
    const LowLevelCase cases[] = {
        {0, ATTR_VALUE_STATUS_SUCCESS},
        {170, ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
        {31, ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
        {0xFFFFFFFF, ATTR_VALUE_STATUS_COMMUNICATION_ERROR},
    };
    for (const LowLevelCase& c : cases)
    {
        SCOPED_TRACE(c.lowLevelStatus);
        TestRecord record = TestRecord::notCompletedWith(c.lowLevelStatus);
        EXPECT_FALSE(record.completed());
        EXPECT_STREQ(record.statusText(), c.text);
        EXPECT_TRUE(record.isKnownStatus());

        // Completion fields left from the controller do not count when the
        // command did not complete.
        record.setCommandStatus(4);
        record.setScsiStatus(2);
        record.setSense(5, 0x2C, 0);
        EXPECT_STREQ(record.statusText(), c.text);
    }
}

// Rows are checked by position: the built-ins must be first and the registered rows last. Rows
// between them, if any, are not checked. The low-level table must hold exactly two rows.
TEST_F(StatusTableTest, BuiltInRowsComeFirstAndRegisteredRowsFollowInOrder)
{
    const std::vector<std::string> table = describe(SCSIStatus::statusTable());
    ASSERT_GE(table.size(), 7u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(table[i], describe(BuiltInRows[i]));
    }
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(table[table.size() - 3 + i], describe(RegisteredRows[i]));
    }
    EXPECT_EQ(describe(SCSIStatus::lowLevelStatusTable()),
              (std::vector<std::string>{"0 ATTR_VALUE_STATUS_SUCCESS",
                                        "170 ATTR_VALUE_STATUS_COMMUNICATION_ERROR"}));
}

TEST_F(StatusTableTest, AddingAPresentKeyReplacesItsEntryAndMovesItToTheEnd)
{
    std::vector<std::string> expected = describe(SCSIStatus::statusTable());
    const Entry replacement{2, Any, Any, Any, Any, ATTR_VALUE_STATUS_FAILURE};
    // The status 2 row sits at index 1, right after the clean row, so the expectation drops it
    // there and appends the replacement.
    expected.erase(expected.begin() + 1);
    expected.push_back(describe(replacement));

    const Entry added = SCSIStatus::addStatusText(2, Any, Any, Any, Any, ATTR_VALUE_STATUS_FAILURE);

    EXPECT_EQ(describe(added), describe(replacement));
    EXPECT_EQ(describe(SCSIStatus::statusTable()), expected);
    // The sense rows now come before the command status 2 row.
    EXPECT_STREQ(TestRecord::completedWith(2, 2, 5, 0x24, 0).statusText(),
                 ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
    // The replaced status 2 row now comes after the sense rows, so status 2 with no sense reaches
    // it and fails. The status 3 row is untouched.
    EXPECT_STREQ(TestRecord::completedWith(2, 0, 0, 0, 0).statusText(), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_STREQ(TestRecord::completedWith(3, 0, 0, 0, 0).statusText(), ATTR_VALUE_STATUS_SUCCESS);
}

TEST_F(StatusTableTest, KeysAreComparedExactlyWhenAddingAndRemoving)
{
    const std::vector<std::string> before = describe(SCSIStatus::statusTable());

    // 0x00FF is a command status of its own, not the wildcard 0xFFFF.
    SCSIStatus::addStatusText(0x00FF, 2, 5, 0x24, Any, ATTR_VALUE_STATUS_FAILURE);
    std::vector<std::string> expected = before;
    expected.push_back(describe(Entry{0x00FF, 2, 5, 0x24, Any, ATTR_VALUE_STATUS_FAILURE}));
    EXPECT_EQ(describe(SCSIStatus::statusTable()), expected);
    // Status 0 still gets the CDB text, since the any-command row comes before the new 0x00FF row.
    EXPECT_STREQ(TestRecord::completedWith(0, 2, 5, 0x24, 0).statusText(),
                 ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);

    // A key that only matches an entry through its wildcards removes nothing.
    SCSIStatus::removeStatusText(0x00FF, 2, 5, 0x24, 0);
    SCSIStatus::removeStatusText(2, 0, 0, 0, 0);
    EXPECT_EQ(describe(SCSIStatus::statusTable()), expected);

    // Only the exact key, wildcard ASCQ included, removes the row, which restores the earlier
    // table.
    SCSIStatus::removeStatusText(0x00FF, 2, 5, 0x24, Any);
    EXPECT_EQ(describe(SCSIStatus::statusTable()), before);

    // With the flash row gone, a refused download matches no row, so it falls back to failure and
    // is unknown.
    SCSIStatus::removeStatusText(AnyCommand, 2, 5, 0x2C, Any);
    EXPECT_STREQ(TestRecord::completedWith(0, 2, 5, 0x2C, 0).statusText(), ATTR_VALUE_STATUS_FAILURE);
    EXPECT_FALSE(TestRecord::completedWith(0, 2, 5, 0x2C, 0).isKnownStatus());
}

TEST_F(StatusTableTest, LowLevelTableReplacesAndRemovesByStatus)
{
    // Re-adding status 0 replaces its text and moves it behind 170.
    const LowLevelEntry added = SCSIStatus::addLowLevelStatusText(0, ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(added.lowLevelStatus, 0u);
    EXPECT_STREQ(added.text, ATTR_VALUE_STATUS_FAILURE);
    EXPECT_EQ(describe(SCSIStatus::lowLevelStatusTable()),
              (std::vector<std::string>{"170 ATTR_VALUE_STATUS_COMMUNICATION_ERROR",
                                        "0 ATTR_VALUE_STATUS_FAILURE"}));
    EXPECT_STREQ(TestRecord::notCompletedWith(0).statusText(), ATTR_VALUE_STATUS_FAILURE);

    SCSIStatus::addLowLevelStatusText(31, ATTR_VALUE_STATUS_LOW_LEVEL_BUFFER_OVERRUN);
    EXPECT_STREQ(TestRecord::notCompletedWith(31).statusText(), ATTR_VALUE_STATUS_LOW_LEVEL_BUFFER_OVERRUN);

    SCSIStatus::removeLowLevelStatusText(0);
    // Removing an absent status changes nothing. With 0 gone, a status-0 record falls back to
    // communication error like any unlisted status, leaving rows 170 and 31.
    SCSIStatus::removeLowLevelStatusText(12345);
    EXPECT_STREQ(TestRecord::notCompletedWith(0).statusText(), ATTR_VALUE_STATUS_COMMUNICATION_ERROR);
    EXPECT_EQ(SCSIStatus::lowLevelStatusTable().size(), 2u);
}

// A new record reports not completed until resetStatus runs. resetStatus zeroes every field, the
// three sense-key-specific bytes included, and marks the record completed, which the clean row
// maps to success.
TEST(SCSIStatusRecordTest, ResetBeforeARunClearsEverythingTheLastRunLeft)
{
    TestRecord record;
    EXPECT_FALSE(record.completed());

    record.resetStatus();
    record.setLowLevelStatus(170);
    record.setCommandStatus(4);
    record.setScsiStatus(2);
    record.setSense(5, 0x24, 1);
    record.setSenseKeySpecific({0xC0, 0x00, 0x02});
    EXPECT_FALSE(record.completed());
    EXPECT_EQ(record.lowLevelStatus(), 170u);
    EXPECT_EQ(record.commandStatus(), 4u);
    EXPECT_EQ(record.scsiStatus(), 2u);
    EXPECT_EQ(record.senseKey(), 5u);
    EXPECT_EQ(record.asc(), 0x24u);
    EXPECT_EQ(record.ascq(), 1u);
    EXPECT_EQ(record.senseKeySpecific(), (std::array<std::uint8_t, 3>{0xC0, 0x00, 0x02}));

    record.resetStatus();
    EXPECT_TRUE(record.completed());
    EXPECT_EQ(record.lowLevelStatus(), 0u);
    EXPECT_EQ(record.commandStatus(), 0u);
    EXPECT_EQ(record.scsiStatus(), 0u);
    EXPECT_EQ(record.senseKey(), 0u);
    EXPECT_EQ(record.asc(), 0u);
    EXPECT_EQ(record.ascq(), 0u);
    EXPECT_EQ(record.senseKeySpecific(), (std::array<std::uint8_t, 3>{}));
    EXPECT_STREQ(record.statusText(), ATTR_VALUE_STATUS_SUCCESS);
}

// Runs in a fresh process: the registration is once per process.
int registerFlashStatusCodesInFreshProcess()
{
    // Collects rows by their flash text, so the checks hold wherever in the table the row sits.
    const auto flashRows = []
    {
        std::vector<std::string> rows;
        for (const Entry& entry : SCSIStatus::statusTable())
        {
            if (std::string(entry.text) == ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)
            {
                rows.push_back(describe(entry));
            }
        }
        return rows;
    };
    // Prints the reason to stderr and yields a nonzero exit code, which fails the death test.
    const auto fail = [](const char* why)
    {
        std::fprintf(stderr, "%s\n", why);
        return 1;
    };
    // Sense 5/0x2C with ASCQ 3 matches only the flash row, whose ASCQ is a wildcard.
    const TestRecord refusedDownload = TestRecord::completedWith(0, 2, 5, 0x2C, 3);

    // Nothing has registered in this process yet, so the row must be absent and the record
    // unknown.
    if (!flashRows().empty() || refusedDownload.isKnownStatus())
    {
        return fail("flash row present before registration");
    }
    if (!registerFlashStatusCodes())
    {
        return fail("first call answered false");
    }
    const std::vector<std::string> afterFirst = describe(SCSIStatus::statusTable());
    // The first call must append exactly one flash row, as the table's last row.
    if (afterFirst.back() != describe(RegisteredRows[2]) || flashRows().size() != 1)
    {
        return fail("first call did not append the flash row");
    }
    if (std::string(refusedDownload.statusText()) != ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)
    {
        return fail("refused download has the wrong text");
    }
    // A replaced or removed row is not brought back by a later call.
    SCSIStatus::removeStatusText(AnyCommand, 2, 5, 0x2C, Any);
    // Both later calls must answer false and leave the removed row out.
    if (registerFlashStatusCodes() || registerFlashStatusCodes())
    {
        return fail("later call answered true");
    }
    if (!flashRows().empty())
    {
        return fail("later call added a row");
    }
    return 0;
}

TEST(FlashStatusRegistrationDeathTest, OnlyTheFirstCallOfAProcessAddsTheFlashRow)
{
    // With the threadsafe style, the child re-runs the test binary for this test alone. It
    // therefore does not inherit the registration that earlier fixtures performed in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit turns the function's result into the exit code. The empty pattern accepts any
    // stderr output, so only exit code 0 passes.
    EXPECT_EXIT(std::exit(registerFlashStatusCodesInFreshProcess()), ::testing::ExitedWithCode(0), "");
}

} // namespace
