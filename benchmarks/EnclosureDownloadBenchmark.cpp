// What the enclosure firmware download costs beyond moving its bytes: a
// 4 MiB image written to one SEP in mode 0x0E in 4096-byte pieces, with the
// clock at scale 0 so that the 50 ms pause after each piece costs no wall
// time, next to one memcpy of the same image. Three figures:
//
//   EnclosureDownloadLibrarySide     the command, the transport and the
//                                    request records, with a device I/O
//                                    backend that takes every request at once
//   EnclosureDownloadSimulatedSide   the request buffers of that download,
//                                    recorded once, sent to the simulated
//                                    machine as the library sends them (open,
//                                    I/O control, close per piece): the
//                                    simulated driver and SEP; with
//                                    logData:1 the machine's command log also
//                                    keeps a copy of every piece, as the
//                                    tests have it
//   EnclosureDownloadSepOnly         the same pieces handed straight to the
//                                    SEP's WRITE BUFFER handler: the SEP's
//                                    own work (its store and digest)
//   EnclosureDownloadEndToEnd        the library against the simulated machine
//
// After the run each figure is printed as the ratio of its time to the time
// of the memcpy measured in the same run.
#include "commands/FlashSESFirmware.h"
#include "platform/Clock.h"
#include "platform/DeviceIo.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/Address.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SepFirmware.h"
#include "platform/sim/Simulation.h"
#include "platform/sim/Topology.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/SysModDeviceRecord.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t ImageSize = 4u << 20;
constexpr std::uint32_t PieceSize = 4096;
constexpr const char* SepId = "raid1.enc1.sepA";
constexpr const char* MemcpyName = "ImageMemcpy4MiB";

namespace Io = Platform::StorageIo;

// A device I/O backend that takes every request at once: every node opens,
// every controller pass-through completes with good status and no sense.
// When asked to, it keeps a copy of each request buffer as it arrived.
class AcceptingBackend : public Platform::DeviceIoBackend
{
public:
    explicit AcceptingBackend(std::vector<std::vector<std::uint8_t>>* recorded = nullptr)
        : m_recorded(recorded)
    {
    }

    Platform::DeviceOpenResult open(const std::string&, Platform::DeviceAccess) override
    {
        return Platform::DeviceOpenResult{1, 0};
    }
    Platform::IoControlResult ioControl(Platform::DeviceHandle, std::uint32_t, std::span<std::uint8_t> buffer,
                                        std::span<std::uint8_t>) override
    {
        if (m_recorded)
        {
            m_recorded->emplace_back(buffer.begin(), buffer.end());
        }
        if (buffer.size() >= Io::CissPassThrough::Size)
        {
            Io::writeLe32(buffer, Io::MiniportHeader::ReturnCode, 0);
            Io::writeU8(buffer, Io::CissPassThrough::ScsiStatus, 0);
            Io::writeLe16(buffer, Io::CissPassThrough::CommandStatus, 0);
        }
        return Platform::IoControlResult{true, static_cast<std::uint32_t>(buffer.size()), 0};
    }
    void close(Platform::DeviceHandle) override {}

private:
    std::vector<std::vector<std::uint8_t>>* m_recorded;
};

