// The SEP firmware flash of 16 SEPs below one array controller (a generated
// machine of 8 dual-domain enclosures), from a client's operation on the
// controller. Two figures:
//
//   MultiSEPFlashTime     serial against parallel, 1024 pieces of 4096 bytes
//                         per SEP, every simulated SEP command costing 5 ms;
//                         measured in the clock's virtual time at 10
//                         virtual seconds per wall second (the parallel run
//                         also at 2, see TimeScale). The
//                         pieces of all SEPs share the download lock, the
//                         50 ms pause after each piece is outside it, so a
//                         parallel run can take no less than
//                         max(N x pieces x 5 ms, pieces x (5 ms + 50 ms)).
//   MultiSEPFlashMemory   16 SEPs in parallel with a 12 MiB image, the clock
//                         at scale 0: the peak resident memory during the run
//                         beside the image size. The simulated SEPs keep a
//                         digest of what they receive instead of the bytes,
//                         and the command log keeps no data and 1024 entries
//                         at most, so the figure
//                         shows what the library holds.
//
// After the run the reporter prints the speed-up, the bound and how near the
// parallel run came to it, and the peak memory as a multiple of the image.
#include "../tests/discovery/DiscoveryRegistration.h"
#include "common/ImageBufferRegistry.h"
#include "core/Device.h"
#include "core/DeviceOperationCreator.h"
#include "core/ModRoot.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/discover/ControllerIdentification.h"
#include "operations/write/WriteFlashSEPFirmware.h"
#include "platform/Clock.h"
#include "platform/sim/DeviceKind.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SepFirmware.h"
#include "platform/sim/SimHostSystem.h"
#include "platform/sim/Target.h"
#include "platform/sim/Topology.h"

#include <benchmark/benchmark.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::Device;

constexpr unsigned SepCount = 16;
constexpr std::size_t PieceSize = 4096; // the piece size of the enclosure model
constexpr std::size_t Pieces = 1024;
constexpr auto CommandTime = std::chrono::milliseconds(5);
constexpr auto Pause = std::chrono::milliseconds(50);
// Virtual seconds per wall second of the timed runs (the benchmark's second
// argument). Real work (the library's and the simulated machine's) and the
// lateness of each wake-up count this many times over in virtual time: at 10
// a command of 5 ms lasts 500 us of wall time and the serial run (15 virtual
// minutes) about 90 s; the parallel run is also timed at 2, where the same
// lateness weighs a fifth as much.
constexpr double TimeScale = 10.0;
constexpr double SlowTimeScale = 2.0;
constexpr std::size_t LargeImageSize = 12u << 20;

