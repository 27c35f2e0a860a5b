/*
 * Follows the function trace through its whole life in one test. A line traced during start-up is
 * kept and written first once a file is set. Later lines reach the file only while a file is set.
 * A run of equal lines prints the first one and then a "{do}" line. A file that cannot be opened
 * gives one console warning, however many lines are lost.
 */
#include "ConsoleCapture.h"

#include "common/FunctionTrace.h"
#include "common/Thread.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{

// A file that cannot be opened gives an empty vector, because the first getline fails.
std::vector<std::string> readLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// Start-up cannot be undone, so the whole life of the trace is one test.
TEST(FunctionTraceTest, KeepsStartupLinesFoldsRepeatsAndWritesOnlyWhenEnabled)
{
    const auto folder = TestSupport::makeTemporaryFolder("trace");
    const auto path = folder / "trace.txt";
    // Each traced line carries the thread id in brackets, so the expected lines are built from it.
    auto id = std::to_string(sys::Thread::getMyId());

    ocFunctionTrace("Engine-> during start-up %d", 1);
    ocFunctionTraceStartupEnded();
    ocFunctionTrace("Engine-> after start-up, tracing off");
    ocFunctionTraceSetFile(path.string());
    for (int i = 0; i < 3; ++i)
    {
        ocFunctionTrace("Engine-> A");
    }
    ocFunctionTrace("Engine-> B");
    ocFunctionTraceSetFile("");
    ocFunctionTrace("Engine-> C");

    auto lines = readLines(path);
    ASSERT_GE(lines.size(), 4u);
    // The lines kept from start-up come first, numbered from 1; the printer
    // made at load traced the first of them.
    EXPECT_EQ(lines.front().rfind("1. [", 0), 0u) << lines.front();
    std::ostringstream all;
    for (const auto& line : lines)
    {
        all << line << "\n";
    }
    EXPECT_NE(all.str().find("Singleton-> Singleton() \t\t\t *****constructor*****\n"), std::string::npos);
    EXPECT_EQ(all.str().find("tracing off"), std::string::npos);
    EXPECT_EQ(all.str().find("Engine-> C"), std::string::npos);

    auto n = lines.size();
    std::string kept = lines[n - 4];
    EXPECT_EQ(kept.substr(kept.find(". [")), ". [" + id + "] Engine-> during start-up 1");
    // Worked example: A is numbered first, and its repeats take first+1 and first+2. Only the last
    // repeat shows, as "first+2. {do}", so B gets first+3.
    unsigned first = static_cast<unsigned>(std::stoul(lines[n - 3]));
    EXPECT_EQ(lines[n - 3], std::to_string(first) + ". [" + id + "] Engine-> A");
    EXPECT_EQ(lines[n - 2], std::to_string(first + 2) + ". {do}");
    EXPECT_EQ(lines[n - 1], std::to_string(first + 3) + ". [" + id + "] Engine-> B");

    CommonTest::ConsoleCapture console;
    const std::string missing = (folder / "missing" / "trace.txt").string();
    ocFunctionTraceSetFile(missing);
    ocFunctionTrace("Engine-> lost");
    ocFunctionTrace("Engine-> lost too");
    ocFunctionTraceSetFile("");
    std::string text = console.text();
    const std::string warning = "***** Trace file not found " + missing + "*****\n";
    auto at = text.find(warning);
    ASSERT_NE(at, std::string::npos) << text;
    // A second search, starting just past the first match, finds nothing, so the warning came out
    // once for both lost lines.
    EXPECT_EQ(text.find(warning, at + 1), std::string::npos);
    std::filesystem::remove_all(folder);
}

} // namespace
