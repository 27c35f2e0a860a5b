#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{

// A program run as a process of its own, waited for to its end.
struct ProgramRun
{
    // A path of this machine; the first argument the program sees.
    std::string program;
    // The arguments after the program's own path, each passed whole.
    std::vector<std::string> arguments;
    // The program's current folder; empty: this process's.
    std::filesystem::path folder;
    // Variables changed for the program only: set, or removed without a
    // value.
    std::vector<std::pair<std::string, std::optional<std::string>>> variables;
    // The file that takes both the standard output and the standard error
    // (made anew); without one both go nowhere.
    std::optional<std::filesystem::path> outputFile;
    // A guard against a program that hangs, never a measure of how fast it
    // runs: one still running after this long (on the system's clock) is
    // ended, and the run answers ProgramStopped.
    std::optional<std::chrono::milliseconds> stopAfter;
};

// What runProgram answers for a program that the guard ended.
constexpr int ProgramStopped = -1;

// The program's exit code; 127 when it could not be started, 128 and the
// signal's number when a signal ended it, ProgramStopped when its guard did.
int runProgram(const ProgramRun& run);

} // namespace TestSupport