// The generated machine, discovered, with the SEP firmware flash allowed on
// its controller.
class FlashMachine
{
public:
    FlashMachine()
        : m_machine(Platform::Sim::Topology::generated(Platform::Sim::MachineShape{1, SepCount / 2, 2, 1}))
    {
        static const bool registered = []
        {
            DiscoveryTest::registerDiscovery();
            Core::allowOperation(ATTR_VALUE_TYPE_ARRAY_CONTROLLER, OPERATION_WRITE_FLASH_SEP_FIRMWARE);
            return true;
        }();
        (void)registered;
        Platform::Sim::SimHostSystem::install(std::make_shared<Platform::Sim::SimHostSystem>(m_machine));
        Platform::Clock::setTimeScale(0.0);
        m_machine->log().setKeepsData(false);
        m_root = (new Schema::ModRoot())->GetSharedPtr();
        m_root->Reenumerate(Device::ReenumeratePredicate());
        for (auto it = m_root->ChildrenBegin(); it != m_root->ChildrenEnd() && !m_controller; ++it)
        {
            if ((*it)->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
            {
                m_controller = *it;
            }
        }
        for (const auto& target : m_machine->targets())
        {
            if (target->kind == Platform::Sim::DeviceKind::Sep)
            {
                m_seps.push_back(target->id);
            }
        }
    }
    ~FlashMachine()
    {
        m_controller = shared_ptr<Device>();
        m_root = shared_ptr<Device>();
        Platform::Sim::SimHostSystem::uninstall();
    }

    Platform::Sim::Machine& machine() { return *m_machine; }
    bool ready() const { return m_controller && m_seps.size() == SepCount; }
    const std::vector<std::string>& seps() const { return m_seps; }

    // Every SEP command costs the time given.
    void setCommandTime(std::chrono::nanoseconds time)
    {
        for (const std::string& sep : m_seps)
        {
            m_machine->setCost(sep, std::nullopt, time);
        }
    }

    // Flashes every SEP with the registered image, without resets; the
    // status, which is "ATTR_VALUE_STATUS_SUCCESS" when it succeeded.
    std::string flashAll(const std::string& handle, std::size_t size, const char* flashType)
    {
        shared_ptr<Core::DeviceOperation> operation(new Operations::WriteFlashSEPFirmware());
        operation->setArgument(ATTR_NAME_BUFFER_ADDRESS, handle);
        operation->setArgument(ATTR_NAME_BUFFER_SIZE, std::to_string(size));
        for (const std::string& sep : m_seps)
        {
            operation->setArgument(ATTR_NAME_UNIQUE_ID,
                                   m_controller->GetUniqueId() +
                                       ",S:" + std::to_string(m_machine->target(sep)->deviceIndex));
        }
        operation->setArgument(ATTR_NAME_FLASH_TYPE, flashType);
        operation->setArgument(ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE, "0");
        operation->setArgument(ATTR_NAME_RESET_SEP, ATTR_VALUE_RESET_SEP_FALSE);
        const Core::OperationReturn result = m_controller->PerformOperation(operation);
        std::string status = result.getAttributeString(ATTR_NAME_STATUS);
        if (result.hasAttribute(ATTR_NAME_ARGUMENT_NAME))
        {
            status += " (" + result.getAttributeString(ATTR_NAME_ARGUMENT_NAME) + ")";
        }
        m_machine->log().clear();
        return status;
    }

private:
    std::shared_ptr<Platform::Sim::Machine> m_machine;
    shared_ptr<Device> m_root;
    shared_ptr<Device> m_controller;
    std::vector<std::string> m_seps;
};

// An image of the SEPs' model of exactly `size` bytes.
std::vector<std::uint8_t> imageOf(std::size_t size)
{
    std::vector<std::uint8_t> payload(size - Platform::Sim::FirmwareImage::HeaderSize);
    for (std::size_t i = 0; i < payload.size(); ++i)
    {
        payload[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
    }
    return Platform::Sim::FirmwareImage::build("DE-24 SEP", "3.00", payload);
}

double virtualSeconds(std::chrono::nanoseconds time)
{
    return std::chrono::duration<double>(time).count();
}

void MultiSEPFlashTime(benchmark::State& state)
{
    const bool parallel = state.range(0) != 0;
    const auto scale = static_cast<double>(state.range(1));
    FlashMachine flash;
    if (!flash.ready())
    {
        state.SkipWithError("the discovery did not find the controller and its SEPs");
        return;
    }
    flash.setCommandTime(CommandTime);
    const std::vector<std::uint8_t> image = imageOf(Pieces * PieceSize);
    const std::string handle = Common::ImageBufferRegistry::add(image);
    for (auto _ : state)
    {
        Platform::Clock::setTimeScale(scale);
        const auto start = Platform::Clock::monotonic();
        const std::string status = flash.flashAll(
            handle, image.size(), parallel ? ATTR_VALUE_FLASH_TYPE_PARALLEL : ATTR_VALUE_FLASH_TYPE_SERIAL);
        const auto elapsed = Platform::Clock::monotonic() - start;
        Platform::Clock::setTimeScale(0.0);
        state.SetIterationTime(virtualSeconds(elapsed));
        if (status != ATTR_VALUE_STATUS_SUCCESS)
        {
            state.SkipWithError(("the flash failed: " + status).c_str());
            break;
        }
    }
    for (const std::string& sep : flash.seps())
    {
        if (flash.machine().sepFirmware().receivedImage(sep) != image)
        {
            state.SkipWithError("a SEP did not receive the image");
            break;
        }
    }
    Common::ImageBufferRegistry::remove(handle);
}

// Resident memory of the process from /proc/self/status ("VmRSS",
// "VmHWM"), in bytes; 0 when unreadable.
std::size_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field + ":", 0) == 0)
        {
            return std::stoull(line.substr(field.size() + 1)) * 1024;
        }
    }
    return 0;
}

// Resets the peak resident memory to the current one; false when the
// kernel does not allow it.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

