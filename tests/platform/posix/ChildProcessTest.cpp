// Processes started and let go of before they end, as a POSIX system keeps
// them: a child that has ended stays a zombie until someone reaps it.

#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include <sys/wait.h>

namespace
{

// Whether this process still has a child, running or ended but not reaped;
// looked at for up to the real time given (the child runs in real time), and
// without reaping anything itself.
bool childRemainsAfter(std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        siginfo_t info = {};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD)
        {
            return false;
        }
        if (std::chrono::steady_clock::now() >= end)
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(ChildProcess, OneWhoseWaitEndsEarlyIsReapedWhenItEnds)
{
    ASSERT_FALSE(childRemainsAfter(std::chrono::seconds(0))) << "no child of an earlier test";
    for (const bool waited : {true, false})
    {
        {
            std::optional<Platform::ChildProcess> child =
                Platform::ChildProcess::start("/bin/sleep", {"0.1"}, "");
            ASSERT_TRUE(child.has_value());
            if (waited)
            {
                // The wait ends before the program does.
                EXPECT_EQ(child->waitExit(1), std::nullopt);
            }
        }
        EXPECT_FALSE(childRemainsAfter(std::chrono::seconds(30)))
            << (waited ? "waited for" : "not waited for");
    }
}

TEST(ChildProcess, OneWaitedForToItsEndGivesItsExitCode)
{
    std::optional<Platform::ChildProcess> child =
        Platform::ChildProcess::start("/bin/sh", {"-c", "exit 3"}, "");
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->waitExit(60000), 3);
    // Waited for to its end: nothing more to wait for.
    EXPECT_EQ(child->waitExit(0), std::nullopt);
    EXPECT_FALSE(childRemainsAfter(std::chrono::seconds(0)));
}

} // namespace
