#include "ConsoleCapture.h"

#include "common/Logging.h"
#include "common/Thread.h"
#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string_view>
#include <thread>

namespace
{

// "HH:MM:SS.mmm  " with the hour padded by a blank.
const std::string TimePrefix = R"([ 0-9]\d:\d\d:\d\d\.\d\d\d  )";

TEST(ConsoleTest, LineFromCreatingThreadHasTimePrefixOnly)
{
    CommonTest::ConsoleCapture console;
    util::print("value %d", 42);
    EXPECT_TRUE(std::regex_match(console.text(), std::regex(TimePrefix + "value 42\n"))) << console.text();
}

TEST(ConsoleTest, LineFromOtherThreadCarriesItsId)
{
    CommonTest::ConsoleCapture console;
    std::uint32_t id = 0;
    std::thread(
        [&]
        {
            id = sys::Thread::getMyId();
            util::print("worker");
        })
        .join();
    char expectedId[32];
    std::snprintf(expectedId, sizeof(expectedId), "\\[%04x\\]  ", id);
    EXPECT_TRUE(std::regex_match(console.text(), std::regex(TimePrefix + expectedId + "worker\n")))
        << console.text();
}

TEST(ConsoleTest, NewlineIsAddedOnlyWhenMissing)
{
    struct Case
    {
        const char* message;
        const char* expectedTail;
    };
    const Case cases[] = {{"done\n", "done\n"}, {"done", "done\n"}, {"", "\n"}};
    for (const auto& c : cases)
    {
        CommonTest::ConsoleCapture console;
        util::print("%s", c.message);
        EXPECT_TRUE(std::regex_match(console.text(), std::regex(TimePrefix + c.expectedTail)))
            << console.text();
    }
}

TEST(ConsoleTest, TooLongMessageIsCutToTheLineBuffer)
{
    std::string message(480, 'm');
    {
        CommonTest::ConsoleCapture console;
        util::print("%s", message.c_str());
        std::string text = console.text();
        EXPECT_EQ(text.size(), 14 + 480 + 1u);
        EXPECT_EQ(text.substr(14), message + "\n");
    }
    {
        CommonTest::ConsoleCapture console;
        std::thread([&] { util::print("%s", message.c_str()); }).join();
        std::string text = console.text();
        ASSERT_EQ(text.size(), util::Logging::LineSize);
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.find("mmm"), 22u);
        EXPECT_EQ(text.size() - 22 - 1, 475u);
    }
}

TEST(ConsoleTest, TraceOnlyWhileEnabledPrintAlways)
{
    CommonTest::ConsoleCapture console;
    auto& printer = util::Logging::instance();
    util::trace("hidden");
    printer.printfIfEnabled("hidden too");
    printer.setEnabled(true);
    util::trace("shown %s", "trace");
    printer.printfIfEnabled("shown %s", "if enabled");
    printer.setEnabled(false);
    util::print("printed");
    std::string text = console.text();
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find("shown trace\n"), std::string::npos);
    EXPECT_NE(text.find("shown if enabled\n"), std::string::npos);
    EXPECT_NE(text.find("printed\n"), std::string::npos);
}

TEST(ConsoleTest, ClosedOutputDropsLines)
{
    CommonTest::ConsoleCapture console;
    util::Logging::instance().closeOutput();
    util::print("dropped");
    EXPECT_EQ(console.text(), "");
}

// What the lines of the end of the process should have come to, given how
// the system leaves the other threads then.
std::string expectedAtTheEnd(bool holderLetsGo, const std::string& heldLine, const std::string& closingLines)
{
    if (Platform::Process::otherThreadsStoppedAtEnd())
    {
        // The holder never writes again; the closing lines go past its lock.
        return closingLines;
    }
    // The holder runs on: the closing lines wait for its line, or, when it
    // does not let go in time, are dropped.
    return holderLetsGo ? heldLine + closingLines : std::string();
}

// The end of the process, with another thread holding the printer's lock in
// the middle of its line: its write is held (the seam's test hook) until a
// line waits for the lock, or for good. Runs in a process of its own, since
// the end of a process cannot be undone, and ends it with _Exit (the held
// thread still runs, and nothing of the process is torn down under it): 0
// when the output is as the system's way of ending asks, otherwise 1 with
// the output on standard error.
[[noreturn]] void endTheProcessWhileALineIsHeld(bool holderLetsGo)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
    {
        std::fprintf(stderr, "no temporary file\n");
        std::_Exit(1);
    }
    // A wait that never ends fails the run instead of hanging it.
    std::atomic<bool> ended{false};
    std::thread(
        [&ended]
        {
            if (!TestSupport::eventually([&ended] { return ended.load(); }))
            {
                std::fprintf(stderr, "the end of the process did not end\n");
                std::_Exit(2);
            }
        })
        .detach();

    auto& printer = util::Logging::instance();
    printer.setOutput(fileno(file));
    const std::string_view heldText = "a line of the flash thread";
    std::atomic<bool> held{false};
    Platform::FileDescriptor::setBeforeWrite(
        [&](int, std::span<const char> bytes)
        {
            if (std::string_view(bytes.data(), bytes.size()).find(heldText) == std::string_view::npos)
            {
                return;
            }
            held = true;
            TestSupport::eventually([&] { return holderLetsGo && util::Logging::threadsWaiting() > 0; });
        });
    std::thread([&] { util::print("%.*s", static_cast<int>(heldText.size()), heldText.data()); }).detach();
    if (!TestSupport::eventually([&] { return held.load(); }))
    {
        std::_Exit(1);
    }
    // The holder is let go once the closing lines wait, however loaded the
    // machine: the wait is lifted so as not to end first.
    if (holderLetsGo)
    {
        util::Logging::setProcessEndWait(std::chrono::hours(1));
    }

    Platform::Process::beginEnd();
    const char* closing[] = {"==========", "Session over", "=========="};
    for (const char* line : closing)
    {
        util::print("%s", line);
    }
    printer.closeOutput();
    util::print("after the output was closed");
    ended = true;

    std::string text;
    char buffer[4096];
    std::rewind(file);
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
    {
        text.append(buffer, n);
    }
    // The lines without their time and thread prefixes.
    const std::string lines = std::regex_replace(text, std::regex(TimePrefix + R"((\[[0-9a-f]+\]  )?)"), "");
    std::string closingLines;
    for (const char* line : closing)
    {
        closingLines += std::string(line) + "\n";
    }
    const std::string expected = expectedAtTheEnd(holderLetsGo, std::string(heldText) + "\n", closingLines);
    if (lines != expected)
    {
        std::fprintf(stderr, "printed:\n%s\nexpected:\n%s\n", text.c_str(), expected.c_str());
        std::_Exit(1);
    }
    std::_Exit(0);
}

// A process that ends while another thread writes a line: the closing lines
// are written whole after it where the other threads run on, written at
// once where the system has stopped them, and nothing waits for good when
// the holder never lets go.
TEST(ConsoleTest, LinesAtTheEndOfTheProcessWhileAnotherThreadHoldsThePrinter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool holderLetsGo : {true, false})
    {
        SCOPED_TRACE(holderLetsGo ? "the holder lets go once a line waits" : "the holder never lets go");
        EXPECT_EXIT(endTheProcessWhileALineIsHeld(holderLetsGo), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