void MultiSEPFlashMemory(benchmark::State& state)
{
    FlashMachine flash;
    if (!flash.ready())
    {
        state.SkipWithError("the discovery did not find the controller and its SEPs");
        return;
    }
    flash.machine().sepFirmware().setKeepsDigestsOnly(true);
    flash.machine().log().setLimit(1024);
    Platform::Clock::setTimeScale(0.0);
    double peakIncrease = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::size_t before = statusBytes("VmRSS");
        std::string handle;
        std::uint64_t digest = 0;
        {
            std::vector<std::uint8_t> image = imageOf(LargeImageSize);
            digest = Platform::Sim::SepFirmware::imageDigest(image);
            handle = Common::ImageBufferRegistry::add(std::move(image));
        }
        if (!resetPeak())
        {
            state.SkipWithError("the peak resident memory cannot be reset");
            break;
        }
        state.ResumeTiming();
        const std::string status = flash.flashAll(handle, LargeImageSize, ATTR_VALUE_FLASH_TYPE_PARALLEL);
        state.PauseTiming();
        peakIncrease =
            std::max(peakIncrease, static_cast<double>(statusBytes("VmHWM")) - static_cast<double>(before));
        Common::ImageBufferRegistry::remove(handle);
        state.ResumeTiming();
        if (status != ATTR_VALUE_STATUS_SUCCESS)
        {
            state.SkipWithError(("the flash failed: " + status).c_str());
            break;
        }
        for (const std::string& sep : flash.seps())
        {
            if (flash.machine().sepFirmware().receivedDigest(sep) != digest)
            {
                state.SkipWithError("a SEP did not receive the image");
                break;
            }
        }
    }
    state.counters["peak_MiB"] = peakIncrease / (1 << 20);
    state.counters["image_MiB"] = static_cast<double>(LargeImageSize) / (1 << 20);
}

BENCHMARK(MultiSEPFlashTime)
    ->ArgNames({"parallel", "scale"})
    ->Args({0, static_cast<std::int64_t>(TimeScale)})
    ->Args({1, static_cast<std::int64_t>(TimeScale)})
    ->Args({1, static_cast<std::int64_t>(SlowTimeScale)})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(MultiSEPFlashMemory)->Iterations(2)->Unit(benchmark::kMillisecond);

// The console output, then the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
            {
                continue;
            }
            const std::string name = run.run_name.function_name;
            if (name == "MultiSEPFlashTime")
            {
                m_times[run.run_name.args] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
            const auto peak = run.counters.find("peak_MiB");
            if (peak != run.counters.end())
            {
                m_peakMiB = peak->second.value;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string scale = std::to_string(static_cast<int>(TimeScale));
        const auto serial = m_times.find("parallel:0/scale:" + scale);
        const auto parallel = m_times.find("parallel:1/scale:" + scale);
        const auto slow = m_times.find("parallel:1/scale:" + std::to_string(static_cast<int>(SlowTimeScale)));
        const double command = virtualSeconds(CommandTime);
        const double pause = virtualSeconds(Pause);
        const double bound = std::max(SepCount * Pieces * command, Pieces * (command + pause));
        if (serial != m_times.end() && parallel != m_times.end())
        {
            const double ideal = SepCount * Pieces * (command + pause);
            std::printf(
                "\n%u SEPs, %zu pieces each, %.0f ms per command, in virtual time; bound of the download "
                "lock %.1f s:\n",
                SepCount, Pieces, command * 1e3, bound);
            std::printf(
                "  clock at %.0fx: serial %.1f s, parallel %.1f s: speed-up %.2fx, the bound allows %.2fx "
                "(%.1f s serial without overhead); the parallel run reaches %.1f%% of the bound (goal "
                "95%%)\n",
                TimeScale, serial->second, parallel->second, serial->second / parallel->second, ideal / bound,
                ideal, 100.0 * bound / parallel->second);
        }
        if (slow != m_times.end())
        {
            std::printf("  clock at %.0fx: parallel %.1f s, %.1f%% of the bound\n", SlowTimeScale,
                        slow->second, 100.0 * bound / slow->second);
        }
        if (m_peakMiB)
        {
            const double image = static_cast<double>(LargeImageSize) / (1 << 20);
            std::printf(
                "\n%u SEPs in parallel, %.0f MiB image: peak resident memory %.1f MiB above the start, "
                "%.2fx the image (goal: at most the image + 16 MiB = %.2fx)\n",
                SepCount, image, *m_peakMiB, *m_peakMiB / image, (image + 16) / image);
        }
    }

private:
    std::map<std::string, double> m_times;
    std::optional<double> m_peakMiB;
};

} // namespace

int main(int argc, char** argv)
{
    // Sleeps end when they are due, not up to 50 us later: the timed runs
    // sleep a great many short sleeps of scaled time.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
