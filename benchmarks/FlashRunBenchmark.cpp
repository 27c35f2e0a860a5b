// The engine's flash run against the waits it must make. A machine of two
// controllers (one cabled single domain with two SEP models, one dual
// domain) is discovered and flashed through the engine's whole path:
// discovery, the flash thread and the host's sliced wait, every flash unit's
// pause, restarts, three-minute wait, resume and validation, and the wrap-up.
// The library's operations are the scripted ones of the engine tests, which
// answer at once, so the figure is the engine's own cost: the run's wall time
// as a multiple of the sum of the mandated waits (180 s per flash unit, at
// the clock's scale), measured in the same run. Goal: 1.01 or better.

#include "TavFlash.h"
#include "engine/FlashWorld.h"

#include "common/Logging.h"
#include "platform/Clock.h"
#include "platform/HostFiles.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

using namespace EngineTest;

// The clock runs this much faster than wall time: three minutes last 180 ms.
constexpr double TimeScale = 1000;
constexpr double SepRestartWaitMs = 180000;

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
        // The run's lines for standard output go nowhere either.
        std::fflush(stdout);
        const int savedOutput = ::dup(1);
        ::dup2(quiet, 1);
        const auto start = std::chrono::steady_clock::now();
        engine.flash();
        code = engine.wrapUp();
        wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::fflush(stdout);
        ::dup2(savedOutput, 1);
        ::close(savedOutput);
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

} // namespace

BENCHMARK_MAIN();
