// A host for the tests of a library that is unloaded, loaded again, or whose
// process ends, around a flash run or a session: it loads the plug-in for
// real and drives it through its exports.
//
// usage: ef_unloading_host MODE LIBRARY COMPONENT_LOG [ARGUMENTS...]
//
// Modes:
//   exit      calls Install on a thread of its own and, once the component
//             log shows that the flash run has started, ends the process
//             with exit() while Install still runs;
//   exit-stopped=WHERE  the same as exit, but first has a thread of the
//             library stop for good where WHERE says, holding a lock of what
//             the load took ("notes" or "heap"; a library that exports
//             efStopAThreadForGood, on Windows);
//   unload    the same, but unloads the library from its main thread and
//             waits for Install to return and the library to leave;
//   wrapup    the same, but calls WrapUp from its main thread while Install
//             still runs, then unloads the library, which must leave at once;
//   reload=N  N cycles of load, properties, Install, WrapUp and unload, one
//             right after the other: every cycle's Install answers as the
//             first one did and the install state answers, the library
//             leaves at each unload, and after the first cycles no cycle
//             leaves threads, descriptors or handles of any type, or
//             thread-specific keys or storage indexes behind (the figures of
//             cycles 1, 100 and the last are printed, resident memory
//             among them);
//   session   one cycle as above, after which the library log the session
//             opened ("vorpapi.log" in the current folder) is closed and can
//             be deleted; session-unload the same without WrapUp (the host
//             then waits for the library to leave);
//   storm=T,R,L  T threads of the host call the exports at once. First a
//             load in which the host asks every property (1 to 8) alone,
//             then Install, every property again, Install again, every
//             property once more, then WrapUp: the answers alone. Then a load
//             per property in which the T threads ask it and the interface
//             version R times each at once: every answer is the one it had
//             alone. Then L loads in which two threads call Install while the
//             others ask every property, R times over, and then every thread
//             calls WrapUp at once: the Installs answer as the first and the
//             second did alone, every property as it did alone at some point
//             of the load, every WrapUp 1, and the library leaves at the
//             unload.
//
// The library sees the program and ARGUMENTS as the process command line.
// Exit codes: ExitedDuringFlash after "exit"; 0 when every check of the mode
// held; HostFailure when the host could not do what it was asked or a check
// failed (the reason printed).
#include "installer/ZyrInterface.h"

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/LibraryLoader.h"
#include "platform/Process.h"
#include "support/ProcessResources.h"
#include "support/UnloadableLibrary.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace
{

constexpr int HostFailure = 3;
constexpr int ExitedDuringFlash = 42;
// The host's own arguments after the program: the mode, the library and the
// component log.
constexpr int OwnArguments = 3;
constexpr std::uint64_t PollMs = 5;
constexpr const char* FlashStartedLine = "Flash started: ";
constexpr const char* LibraryLog = "vorpapi.log";
constexpr const char* StoppedMode = "exit-stopped=";

bool logShows(const std::string& path, const char* text)
{
    std::ifstream file(path, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return log.find(text) != std::string::npos;
}

void say(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

struct Exports
{
    Zyr::GetInterfaceVersionFunction getInterfaceVersion = nullptr;
    Zyr::GetPropertyFunction getProperty = nullptr;
    Zyr::InstallFunction install = nullptr;
    Zyr::WrapUpFunction wrapUp = nullptr;
};

// The library loaded with its exports; null (the reason printed) when it
// does not load or lacks one.
void* load(const std::string& path, Exports& exports)
{
    std::string error;
    void* library = TestSupport::loadUnloadableLibrary(path, error);
    if (library == nullptr)
    {
        say("cannot load " + path + ": " + error);
        return nullptr;
    }
    exports.getInterfaceVersion = reinterpret_cast<Zyr::GetInterfaceVersionFunction>(
        Platform::LibraryLoader::symbol(library, Zyr::ExportNames::GetInterfaceVersion));
    exports.getProperty = reinterpret_cast<Zyr::GetPropertyFunction>(
        Platform::LibraryLoader::symbol(library, Zyr::ExportNames::GetProperty));
    exports.install = reinterpret_cast<Zyr::InstallFunction>(
        Platform::LibraryLoader::symbol(library, Zyr::ExportNames::Install));
    exports.wrapUp = reinterpret_cast<Zyr::WrapUpFunction>(
        Platform::LibraryLoader::symbol(library, Zyr::ExportNames::WrapUp));
    if (exports.getInterfaceVersion == nullptr || exports.getProperty == nullptr ||
        exports.install == nullptr || exports.wrapUp == nullptr)
    {
        say("the library lacks an export");
        TestSupport::unloadLibrary(library);
        return nullptr;
    }
    return library;
}

int install(const Exports& exports)
{
    char16_t message[1024] = {};
    return exports.install(0, nullptr, message, 1024, u"en");
}

// Unloads the library, which must then be gone at once.
bool unloadAtOnce(void* library, const std::string& path)
{
    TestSupport::unloadLibrary(library);
    if (TestSupport::libraryLoaded(path))
    {
        say("the library is still loaded after the unload");
        return false;
    }
    return true;
}

// Install on a thread of the host's own, and the moment the flash run has
// started; false (said) when Install returned before.
struct InstallingThread
{
    std::atomic<bool> installed{false};
    int result = -1;
    std::thread thread;

    bool start(const Exports& exports, const std::string& logPath)
    {
        thread = std::thread(
            [this, &exports]
            {
                result = install(exports);
                installed = true;
            });
        while (!logShows(logPath, FlashStartedLine))
        {
            if (installed)
            {
                say("Install returned before the flash run started");
                thread.join();
                return false;
            }
            Platform::Clock::sleepMs(PollMs);
        }
        return true;
    }
};

// A session in the installer host's order: the install state, Install,
// WrapUp and a property asked after it (unless WrapUp is left out), and the
// unload. False (said) when a call fails or the library stays after WrapUp
// and the unload.
bool session(const std::string& path, bool wrapUp, int& installResult)
{
    Exports exports;
    void* library = load(path, exports);
    if (library == nullptr)
    {
        return false;
    }
    unsigned char state[Zyr::InstallStateRecordSize] = {};
    const int stateResult = exports.getProperty(Zyr::PropertyInstallState, state, sizeof(state), u"en");
    installResult = install(exports);
    const int wrapUpResult = wrapUp ? exports.wrapUp() : 1;
    if (wrapUp)
    {
        // A host may still ask for a property after WrapUp: the component
        // that answers it goes with the unload too.
        constexpr std::uint32_t VersionUnits = 64;
        char16_t version[VersionUnits] = {};
        exports.getProperty(Zyr::PropertyVersionNew, version, VersionUnits, u"en");
    }
    if (stateResult != 1 || wrapUpResult != 1)
    {
        say("install state " + std::to_string(stateResult) + ", Install " + std::to_string(installResult) +
            ", WrapUp " + std::to_string(wrapUpResult));
        TestSupport::unloadLibrary(library);
        return false;
    }
    if (wrapUp)
    {
        return unloadAtOnce(library, path);
    }
    // Without WrapUp a flash run's thread may still be giving its reference
    // back: the library leaves when it has.
    TestSupport::unloadLibrary(library);
    while (TestSupport::libraryLoaded(path))
    {
        Platform::Clock::sleepMs(PollMs);
    }
    return true;
}

// The cycle after which the process is expected to hold no more than it
// does then: the first cycles may make what the process keeps for good (the
// system's own caches, the C runtime's first buffers).
constexpr long SettledCycle = 2;
// The cycles whose figures are printed, beside the first and the last.
constexpr long ShownCycle = 100;

// Whether the process holds no more than it did after the settled cycle:
// descriptors or handles of every type, thread-specific keys or storage
// indexes; and, where the system's threads are the program's alone, the
// threads it had before the first load. (The heaps' blocks are printed, not
// compared: the C runtime's and the system's own blocks come and go.)
bool sameAsSettled(const TestSupport::ProcessResources& now, const TestSupport::ProcessResources& settled,
                   const TestSupport::ProcessResources& before)
{
    const bool threadsBack = !TestSupport::processResourcesExact || now.threads == before.threads;
    return threadsBack && now.descriptors == settled.descriptors &&
           now.handlesByType == settled.handlesByType && now.keysTaken == settled.keysTaken;
}

// The cycles: each must answer as the first did (a query's "nothing
// installed" as well as a flash's 1) and unload; from the settled cycle on,
// the process holds what it held then. The figures of the first, the
// hundredth and the last cycle are printed.
int reload(const std::string& path, long cycles)
{
    const TestSupport::ProcessResources before = TestSupport::processResources();
    say("before the first load: " + TestSupport::shown(before));
    TestSupport::ProcessResources settled;
    int firstResult = -1;
    for (long cycle = 1; cycle <= cycles; ++cycle)
    {
        int result = -1;
        const bool done = session(path, true, result);
        if (cycle == 1)
        {
            firstResult = result;
        }
        if (!done || result != firstResult || (result != 1 && result != 3))
        {
            say("cycle " + std::to_string(cycle) + " failed: Install " + std::to_string(result) +
                " (the first cycle's: " + std::to_string(firstResult) + ")");
            return HostFailure;
        }
        const TestSupport::ProcessResources now = TestSupport::processResources();
        if (cycle == 1 || cycle == ShownCycle || cycle == cycles)
        {
            say("after cycle " + std::to_string(cycle) + ": " + TestSupport::shown(now));
        }
        if (cycle == std::min(SettledCycle, cycles))
        {
            settled = now;
        }
        if (cycle > SettledCycle && !sameAsSettled(now, settled, before))
        {
            say("cycle " + std::to_string(cycle) + " left resources: " + TestSupport::shown(now) +
                "; before the first load " + TestSupport::shown(before) + ", after cycle " +
                std::to_string(SettledCycle) + " " + TestSupport::shown(settled));
            return HostFailure;
        }
    }
    say(std::to_string(cycles) + " cycles installed and unloaded, Install " + std::to_string(firstResult));
    return 0;
}

// What a call answered: its result and what it wrote into the host's buffer.
struct Answer
{
    int result = -1;
    std::vector<unsigned char> bytes;

    bool operator==(const Answer&) const = default;
};

constexpr std::uint32_t FirstProperty = Zyr::PropertyName;
constexpr std::uint32_t LastProperty = Zyr::PropertySupportDowngrade;
constexpr std::uint32_t PropertyTextUnits = 256;

// The property asked for as the installer host asks for it: the install
// state in its record (state 8 until the library sets it), the flags in
// 32 bits, the texts in a buffer of characters.
Answer askProperty(const Exports& exports, std::uint32_t id)
{
    Answer answer;
    if (id == Zyr::PropertyInstallState)
    {
        answer.bytes.assign(Zyr::InstallStateRecordSize, 0);
        const std::int32_t unknown = 8;
        std::memcpy(answer.bytes.data(), &unknown, sizeof(unknown));
        answer.result = exports.getProperty(id, answer.bytes.data(), Zyr::InstallStateRecordSize, u"en");
    }
    else if (id >= Zyr::PropertySupportSilentInstall)
    {
        std::int32_t flag = -1;
        answer.result = exports.getProperty(id, &flag, sizeof(flag), u"en");
        answer.bytes.resize(sizeof(flag));
        std::memcpy(answer.bytes.data(), &flag, sizeof(flag));
    }
    else
    {
        char16_t text[PropertyTextUnits] = {};
        answer.result = exports.getProperty(id, text, PropertyTextUnits, u"en");
        answer.bytes.resize(sizeof(text));
        std::memcpy(answer.bytes.data(), text, sizeof(text));
    }
    return answer;
}

// The host's threads of a storm, let go together once all have started.
class StartGate
{
public:
    explicit StartGate(unsigned threads) : m_waiting(threads) {}

    void arriveAndWait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_waiting == 0)
        {
            m_open.notify_all();
            return;
        }
        m_open.wait(lock, [this] { return m_waiting == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_open;
    unsigned m_waiting;
};

// Runs the work of each of `threads` host threads (given its number), all
// let go at once; false (said) when a thread found a wrong answer.
bool onThreadsAtOnce(unsigned threads, const std::function<bool(unsigned)>& work)
{
    StartGate gate(threads);
    std::vector<std::thread> running;
    std::atomic<bool> allRight{true};
    for (unsigned thread = 0; thread < threads; ++thread)
    {
        running.emplace_back(
            [&, thread]
            {
                gate.arriveAndWait();
                if (!work(thread))
                {
                    allRight = false;
                }
            });
    }
    for (std::thread& thread : running)
    {
        thread.join();
    }
    return allRight;
}

// The answers of a load in which one thread asks every property, calls
// Install, asks every property again, calls Install a second time, asks
// every property once more and calls WrapUp.
struct AnswersAlone
{
    std::int32_t interfaceVersion = 0;
    std::vector<Answer> before;
    int install = -1;
    std::vector<Answer> after;
    // A second Install in the same load, and the properties after it.
    int secondInstall = -1;
    std::vector<Answer> afterSecond;

    // Whether the property answered as it did alone at some point of the
    // load.
    bool answeredAlone(std::uint32_t id, const Answer& answer) const
    {
        const std::size_t index = id - FirstProperty;
        return answer == before[index] || answer == after[index] || answer == afterSecond[index];
    }
};

// A load for the storm: the interface version asked first, as the installer
// host does.
void* loadForStorm(const std::string& path, Exports& exports, std::int32_t* interfaceVersion = nullptr)
{
    void* library = load(path, exports);
    std::int32_t version = 0;
    if (interfaceVersion == nullptr)
    {
        interfaceVersion = &version;
    }
    if (library != nullptr && exports.getInterfaceVersion(interfaceVersion) != 1)
    {
        say("GetInterfaceVersion failed");
        TestSupport::unloadLibrary(library);
        return nullptr;
    }
    return library;
}

bool wrapUpAndUnload(const Exports& exports, void* library, const std::string& path)
{
    const int wrapUpResult = exports.wrapUp();
    if (wrapUpResult != 1)
    {
        say("WrapUp " + std::to_string(wrapUpResult));
        TestSupport::unloadLibrary(library);
        return false;
    }
    return unloadAtOnce(library, path);
}

int storm(const std::string& path, unsigned threads, unsigned repeats, unsigned loads)
{
    AnswersAlone alone;
    {
        Exports exports;
        void* library = loadForStorm(path, exports, &alone.interfaceVersion);
        if (library == nullptr)
        {
            return HostFailure;
        }
        for (std::uint32_t id = FirstProperty; id <= LastProperty; ++id)
        {
            alone.before.push_back(askProperty(exports, id));
        }
        alone.install = install(exports);
        for (std::uint32_t id = FirstProperty; id <= LastProperty; ++id)
        {
            alone.after.push_back(askProperty(exports, id));
        }
        alone.secondInstall = install(exports);
        for (std::uint32_t id = FirstProperty; id <= LastProperty; ++id)
        {
            alone.afterSecond.push_back(askProperty(exports, id));
        }
        if (!wrapUpAndUnload(exports, library, path))
        {
            return HostFailure;
        }
    }
    say("alone: Install " + std::to_string(alone.install) + ", then " + std::to_string(alone.secondInstall));

    // Each property, and the interface version, asked on every thread at
    // once.
    for (std::uint32_t id = FirstProperty; id <= LastProperty; ++id)
    {
        Exports exports;
        void* library = loadForStorm(path, exports);
        if (library == nullptr)
        {
            return HostFailure;
        }
        const Answer& expected = alone.before[id - FirstProperty];
        const bool answered = onThreadsAtOnce(
            threads,
            [&](unsigned)
            {
                for (unsigned round = 0; round < repeats; ++round)
                {
                    std::int32_t version = 0;
                    if (exports.getInterfaceVersion(&version) != 1 || version != alone.interfaceVersion)
                    {
                        say("GetInterfaceVersion answered otherwise than "
                            "alone");
                        return false;
                    }
                    if (!(askProperty(exports, id) == expected))
                    {
                        say("property " + std::to_string(id) + " answered otherwise than alone");
                        return false;
                    }
                }
                return true;
            });
        if (!answered || !wrapUpAndUnload(exports, library, path))
        {
            return HostFailure;
        }
    }
    say("every property asked on " + std::to_string(threads) + " threads at once answered as alone");

    // Install on two threads, the properties on the others, then WrapUp on
    // every thread: one Install answers as the first did alone, the other as
    // the second.
    for (unsigned cycle = 1; cycle <= loads; ++cycle)
    {
        Exports exports;
        void* library = loadForStorm(path, exports);
        if (library == nullptr)
        {
            return HostFailure;
        }
        std::atomic<int> installResults[2] = {-1, -1};
        StartGate wrapUpGate(threads);
        const bool answered = onThreadsAtOnce(
            threads,
            [&](unsigned thread)
            {
                bool right = true;
                const bool installs = thread < std::size(installResults);
                if (installs)
                {
                    installResults[thread] = install(exports);
                }
                for (unsigned round = 0; !installs && round < repeats && right; ++round)
                {
                    for (std::uint32_t id = FirstProperty; id <= LastProperty && right; ++id)
                    {
                        right = alone.answeredAlone(id, askProperty(exports, id));
                        if (!right)
                        {
                            say("load " + std::to_string(cycle) + ": property " + std::to_string(id) +
                                " answered as it did at no point of the load alone");
                        }
                    }
                }
                wrapUpGate.arriveAndWait();
                const int wrapUpResult = exports.wrapUp();
                if (wrapUpResult != 1)
                {
                    say("load " + std::to_string(cycle) + ": WrapUp " + std::to_string(wrapUpResult));
                    right = false;
                }
                return right;
            });
        const int first = installResults[0];
        const int second = installResults[1];
        const bool installedAsAlone = (first == alone.install && second == alone.secondInstall) ||
                                      (first == alone.secondInstall && second == alone.install);
        if (!answered || !installedAsAlone)
        {
            say("load " + std::to_string(cycle) + ": Install " + std::to_string(first) + " and " +
                std::to_string(second) + " (alone " + std::to_string(alone.install) + ", then " +
                std::to_string(alone.secondInstall) + ")");
            TestSupport::unloadLibrary(library);
            return HostFailure;
        }
        if (!unloadAtOnce(library, path))
        {
            return HostFailure;
        }
    }
    say(std::to_string(loads) + " loads with Install, properties and WrapUp on " + std::to_string(threads) +
        " threads at once answered as alone");
    return 0;
}

// One session; then the library log must be closed and deletable.
int sessionThenDeleteLog(const std::string& path, bool wrapUp)
{
    int result = -1;
    if (!session(path, wrapUp, result))
    {
        return HostFailure;
    }
    say("install result " + std::to_string(result));
    std::error_code error;
    if (!std::filesystem::exists(LibraryLog, error))
    {
        say("the session wrote no library log");
        return HostFailure;
    }
    if (TestSupport::fileHeldOpen(LibraryLog))
    {
        say("the library log is still open");
        return HostFailure;
    }
    if (!std::filesystem::remove(LibraryLog, error))
    {
        say("the library log cannot be deleted: " + error.message());
        return HostFailure;
    }
    say("the library log is closed and deleted");
    return 0;
}

// Install on a thread, once the flash run has started the mode's act from
// the main thread: exit, unload, or WrapUp and unload.
int duringFlash(const std::string& mode, const std::string& path, const std::string& logPath)
{
    Exports exports;
    void* library = load(path, exports);
    if (library == nullptr)
    {
        return HostFailure;
    }
    InstallingThread installing;
    if (!installing.start(exports, logPath))
    {
        return HostFailure;
    }
    const bool stopped = mode.rfind(StoppedMode, 0) == 0;
    if (stopped)
    {
        const std::string where = mode.substr(std::strlen(StoppedMode));
        using StopAThreadForGood = int (*)(const char*);
        const auto stop = reinterpret_cast<StopAThreadForGood>(
            Platform::LibraryLoader::symbol(library, "efStopAThreadForGood"));
        if (stop == nullptr || stop(where.c_str()) != 1)
        {
            say("no thread of the library stopped in the " + where);
            std::exit(HostFailure);
        }
        say("a thread of the library stopped for good in the " + where);
    }
    if (mode == "exit" || stopped)
    {
        say("exit during the flash run");
        std::exit(ExitedDuringFlash);
    }
    if (mode == "wrapup")
    {
        const int wrapUpResult = exports.wrapUp();
        installing.thread.join();
        say("wrap-up " + std::to_string(wrapUpResult) + ", install result " +
            std::to_string(installing.result));
        return unloadAtOnce(library, path) ? 0 : HostFailure;
    }
    TestSupport::unloadLibrary(library);
    if (installing.installed)
    {
        say("Install returned before the unload was over");
        installing.thread.join();
        return HostFailure;
    }
    say("unloaded during the flash run");
    installing.thread.join();
    say("install result " + std::to_string(installing.result));
    while (TestSupport::libraryLoaded(path))
    {
        Platform::Clock::sleepMs(PollMs);
    }
    say("the library left the process");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 1 + OwnArguments)
    {
        std::fprintf(stderr, "usage: ef_unloading_host MODE LIBRARY COMPONENT_LOG [ARGUMENTS...]\n");
        return HostFailure;
    }
    const std::string mode = argv[1];
    const std::string libraryPath = argv[2];
    const std::string logPath = argv[3];
    Platform::Environment::setVariable(Platform::Process::HostOwnArgumentsVariable,
                                       std::to_string(OwnArguments));
    const std::string reloadMode = "reload=";
    if (mode.rfind(reloadMode, 0) == 0)
    {
        const long cycles = std::strtol(mode.c_str() + reloadMode.size(), nullptr, 10);
        return cycles > 0 ? reload(libraryPath, cycles) : HostFailure;
    }
    const std::string stormMode = "storm=";
    if (mode.rfind(stormMode, 0) == 0)
    {
        unsigned threads = 0;
        unsigned repeats = 0;
        unsigned loads = 0;
        if (std::sscanf(mode.c_str() + stormMode.size(), "%u,%u,%u", &threads, &repeats, &loads) != 3 ||
            threads < 3 || repeats == 0 || loads == 0)
        {
            std::fprintf(stderr, "ef_unloading_host: storm=THREADS,REPEATS,LOADS, at least three threads\n");
            return HostFailure;
        }
        return storm(libraryPath, threads, repeats, loads);
    }
    if (mode == "session" || mode == "session-unload")
    {
        return sessionThenDeleteLog(libraryPath, mode == "session");
    }
    if (mode == "exit" || mode == "unload" || mode == "wrapup" || mode.rfind(StoppedMode, 0) == 0)
    {
        return duringFlash(mode, libraryPath, logPath);
    }
    std::fprintf(stderr, "ef_unloading_host: unknown mode %s\n", mode.c_str());
    return HostFailure;
}
