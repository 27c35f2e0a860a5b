// A host for the tests of a process that ends, or a library that is
// unloaded, while a flash run goes on: it loads the plug-in, calls Install on
// a thread of its own and, once the component log shows that the flash run
// has started, ends the process with exit() or unloads the library from its
// main thread while Install still runs.
//
// usage: ef_unloading_host exit|unload LIBRARY COMPONENT_LOG [ARGUMENTS...]
//
// The library sees the program and ARGUMENTS as the process command line.
// Exit codes: ExitedDuringFlash after "exit"; 0 after "unload" when Install
// returned after the unload and the library then left the process;
// HostFailure when the host could not do what it was asked (bad usage, a
// library that does not load, an Install that returned before the flash run
// started or before the unload was over, so that nothing was shown).
#include "installer/ZyrInterface.h"

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/LibraryLoader.h"
#include "platform/Process.h"
#include "support/UnloadableLibrary.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{

constexpr int HostFailure = 3;
constexpr int ExitedDuringFlash = 42;
// The host's own arguments after the program: the mode, the library and the
// component log.
constexpr int OwnArguments = 3;
constexpr std::uint64_t PollMs = 5;
constexpr const char* FlashStartedLine = "Flash started: ";

bool logShows(const std::string& path, const char* text)
{
    std::ifstream file(path, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return log.find(text) != std::string::npos;
}

void say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 1 + OwnArguments)
    {
        std::fprintf(stderr, "usage: ef_unloading_host exit|unload LIBRARY COMPONENT_LOG [ARGUMENTS...]\n");
        return HostFailure;
    }
    const std::string mode = argv[1];
    const std::string libraryPath = argv[2];
    const std::string logPath = argv[3];
    if (mode != "exit" && mode != "unload")
    {
        std::fprintf(stderr, "ef_unloading_host: unknown mode %s\n", mode.c_str());
        return HostFailure;
    }
    Platform::Environment::setVariable(Platform::Process::HostOwnArgumentsVariable,
                                       std::to_string(OwnArguments));

    std::string error;
    void* library = TestSupport::loadUnloadableLibrary(libraryPath, error);
    if (library == nullptr)
    {
        std::fprintf(stderr, "ef_unloading_host: cannot load %s: %s\n", libraryPath.c_str(), error.c_str());
        return HostFailure;
    }
    auto install = reinterpret_cast<Zyr::InstallFunction>(
        Platform::LibraryLoader::symbol(library, Zyr::ExportNames::Install));
    if (install == nullptr)
    {
        std::fprintf(stderr, "ef_unloading_host: the library does not export Install\n");
        return HostFailure;
    }

    std::atomic<bool> installed{false};
    int result = -1;
    std::thread installing(
        [&]
        {
            char16_t message[1024] = {};
            result = install(0, nullptr, message, 1024, u"en");
            installed = true;
        });
    while (!logShows(logPath, FlashStartedLine))
    {
        if (installed)
        {
            say("Install returned before the flash run started");
            installing.join();
            return HostFailure;
        }
        Platform::Clock::sleepMs(PollMs);
    }

    if (mode == "exit")
    {
        say("exit during the flash run");
        std::exit(ExitedDuringFlash);
    }

    TestSupport::unloadLibrary(library);
    if (installed)
    {
        say("Install returned before the unload was over");
        installing.join();
        return HostFailure;
    }
    say("unloaded during the flash run");
    installing.join();
    std::printf("install result %d\n", result);
    std::fflush(stdout);
    while (TestSupport::libraryLoaded(libraryPath))
    {
        Platform::Clock::sleepMs(PollMs);
    }
    say("the library left the process");
    return 0;
}
