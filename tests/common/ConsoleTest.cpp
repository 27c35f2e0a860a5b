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

// How the thread that holds the printer's lock when the process begins to
// end behaves: its line is held in its write (the seam's test hook) until a
// closing line waits for the lock, or for good.
enum class Holder
{
    LetsGoOnceALineWaits,
    WritesAnotherLineRightAfter,
    NeverLetsGo,
};

struct EndCase
{
    const char* name;
    Holder holder;
    // What the log holds in the end, without the time and thread prefixes.
    const char* expected;
};

// Where the system has stopped the other threads before the end (Windows),
// the holder never writes again and the closing lines go past its lock.
// Where they run on (POSIX), the closing lines follow the holder's line, and
// nothing it begins after the end began is written; when its line never
// ends, the closing lines are dropped after their bound.
#ifdef _WIN32
const EndCase EndCases[] = {
    {"the holder lets go once a line waits", Holder::LetsGoOnceALineWaits, "==\nSession over\n==\n"},
    {"the holder writes another line right after", Holder::WritesAnotherLineRightAfter,
     "==\nSession over\n==\n"},
    {"the holder never lets go", Holder::NeverLetsGo, "==\nSession over\n==\n"},
};
#else
const EndCase EndCases[] = {
    {"the holder lets go once a line waits", Holder::LetsGoOnceALineWaits,
     "a line of the flash thread\n==\nSession over\n==\n"},
    {"the holder writes another line right after", Holder::WritesAnotherLineRightAfter,
     "a line of the flash thread\n==\nSession over\n==\n"},
    {"the holder never lets go", Holder::NeverLetsGo, ""},
};
#endif

// The end of the process, with another thread holding the printer's lock in
// the middle of its line. Runs in a process of its own, since the end of a
// process cannot be undone, and ends it with _Exit (the held thread still
// runs, and nothing of the process is torn down under it): 0 when the log
// is as expected, otherwise 1 (or 3: the holder wrote a line it began after
// the end began) with the output on standard error.
[[noreturn]] void endTheProcessWhileALineIsHeld(const EndCase& endCase)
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
    const std::string_view laterText = "a later line of the flash thread";
    const bool letsGo = endCase.holder != Holder::NeverLetsGo;
    std::atomic<bool> held{false};
    Platform::FileDescriptor::setBeforeWrite(
        [&](int, std::span<const char> bytes)
        {
            const std::string_view text(bytes.data(), bytes.size());
            if (text.find(laterText) != std::string_view::npos)
            {
                std::fprintf(stderr, "the holder wrote a line it began after the end began\n");
                std::_Exit(3);
            }
            if (text.find(heldText) == std::string_view::npos)
            {
                return;
            }
            held = true;
            TestSupport::eventually([&] { return letsGo && util::Logging::threadsWaiting() > 0; });
        });
    std::thread(
        [&]
        {
            util::print("%.*s", static_cast<int>(heldText.size()), heldText.data());
            if (endCase.holder == Holder::WritesAnotherLineRightAfter)
            {
                util::print("%.*s", static_cast<int>(laterText.size()), laterText.data());
            }
        })
        .detach();
    if (!TestSupport::eventually([&] { return held.load(); }))
    {
        std::_Exit(1);
    }
    // A holder that lets go does so once the closing lines wait, however
    // loaded the machine: their wait is lifted so as not to end first.
    if (letsGo)
    {
        util::Logging::setProcessEndWait(std::chrono::hours(1));
    }

    Platform::Process::beginEnd();
    for (const char* line : {"==", "Session over", "=="})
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
    if (lines != endCase.expected)
    {
        std::fprintf(stderr, "printed:\n%s\nexpected:\n%s\n", text.c_str(), endCase.expected);
        std::_Exit(1);
    }
    std::_Exit(0);
}

// A process that ends while another thread writes a line: the closing lines
// are written whole, in order, and only they after the held line; nothing
// waits for good when the holder never lets go.
TEST(ConsoleTest, LinesAtTheEndOfTheProcessWhileAnotherThreadHoldsThePrinter)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const EndCase& endCase : EndCases)
    {
        SCOPED_TRACE(endCase.name);
        EXPECT_EXIT(endTheProcessWhileALineIsHeld(endCase), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