// The built-in machine, a 4 MiB image its first SEP takes, the device path of
// that SEP behind the controller pass-through, and the request buffers the
// library sends for the download.
class Bench
{
public:
    Bench() : m_machine(Platform::Sim::Topology::builtIn())
    {
        std::vector<std::uint8_t> payload(ImageSize - Platform::Sim::FirmwareImage::HeaderSize);
        for (std::size_t i = 0; i < payload.size(); ++i)
        {
            payload[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
        }
        const auto& sep = *m_machine->target(SepId);
        m_image = Platform::Sim::FirmwareImage::build(sep.product, "9.99", payload);

        using Record = Interface::SysMod::SysModDeviceRecord;
        const auto& adapter = *m_machine->adapter("raid1");
        Record::Fields fields;
        fields[Record::InstanceId] = adapter.instanceId;
        fields[Record::DeviceNodePath] = adapter.nodePath;
        fields[Record::Protocol] = std::string(1, '0'); // the controller pass-through
        fields[Record::ProtocolAddress] = "CISS:" + Platform::Sim::addressToHex(sep.lunAddress);
        fields[Record::Type] = "SEP";
        fields[Record::ParentProtocolAddress] = fields[Record::ProtocolAddress];
        m_path = Record::format(fields);

        Platform::Clock::setTimeScale(0.0);
        Platform::DeviceIo::installBackend(std::make_shared<AcceptingBackend>(&m_requests));
        download();
        Platform::DeviceIo::installBackend(nullptr);
    }

    Platform::Sim::Machine& machine() { return *m_machine; }
    const std::shared_ptr<Platform::Sim::Machine>& sharedMachine() { return m_machine; }
    const std::vector<std::uint8_t>& image() const { return m_image; }
    const std::string& nodePath() const { return m_machine->adapter("raid1")->nodePath; }
    std::vector<std::vector<std::uint8_t>>& requests() { return m_requests; }

    // One download through the installed backend.
    bool download() const
    {
        Interface::SysMod::ConcreteSCSIDevice device(m_path);
        FlashSESFirmware command(FlashSESFirmware::ModeOffsetsSaveDefer, m_image, PieceSize, 0);
        return command.execute(device);
    }

private:
    std::shared_ptr<Platform::Sim::Machine> m_machine;
    std::vector<std::uint8_t> m_image;
    std::string m_path;
    std::vector<std::vector<std::uint8_t>> m_requests;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void setCounters(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * ImageSize);
    state.counters["pieces"] = static_cast<double>(ImageSize / PieceSize);
}

void EnclosureDownloadLibrarySide(benchmark::State& state)
{
    Bench& b = bench();
    Platform::DeviceIo::installBackend(std::make_shared<AcceptingBackend>());
    Platform::Clock::setTimeScale(0.0);
    for (auto _ : state)
    {
        if (!b.download())
        {
            state.SkipWithError("the download failed");
            break;
        }
    }
    Platform::DeviceIo::installBackend(nullptr);
    setCounters(state);
}

void EnclosureDownloadSimulatedSide(benchmark::State& state)
{
    Bench& b = bench();
    Platform::Sim::Simulation::install(b.sharedMachine());
    Platform::Clock::setTimeScale(0.0);
    b.machine().log().setKeepsData(state.range(0) != 0);
    const std::string& node = b.nodePath();
    for (auto _ : state)
    {
        for (auto& request : b.requests())
        {
            const auto opened = Platform::DeviceIo::open(node, Platform::DeviceAccess::ReadWrite);
            const auto result =
                Platform::DeviceIo::ioControl(opened.handle, Io::IoctlCode::ScsiMiniport, request);
            Platform::DeviceIo::close(opened.handle);
            if (!result.success || Io::readU8(request, Io::CissPassThrough::ScsiStatus) != 0)
            {
                state.SkipWithError("the SEP refused a piece");
                break;
            }
        }
        // The machine's command log keeps the data of every piece; empty it
        // outside the measurement.
        state.PauseTiming();
        b.machine().log().clear();
        state.ResumeTiming();
    }
    if (!b.machine().sepFirmware().activationPending(SepId))
    {
        state.SkipWithError("the SEP did not take the image");
    }
    b.machine().log().setKeepsData(true);
    Platform::Sim::Simulation::uninstall();
    setCounters(state);
}

void EnclosureDownloadSepOnly(benchmark::State& state)
{
    namespace Ciss = Io::CissPassThrough;
    Bench& b = bench();
    Platform::Clock::setTimeScale(0.0);
    Platform::Sim::Machine& machine = b.machine();
    Platform::Sim::Target& sep = *machine.target(SepId);
    Platform::Sim::Adapter& adapter = *machine.adapter("raid1");
    for (auto _ : state)
    {
        for (const auto& request : b.requests())
        {
            const std::span<const std::uint8_t> record(request);
            const Platform::Sim::CdbCall call{machine,
                                              adapter,
                                              sep,
                                              record.subspan(Ciss::Cdb, Io::readU8(record, Ciss::CdbLength)),
                                              Platform::Sim::DataDirection::Out,
                                              record.subspan(Ciss::Data),
                                              0};
            if (machine.sepFirmware().writeBuffer(call).scsiStatus != 0)
            {
                state.SkipWithError("the SEP refused a piece");
                break;
            }
        }
    }
    if (!machine.sepFirmware().activationPending(SepId))
    {
        state.SkipWithError("the SEP did not take the image");
    }
    setCounters(state);
}

void EnclosureDownloadEndToEnd(benchmark::State& state)
{
    Bench& b = bench();
    Platform::Sim::Simulation::install(b.sharedMachine());
    Platform::Clock::setTimeScale(0.0);
    for (auto _ : state)
    {
        if (!b.download())
        {
            state.SkipWithError("the SEP refused the download");
            break;
        }
        state.PauseTiming();
        b.machine().log().clear();
        state.ResumeTiming();
    }
    Platform::Sim::Simulation::uninstall();
    setCounters(state);
}

void ImageMemcpy4MiB(benchmark::State& state)
{
    const std::vector<std::uint8_t>& image = bench().image();
    std::vector<std::uint8_t> target(image.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), image.data(), image.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * ImageSize);
}

BENCHMARK(EnclosureDownloadLibrarySide)->Unit(benchmark::kMillisecond);
BENCHMARK(EnclosureDownloadSimulatedSide)->ArgName("logData")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EnclosureDownloadSepOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(EnclosureDownloadEndToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(ImageMemcpy4MiB)->Unit(benchmark::kMicrosecond);

// The console output, then each benchmark's wall time per iteration (the
// median over repetitions) as a multiple of the memcpy's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
            {
                std::string name = run.run_name.function_name;
                if (!run.run_name.args.empty())
                {
                    name += "/" + run.run_name.args;
                }
                m_times[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto memcpy = m_times.find(MemcpyName);
        if (memcpy == m_times.end())
        {
            return;
        }
        const double base = median(memcpy->second);
        std::printf("\nImage %zu bytes, pieces of %u bytes; wall time per download as a multiple of one "
                    "memcpy of the image (%.1f us):\n",
                    ImageSize, PieceSize, base * 1e6);
        for (auto& [name, times] : m_times)
        {
            if (name != MemcpyName)
            {
                std::printf("  %-42s %6.2fx\n", name.c_str(), median(times) / base);
            }
        }
    }

private:
    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::string, std::vector<double>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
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
