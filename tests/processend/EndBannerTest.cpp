// The end banner when the process ends with the library loaded: the loader's
// detach with the reserved value set. Where the system has stopped the other
// threads by then, one of them may hold the heap's lock for good, so nothing
// on the way from the detach to the banner's last line allocates. This
// program counts what the detaching thread allocates through operator new
// (AllocationCount.h), from the moment the detach begins.

#include "AllocationCount.h"

#include "common/FunctionTrace.h"
#include "engine/TavFlash.h"
#include "installer/ZyrInterface.h"
#include "platform/Clock.h"
#include "platform/HostFiles.h"
#include "platform/Process.h"
#include "support/TemporaryFolder.h"
#include "support/Variables.h"
#include "sysmod/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <time.h>
#include <vector>

namespace
{

using ProcessEndTest::AllocationCount;

// Local time three and a half hours behind UTC: an offset of whole hours and
// minutes, for the end's conversion of the clock to carry. Where the other
// threads run on at the end (POSIX) the banner's date comes from the host's
// calendar as ever; the clock's own tests check the end's arithmetic on
// every system.
constexpr const char* LocalZone = "XYZ+3:30";

// The trace's line of the detach.
constexpr const char* DetachTraceLine = "zyrInterface-> DllMain(): 0";

#ifdef _WIN32
// The system has stopped the other threads: the trace drops the line.
constexpr bool TraceWritesAtEnd = false;
#else
// The other threads run on: the trace writes the line as ever.
constexpr bool TraceWritesAtEnd = true;
#endif

struct EndCase
{
    const char* name;
    // The function trace writes into a file.
    bool traceFile;
};

const EndCase EndCases[] = {{"TraceOff", false}, {"TraceIntoAFile", true}};

std::vector<std::string> readLines(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
    {
        // The lines written past the C runtime at the end are not translated.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The banner's date of each second from `first` to `last`, as the C library
// formats the local time.
std::vector<std::string> datesBetween(std::int64_t first, std::int64_t last)
{
    std::vector<std::string> dates;
    for (std::int64_t second = first; second <= last; ++second)
    {
        const std::time_t moment = static_cast<std::time_t>(second);
        char text[100] = {};
        std::strftime(text, sizeof(text), "%c", std::localtime(&moment));
        dates.emplace_back(text);
    }
    return dates;
}

// The problems found in the component log's last lines: the banner, each line
// whole behind its time stamp.
std::string bannerProblems(const std::vector<std::string>& lines, const std::vector<std::string>& dates)
{
    if (lines.size() < 3)
    {
        return "the component log has fewer than three lines\n";
    }
    const std::regex stamped("[ 0-9][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{3}  (.*)");
    const std::string rule(80, '=');
    std::string problems;
    for (std::size_t i = lines.size() - 3; i < lines.size(); ++i)
    {
        std::smatch match;
        if (!std::regex_match(lines[i], match, stamped))
        {
            problems += "not a whole line: \"" + lines[i] + "\"\n";
            continue;
        }
        const std::string text = match[1];
        bool expected = text == rule;
        if (i == lines.size() - 2)
        {
            expected = false;
            for (const std::string& date : dates)
            {
                expected = expected || text == "Session completed: " + date;
            }
        }
        if (!expected)
        {
            problems += "unexpected banner line: \"" + text + "\"\n";
        }
    }
    return problems;
}

// A host's session in a process of its own, since the end of a process
// cannot be undone: the library attached, a query installed on the built-in
// machine (whose adapter's DE-12 SEP runs 1.40), then the detach that says
// the process ends. Ends the process with _Exit: 0 when the detach allocated
// nothing and the log ends with the banner, otherwise 1 with the problems on
// standard error.
[[noreturn]] void endTheProcessAfterAQuery(const EndCase& endCase)
{
    TestSupport::setVariable("TZ", std::string(LocalZone));
    tzset();
    TestSupport::setVariable("SYSTEMDRIVE", std::nullopt);
    const std::filesystem::path folder = TestSupport::makeTemporaryFolder("process-end");
    std::filesystem::current_path(folder);
    Platform::HostFiles::setDriveRoot(folder.string());
    const SysModTest::SimulatedMachine machine;
    Platform::Process::setCommandLine({"setup", "-s", "-q", "-t", "DE-12", "-v", "2.00"});
    // The process's component, as the library's load makes it; the attach
    // makes the front end over it.
    new TavFlash();
    Zyr::entryPoint(nullptr, Zyr::ProcessAttach, nullptr);
    char16_t text[256] = {};
    const int installed = Zyr::install(0, nullptr, text, 256, u"en");
    if (installed != 3)
    {
        std::fprintf(stderr, "the query's Install answered %d, not 3\n", installed);
        std::_Exit(1);
    }
    const std::filesystem::path traceFile = folder / "trace.txt";
    if (endCase.traceFile)
    {
        ocFunctionTraceSetFile(traceFile.string());
    }

    int reserved = 0;
    const std::int64_t before = Platform::Clock::epochSeconds();
    AllocationCount::begin();
    Zyr::entryPoint(nullptr, Zyr::ProcessDetach, &reserved);
    const std::size_t allocations = AllocationCount::end();
    const std::int64_t after = Platform::Clock::epochSeconds();

    const bool traceLineWritten = endCase.traceFile && TraceWritesAtEnd;
    std::string problems;
    if (!traceLineWritten && allocations != 0)
    {
        problems += "allocations on the detaching thread: " + std::to_string(allocations) + "\n";
    }
    problems += bannerProblems(readLines(folder / "C" / "zyrsystem" / "log" / "VERudere.log"),
                               datesBetween(before, after));
    bool traced = false;
    for (const std::string& line : readLines(traceFile))
    {
        traced = traced || line.find(DetachTraceLine) != std::string::npos;
    }
    if (traced != traceLineWritten)
    {
        problems += std::string("the trace ") + (traced ? "wrote" : "did not write") + " the detach's line\n";
    }
    if (!problems.empty())
    {
        std::fputs(problems.c_str(), stderr);
        std::_Exit(1);
    }
    std::_Exit(0);
}

TEST(ProcessEndBanner, IsWrittenWholeWithoutAnAllocation)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const EndCase& endCase : EndCases)
    {
        SCOPED_TRACE(endCase.name);
        EXPECT_EXIT(endTheProcessAfterAQuery(endCase), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
