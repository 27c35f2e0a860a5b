// The report of one flash step's result and the decoding of an enclosure's
// internal failure code.

#include "EngineFixture.h"

#include "common/List.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/StatusValues.h"

using namespace EngineTest;

namespace
{

using AttributeList = std::vector<std::pair<const char*, std::string>>;

struct ReportCase
{
    // Names the instantiated test, and PrintTo prints only it, so a failing case is reported by
    // name rather than as raw bytes.
    const char* name;
    bool success;
    // With withList, an ATTR_NAME_OPERATION_RETURN_LIST is attached even when failedSeps is empty;
    // that is what separates FailureWithEmptyList ("No additional status information") from
    // FailureWithoutList ("No status information").
    bool withList;
    // One attribute list per failed SEP, in list order; the two Critical cases swap the order of
    // -5 and 4 and both expect 8.
    std::vector<AttributeList> failedSeps;
    // Expected answer of reportOperationReturn: 0 on success, 9 for a plain failure, 8 when any
    // SEP carries ATTR_NAME_ADDITIONAL_STATUS -5, logged as 0xfffffffb.
    int code;
    // Lines of the component log, in this order.
    std::vector<std::string> lines;
    // A command the controller refused: the result's own status attributes,
    // reported with their reason.
    AttributeList refusal = {};
};

void PrintTo(const ReportCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReportTest : public EngineFixture, public ::testing::WithParamInterface<ReportCase>
{
};

const ReportCase ReportCases[] = {
    {"Success", true, false, {}, 0, {" - The SEP flash operation succeeded\n", " \n"}},
    {"FailureWithoutList",
     false,
     false,
     {},
     9,
     {" - The SEP flash operation failed *****\n", "   No status information is available.\n"}},
    {"FailureWithEmptyList",
     false,
     true,
     {},
     9,
     {" - The SEP flash operation failed *****\n", "   No additional status information is available.\n"}},
    {"CriticalFirstStaysCritical",
     false,
     true,
     {{{"ATTR_NAME_ADDITIONAL_STATUS", "-5"}}, {{"ATTR_NAME_ADDITIONAL_STATUS", "4"}}},
     8,
     {"   ATTR_NAME_ADDITIONAL_STATUS = -5\n", "   Internal Failure code 0xfffffffb\n",
      "   critical error: SEP component failed to flash - replace\n", "   ATTR_NAME_ADDITIONAL_STATUS = 4\n",
      "   Internal Failure code 0x4\n", "    Backplane component 3 failed to flash - replace\n"}},
    {"CriticalLastMakesItCritical",
     false,
     true,
     {{{"ATTR_NAME_ADDITIONAL_STATUS", "4"}}, {{"ATTR_NAME_ADDITIONAL_STATUS", "-5"}}},
     8,
     {"   Internal Failure code 0x4\n", "   Internal Failure code 0xfffffffb\n"}},
    {"SenseCodeExplained",
     false,
     true,
     {{{"ATTR_NAME_SCSI_ASC", "38"}, {"ATTR_NAME_UNIQUE_ID", "SEP:1"}}},
     9,
     {"   ATTR_NAME_SCSI_ASC = 38\n", "      Invalid ROM image.\n", "   ATTR_NAME_UNIQUE_ID = SEP:1\n"}},
    {"SenseCodeWithBlankAndSign",
     false,
     true,
     {{{"ATTR_NAME_SCSI_ASC", " +44"}}},
     9,
     {"      Internal enclosure error.\n"}},
    {"UnknownSenseCode", false, true, {{{"ATTR_NAME_SCSI_ASC", "99"}}}, 9, {"   ATTR_NAME_SCSI_ASC = 99\n"}},
    // A NUL would end the line's value early: it is written as "\0".
    {"NulInAValue",
     false,
     true,
     {{{"ATTR_NAME_UNIQUE_ID", std::string("SEP:1\0x", 7)}}},
     9,
     {"   ATTR_NAME_UNIQUE_ID = SEP:1\\0x\n"}},
    // The refusal's reason follows the line that no status information is
    // available, on a line of its own.
    {"RefusedCommandWithItsReason",
     false,
     false,
     {},
     9,
     {" - The SEP flash operation failed *****\n", "   No status information is available.\n",
      " - Reason: failure, SCSI status 2, sense key 5, ASC 36, ASCQ 0 (Invalid Field in CDB)\n"},
     {{ATTR_NAME_SCSI_STATUS, "2"},
      {ATTR_NAME_SCSI_SENSE_KEY, "5"},
      {ATTR_NAME_SCSI_ASC, "36"},
      {ATTR_NAME_SCSI_ASCQ, "0"}}},
};

} // namespace

TEST_P(ReportTest, WritesTheOutcome)
{
    const ReportCase& c = GetParam();
    // A refusal builds a plain failure that carries its own SCSI status attributes; otherwise a
    // failure has the status that points at a return list.
    Core::OperationReturn result = c.success ? Core::OperationReturn()
                                   : !c.refusal.empty()
                                       ? Core::OperationReturn(ATTR_VALUE_STATUS_FAILURE)
                                       : Core::OperationReturn(ATTR_VALUE_STATUS_OPERATION_RETURN_LIST);
    for (const auto& [name, value] : c.refusal)
    {
        // Only refusal cases put attributes on the outer result; in every other case this loop
        // does nothing.
        result.setAttribute(Core::Attribute(name, value));
    }
    if (c.withList)
    {
        Common::list<Core::OperationReturn> failed;
        for (const AttributeList& attributes : c.failedSeps)
        {
            Core::OperationReturn sep(ATTR_VALUE_STATUS_FAILURE);
            // The SEP entry keeps only the case's own attributes, with no status of its own.
            sep.removeAttribute(ATTR_NAME_STATUS);
            for (const auto& [name, value] : attributes)
            {
                sep.setAttribute(Core::Attribute(name, value));
            }
            failed.push_back(sep);
        }
        // The list is attached whole after it is built, so an empty failedSeps still yields an
        // empty list attribute.
        result.setAttribute(Core::Attribute(ATTR_NAME_OPERATION_RETURN_LIST, Core::AttributeValue(failed)));
    }
    // The third argument is true only for a refusal, which the Refused case expects to add the " -
    // Reason:" line after the no-status line.
    EXPECT_EQ(engine().reportOperationReturn(result, "SEP flash", !c.refusal.empty()), c.code);
    std::size_t position = 0;
    const std::string log = console();
    for (const std::string& line : c.lines)
    {
        // Each search starts where the previous match began, so the lines must appear in the
        // case's order; a line equal to the previous one would match the same place.
        position = log.find(line, position);
        ASSERT_NE(position, std::string::npos) << line;
    }
}

// Each case's name becomes its test name, so the names must stay unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Results, ReportTest, ::testing::ValuesIn(ReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, InternalFailureBits)
{
    // Both calls answer 9, and neither value is taken as critical.
    EXPECT_EQ(TavFlash::decodeInternalFailure(0), 9);
    EXPECT_EQ(TavFlash::decodeInternalFailure(0xC0), 9);
    const std::string log = console();
    EXPECT_NE(log.find("   Internal Failure code 0x0\n"), std::string::npos);
    const std::string fan = "    Fan Control Module failed to flash - replace\n";
    const std::size_t first = log.find(fan);
    ASSERT_NE(first, std::string::npos);
    // Searching from one past the first match finds a second fan line, written by the two calls
    // together.
    EXPECT_NE(log.find(fan, first + 1), std::string::npos);
    // No backplane line is expected from either value, unlike code 0x4 in
    // CriticalFirstStaysCritical.
    EXPECT_EQ(log.find("Backplane"), std::string::npos);
}
