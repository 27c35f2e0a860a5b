/*
 * Runs a program in a forked child with execve, using its own arguments, environment, folder and
 * output file, and waits for it to end. The parent builds all argument and environment arrays
 * before forking. The child only opens the output, redirects both streams, changes folder and
 * calls exec. Without a guard the parent blocks in waitpid; with one it polls every 20 ms and
 * kills the child with SIGKILL once the time is up.
 */
#include "support/ProgramRun.h"

#include "platform/Clock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport
{

namespace
{

// How often a guarded run looks whether its program ended.
constexpr std::uint64_t PollMs = 20;

// This process's environment with the run's changes, as "NAME=value" texts.
std::vector<std::string> environmentOf(const ProgramRun& run)
{
    // Inherited entries whose names the run changes are dropped, then the set ones are added at
    // the end, so a removed variable simply disappears. For example, setting PATH to "/bin" leaves
    // out the old PATH entry and adds "PATH=/bin" last.
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool changed = false;
        for (const auto& variable : run.variables)
        {
            changed = changed || variable.first == name;
        }
        if (!changed)
        {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : run.variables)
    {
        if (value)
        {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
    {
        // The pointers point into the strings' own buffers, so the texts must outlive the pointers
        // and stay unchanged while the pointers are in use.
        pointers.push_back(text.data());
    }
    // execve needs the array to end with a null pointer.
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

int runProgram(const ProgramRun& run)
{
    // Everything the child needs is made before the fork: after it the child
    // only calls what is safe there.
    std::vector<std::string> texts{run.program};
    texts.insert(texts.end(), run.arguments.begin(), run.arguments.end());
    const std::vector<char*> argv = pointersTo(texts);
    std::vector<std::string> environment = environmentOf(run);
    const std::vector<char*> envp = pointersTo(environment);
    const std::string output = run.outputFile ? run.outputFile->string() : std::string("/dev/null");
    const std::string folder = run.folder.string();

    const pid_t child = ::fork();
    if (child < 0)
    {
        return 127;
    }
    if (child == 0)
    {
        // The output file is created with owner-only permissions and truncated; without outputFile
        // the output goes to /dev/null.
        const int descriptor = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Any failure before exec ends the child with 127, the same code as a program that cannot
        // be started.
        if (descriptor < 0 || ::dup2(descriptor, 1) < 0 || ::dup2(descriptor, 2) < 0 ||
            (!folder.empty() && ::chdir(folder.c_str()) != 0))
        {
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    const std::uint64_t start = Platform::Clock::monotonicMs();
    for (;;)
    {
        // WNOHANG is used only when there is a guard, so an unguarded run blocks until the child
        // ends.
        const pid_t ended = ::waitpid(child, &status, run.stopAfter ? WNOHANG : 0);
        if (ended == child)
        {
            break;
        }
        // A wait interrupted by a signal is retried; any other failure reports 127.
        if (ended < 0 && errno != EINTR)
        {
            return 127;
        }
        // ended is 0 only under WNOHANG, so stopAfter is always set when it is read here.
        if (ended == 0 &&
            Platform::Clock::monotonicMs() - start >= static_cast<std::uint64_t>(run.stopAfter->count()))
        {
            ::kill(child, SIGKILL);
            // The killed child is reaped before returning, so it does not linger as a zombie.
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
            {
            }
            return ProgramStopped;
        }
        if (ended == 0)
        {
            Platform::Clock::sleepMs(PollMs);
        }
    }
    // For example, a child ended by SIGSEGV (11) gives 128 + 11 = 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace TestSupport
