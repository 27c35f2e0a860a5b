// The engine's flash run against the waits it must make. A machine of two
// controllers (one cabled single domain with two SEP models, one dual
// domain) is discovered and flashed through the engine's whole path:
// discovery, the flash thread and the host's sliced wait, every flash unit's
// pause, restarts, three-minute wait, resume and validation, and the wrap-up.
// The library's operations are the scripted ones of the engine tests, which
// answer at once, so the figure is the engine's own cost: the run's wall time
// as a multiple of the sum of the mandated waits (180 s per flash unit, at
// the clock's scale), measured in the same run. Goal: 1.01 or better.

#include "engine/FlashWorld.h"
#include "engine/TavFlash.h"

#include "common/Logging.h"
#include "platform/Clock.h"
#include "platform/HostFiles.h"
#include "platform/Process.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"
#include "platform/sim/Topology.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <vector>

namespace
{

using namespace EngineTest;

// The clock runs this much faster than wall time: three minutes last 180 ms.
constexpr double TimeScale = 1000;
constexpr double SepRestartWaitMs = 180000;

// Standard output goes to the given descriptor while it lives: the engine's
// lines for the console are not part of what is measured.
class QuietStdout
{
public:
    explicit QuietStdout(int quiet)
    {
        std::fflush(stdout);
        m_saved = ::dup(1);
        ::dup2(quiet, 1);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved = -1;
};

void buildMachine(FlashWorld& world)
{
    auto sep = [&](const std::string& box, const std::string& product, const std::string& port,
                   const std::string& number, const std::string& activePort)
    {
        world.sep(box, product, "1.00",
                  {{ATTR_NAME_PORT, port},
                   {ATTR_NAME_BOX, number},
                   {ATTR_NAME_ACTIVE_PATH_PORT, activePort},
                   {ATTR_NAME_ACTIVE_PATH_BOX, number}});
    };
    auto enclosure = [&](const std::string& controller, const std::string& product, const std::string& port,
                         const std::string& box)
    {
        return world.enclosure(
            controller, {{ATTR_NAME_PRODUCT_ID, product}, {ATTR_NAME_PORT, port}, {ATTR_NAME_BOX, box}});
    };
    const std::map<std::string, std::string> controller{{ATTR_NAME_MARKETING_NAME, "SR-9300"},
                                                        {ATTR_NAME_FIRMWARE_VERSION, "5.10"}};
    auto single = controller;
    single[ATTR_NAME_SLOT] = "1";
    const std::string first = world.controller(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, single);
    sep(enclosure(first, "DE-24", "1E", "1"), "DE-24 SEP", "1E", "1", "1E");
    sep(enclosure(first, "DE-12", "1E", "2"), "DE-12 SEP", "1E", "2", "1E");
    sep(enclosure(first, "DE-24", "2E", "3"), "DE-24 SEP", "2E", "3", "2E");
    auto dual = controller;
    dual[ATTR_NAME_SLOT] = "2";
    const std::string second = world.controller(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, dual);
    const std::string box = enclosure(second, "DE-24", "1E", "1");
    sep(box, "DE-24 SEP", "1E", "1", "1E");
    sep(box, "DE-24 SEP", "1E", "1", "2E");
}

void FlashRun(benchmark::State& state)
{
    const double scale = Platform::Clock::timeScale();
    Platform::Clock::setTimeScale(TimeScale);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ef-flash-run-benchmark";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Platform::HostFiles::setDriveRoot((folder / "drives").string());
    Platform::Process::setHostProgramPath((folder / "setup.exe").string());
    const std::string image = (folder / "rom.bin").string();
    std::ofstream(image, std::ios::binary) << std::string(65536, 'R');
    // The engine's messages go nowhere.
    const int quiet = ::open("/dev/null", O_WRONLY);
    util::Logging::instance().setOutput(quiet);

    double wallMs = 0;
    double waitMs = 0;
    int code = 0;
    for (auto _ : state)
    {
        FlashWorld world;
        world.setImageRevision("2.00");
        buildMachine(world);
        const WorldOperations operations(world);
        TavFlash engine;
        const char* const arguments[] = {"setup", "-i",   image.c_str(), "-t",   "DE",
                                         "-v",    "2.00", "-F",          nullptr};
        engine.m_flash = true;
        engine.parseArgs(8, arguments);
        {
            // The run's lines for standard output go nowhere either.
            const QuietStdout silence(quiet);
            const auto start = std::chrono::steady_clock::now();
            engine.flash();
            code = engine.wrapUp();
            wallMs +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        int units = 0;
        for (const std::string& step : world.trace())
        {
            units += step.rfind("pause ", 0) == 0 ? 1 : 0;
        }
        waitMs += units * SepRestartWaitMs / TimeScale;
    }
    state.counters["return_code"] = code;
    state.counters["wall_ms_per_run"] = wallMs / static_cast<double>(state.iterations());
    state.counters["mandated_wait_ms_per_run"] = waitMs / static_cast<double>(state.iterations());
    state.counters["wall_over_waits"] = waitMs > 0 ? wallMs / waitMs : 0;

    util::Logging::instance().setOutput(2);
    ::close(quiet);
    std::filesystem::current_path(previous);
    Platform::HostFiles::resetDriveRoot();
    Platform::Clock::setTimeScale(scale);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(FlashRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The waits a run of the library's operations must make, in virtual
// milliseconds, counted from what the simulated machine served:
// - 180 s after the restarts of each flash unit (one "SEPs Flash" line of the
//   summary each);
// - 50 ms after each full piece of a raw download in pieces (WRITE BUFFER
//   modes 1, 7 and 0x0E carrying image bytes, not S-record text);
// - 50 ms before each SMP DISCOVER of the expander walk behind a host bus
//   adapter (every re-enumeration walks it);
// - 15 s after each background-activity resume a restarting SEP behind the
//   adapter could not take yet.
struct MandatedWaits
{
    int units = 0;
    int fullPieces = 0;
    int expanderPhys = 0;
    int resumeRetries = 0;

    double totalMs() const
    {
        return units * SepRestartWaitMs + (fullPieces + expanderPhys) * 50.0 + resumeRetries * 15000.0;
    }
};

void countMachineWaits(const Platform::Sim::Machine& machine, MandatedWaits& waits)
{
    using Platform::Sim::CommandLogEntry;
    using Platform::Sim::RequestKind;
    auto rawPiece = [](const CommandLogEntry& entry)
    {
        if (entry.command.size() < 2 || entry.command[0] != 0x3B || entry.dataOut.empty() ||
            entry.dataOut[0] == 'S')
        {
            return false;
        }
        const int mode = entry.command[1] & 0x1F;
        return mode == 0x01 || mode == 0x07 || mode == 0x0E;
    };
    // A download's pieces are full but its last.
    std::map<std::string, std::size_t> pieceSize;
    const std::vector<CommandLogEntry> scsi = machine.log().entries(RequestKind::Scsi);
    for (const CommandLogEntry& entry : scsi)
    {
        if (rawPiece(entry))
        {
            pieceSize[entry.device] = std::max(pieceSize[entry.device], entry.dataOut.size());
        }
    }
    for (const CommandLogEntry& entry : scsi)
    {
        waits.fullPieces += rawPiece(entry) && entry.dataOut.size() == pieceSize[entry.device] ? 1 : 0;
    }
    constexpr std::uint8_t SmpDiscover = 0x10;
    for (const CommandLogEntry& entry : machine.log().entries(RequestKind::Smp))
    {
        waits.expanderPhys += entry.command.size() > 1 && entry.command[1] == SmpDiscover ? 1 : 0;
    }
    for (const CommandLogEntry& entry : machine.log().entries(RequestKind::Activity))
    {
        waits.resumeRetries += entry.error != 0 || entry.returnCode != 0 ? 1 : 0;
    }
}

// Sleeps one run's share of the waits through the clock, in the order a run
// makes them; the wall time it took.
double sleepWaits(const MandatedWaits& waits, std::int64_t iterations)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < waits.units / iterations; ++i)
    {
        Platform::Clock::sleepMs(static_cast<std::uint64_t>(SepRestartWaitMs));
    }
    for (int i = 0; i < (waits.fullPieces + waits.expanderPhys) / iterations; ++i)
    {
        Platform::Clock::sleepMs(50);
    }
    for (int i = 0; i < waits.resumeRetries / iterations; ++i)
    {
        Platform::Clock::sleepMs(15000);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A full flash run of the built-in simulated machine over the library's own
// operations, a fresh machine per iteration: one run of the engine per SEP
// model, so every SEP is flashed: its DE-24 SEPs (deferred activation, the
// image in raw pieces) and DM-1 SEPs (raw pieces, activated after the last),
// both dual domain, port by port, and its DE-12 SEP behind the host bus
// adapter (S-record text). Requests cost the
// devices nothing, so the run's wall time is set against the waits it must
// make (MandatedWaits) at the clock's scale, the argument. The library's own
// work weighs more against the waits the faster the clock runs.
void FlashRunOnBuiltInMachine(benchmark::State& state)
{
    const double timeScale = static_cast<double>(state.range(0));
    const double scale = Platform::Clock::timeScale();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "ef-flash-run-sim-benchmark";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    Platform::HostFiles::setDriveRoot((folder / "drives").string());
    Platform::Process::setHostProgramPath((folder / "setup.exe").string());
    struct Run
    {
        const char* tag;
        std::string productId;
        bool records;
        std::string image;
    };
    const std::vector<Run> runs{{"DE-24", "DE-24 SEP", false, (folder / "de24.bin").string()},
                                {"DM-1", "DM-1 SEP", false, (folder / "dm1.bin").string()},
                                {"DE-12", "DE-12 SEP", true, (folder / "de12.srec").string()}};
    for (const Run& run : runs)
    {
        const auto bytes = Platform::Sim::FirmwareImage::build(run.productId, "2.50",
                                                               std::vector<std::uint8_t>(262144, 0x5A));
        std::ofstream(run.image, std::ios::binary)
            << (run.records ? Platform::Sim::FirmwareImage::toSRecords(bytes)
                            : std::string(bytes.begin(), bytes.end()));
    }
    const int quiet = ::open("/dev/null", O_WRONLY);
    util::Logging::instance().setOutput(quiet);

    double wallMs = 0;
    MandatedWaits waits;
    int worst = 0;
    for (auto _ : state)
    {
        auto machine = Platform::Sim::Topology::builtIn();
        machine->setCost("", std::nullopt, std::chrono::nanoseconds(0));
        Platform::Sim::SimHostSystem::install(std::make_shared<Platform::Sim::SimHostSystem>(machine));
        Platform::Clock::setTimeScale(timeScale);
        for (const Run& run : runs)
        {
            TavFlash engine;
            const char* const arguments[] = {"setup", "-i",   run.image.c_str(), "-t", run.tag, "-v",
                                             "2.50",  nullptr};
            engine.m_flash = true;
            engine.parseArgs(7, arguments);
            {
                const QuietStdout silence(quiet);
                const auto start = std::chrono::steady_clock::now();
                engine.flash();
                worst = std::max(worst, engine.wrapUp());
                wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                              .count();
            }
            for (std::size_t at = engine.m_summary.find("SEPs Flash "); at != std::string::npos;
                 at = engine.m_summary.find("SEPs Flash ", at + 1))
            {
                ++waits.units;
            }
        }
        countMachineWaits(*machine, waits);
        Platform::Sim::SimHostSystem::uninstall();
    }
    const double iterations = static_cast<double>(state.iterations());
    const double waitMs = waits.totalMs() / timeScale;
    state.counters["worst_return_code"] = worst;
    state.counters["flash_units"] = waits.units / iterations;
    state.counters["full_pieces"] = waits.fullPieces / iterations;
    state.counters["expander_phys"] = waits.expanderPhys / iterations;
    state.counters["resume_retries"] = waits.resumeRetries / iterations;
    state.counters["wall_ms_per_run"] = wallMs / iterations;
    state.counters["mandated_wait_ms_per_run"] = waitMs / iterations;
    state.counters["wall_over_waits"] = waitMs > 0 ? wallMs / waitMs : 0;
    // What the run spent beyond its waits, in wall time: about the same at
    // every scale.
    state.counters["beyond_waits_ms_per_run"] = (wallMs - waitMs) / iterations;
    // The same waits slept one after the other with nothing else done: what
    // the operating system makes of so many short sleeps of a fast clock
    // (each wakes up late by some tens of microseconds, which the scale
    // makes as many milliseconds of virtual time), set against the run.
    Platform::Clock::setTimeScale(timeScale);
    const double sleptMs = sleepWaits(waits, state.iterations());
    state.counters["slept_waits_ms_per_run"] = sleptMs;
    state.counters["wall_over_slept_waits"] = sleptMs > 0 ? wallMs / iterations / sleptMs : 0;

    util::Logging::instance().setOutput(2);
    ::close(quiet);
    std::filesystem::current_path(previous);
    Platform::HostFiles::resetDriveRoot();
    Platform::Clock::setTimeScale(scale);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(FlashRunOnBuiltInMachine)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1000)->Arg(100);

// What one discovery of the built-in machine costs the processor: the
// engine's discovery pass (library start, tree, every controller walked and
// reported) over a fresh machine whose requests cost nothing, with the clock
// at scale 0 so the mandated waits take no time. A flash run makes three of
// them and re-enumerates a controller after each flash unit; at clock scale
// N each millisecond here is N milliseconds of virtual time.
void DiscoveryOfBuiltInMachine(benchmark::State& state)
{
    const double scale = Platform::Clock::timeScale();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "ef-discovery-sim-benchmark";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const int quiet = ::open("/dev/null", O_WRONLY);
    util::Logging::instance().setOutput(quiet);
    std::size_t requests = 0;
    int worst = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto machine = Platform::Sim::Topology::builtIn();
        machine->setCost("", std::nullopt, std::chrono::nanoseconds(0));
        Platform::Sim::SimHostSystem::install(std::make_shared<Platform::Sim::SimHostSystem>(machine));
        Platform::Clock::setTimeScale(0);
        state.ResumeTiming();
        {
            TavFlash engine;
            const char* const arguments[] = {"setup", "-q", nullptr};
            engine.parseArgs(2, arguments);
            const QuietStdout silence(quiet);
            engine.discover();
            worst = std::max(worst, engine.wrapUp());
        }
        state.PauseTiming();
        requests += machine->log().size();
        Platform::Sim::SimHostSystem::uninstall();
        state.ResumeTiming();
    }
    state.counters["worst_return_code"] = worst;
    state.counters["requests_per_discovery"] =
        static_cast<double>(requests) / static_cast<double>(state.iterations());

    util::Logging::instance().setOutput(2);
    ::close(quiet);
    std::filesystem::current_path(previous);
    Platform::Clock::setTimeScale(scale);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(DiscoveryOfBuiltInMachine)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
