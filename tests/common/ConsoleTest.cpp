#include "ConsoleCapture.h"

#include "common/Logging.h"
#include "common/Thread.h"

#include <gtest/gtest.h>

#include <regex>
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

} // namespace
