/*
 * Checks the texts of the error classes. Assertions keep only the file name after the last
 * backslash. Resource errors join kind name, operation, object and system error text with ": " and
 * leave out empty parts. Coded data errors put their code first, and the raise helpers print the
 * error to the console before throwing it.
 */
#include "ConsoleCapture.h"

#include "common/Assertion.h"
#include "common/DataTemplate.h"
#include "common/ResourceTemplate.h"
#include "common/SystemErrorText.h"

#include <gtest/gtest.h>

namespace
{

TEST(ErrorTest, AssertionMessageNamesFileAfterLastBackslash)
{
    // "src\\MutexWin" keeps only "MutexWin"; a name with no backslash, such as "Engine.cpp", stays
    // whole.
    error::Assertion fromPath("src\\MutexWin", 161, "m_pImpl->m_LockerId == Thread::getMyId()");
    EXPECT_STREQ(fromPath.what(),
                 "Assertion Failure: MutexWin(161): m_pImpl->m_LockerId == Thread::getMyId()");
    error::Assertion plain("Engine.cpp", 7, "x");
    EXPECT_EQ(plain.message(), "Assertion Failure: Engine.cpp(7): x");
}

TEST(ErrorTest, ResourceTextLeavesOutEmptyParts)
{
    struct Case
    {
        int kind;
        std::string operation;
        std::string object;
        std::uint32_t systemError;
        std::string expected;
    };
    // Kind 2 with nothing else gives the bare message. Kind 12 adds "Thread", the operation and
    // the text of error 8. Kind 7 shows "Mutex" and the object, and kind 9 shows as "9", with
    // 0xDEAD written as "Error 57005".
    const Case cases[] = {
        {2, "", "", 0, "Cannot lock"},
        {12, "CreateThread", "", 8,
         "Thread: CreateThread: Not enough storage is available to process this command: Cannot lock"},
        {7, "WaitForSingleObject", "printer", 0, "Mutex: WaitForSingleObject: printer: Cannot lock"},
        {9, "", "", 0xDEAD, "9: Error 57005: Cannot lock"},
    };
    for (const auto& c : cases)
    {
        error::Resource resource(c.kind, c.operation, c.object, c.systemError, "Cannot lock");
        EXPECT_EQ(resource.text(), c.expected);
        EXPECT_STREQ(resource.what(), c.expected.c_str());
    }
}

TEST(ErrorTest, ResourceKindNames)
{
    // Kinds with no name, even negative ones, come back as their decimal number, while 0 has the
    // name "NotKnown".
    EXPECT_EQ(error::resourceKindName(9), "9");
    EXPECT_EQ(error::resourceKindName(13), "Time");
    EXPECT_EQ(error::resourceKindName(0), "NotKnown");
    EXPECT_EQ(error::resourceKindName(-1), "-1");
}

TEST(ErrorTest, SystemErrorTextDropsTrailingDotsAndLineBreaks)
{
    EXPECT_EQ(error::systemErrorText(5), "Access is denied");
    EXPECT_EQ(error::systemErrorText(0xDEAD), "Error 57005");
}

TEST(ErrorTest, CodedTextIsCodeAndMessageBuiltOnce)
{
    error::DataTemplate<3> failure("x");
    const std::string& first = failure.text();
    EXPECT_EQ(first, "3: x");
    // The second call returns the same string object, so the text is built once and kept.
    EXPECT_EQ(&failure.text(), &first);
    EXPECT_EQ(failure.code(), error::DataThreadFailure);

    error::DataTemplate<3> copy(failure);
    EXPECT_STREQ(copy.what(), "3: x");
}

TEST(ErrorTest, RaisePrintsTheErrorBeforeThrowingIt)
{
    CommonTest::ConsoleCapture console;
    try
    {
        // The format is filled in before the error is made, so message() is "Cannot unlock". The
        // console line is indented by two spaces.
        error::ResourceTemplate<7>::raise("ReleaseMutex", "", 288, "Cannot %s", "unlock");
        FAIL() << "no throw";
    }
    catch (const error::ResourceTemplate<7>& e)
    {
        EXPECT_EQ(e.kind(), 7);
        EXPECT_EQ(e.message(), "Cannot unlock");
    }
    EXPECT_NE(console.text().find("  Mutex: ReleaseMutex: Attempt to release mutex not owned by caller: "
                                  "Cannot unlock\n"),
              std::string::npos);
}

TEST(ErrorTest, DataRaiseCarriesPercentSignsOfAFailureTextUnchanged)
{
    CommonTest::ConsoleCapture console;
    EXPECT_THROW(
        {
            try
            {
                // The filled-in text "100% done %d" is carried as it is and is not read as a
                // format again.
                error::DataTemplate<3>::raise("%s", "100% done %d");
            }
            catch (const error::Error& e)
            {
                EXPECT_STREQ(e.what(), "3: 100% done %d");
                throw;
            }
        },
        error::DataTemplate<3>);
    EXPECT_THROW(error::throwAssertion("a\\b\\c.cpp", 1, "e"), error::Assertion);
    EXPECT_NE(console.text().find("Assertion Failure: c.cpp(1): e\n"), std::string::npos);
}

} // namespace
