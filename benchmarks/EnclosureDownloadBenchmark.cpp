// What the enclosure firmware download costs beyond moving its bytes: a
// 4 MiB image written to one simulated SEP in mode 0x0E in 4096-byte pieces,
// with the clock at scale 0 so that the mandated 50 ms pauses cost no wall
// time, next to one memcpy of the same image. Both report bytes per second;
// their ratio is the work per MiB of the command, the transport and the
// simulated driver.
#include "commands/FlashSESFirmware.h"
#include "platform/Clock.h"
#include "platform/sim/Address.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SepFirmware.h"
#include "platform/sim/Simulation.h"
#include "platform/sim/Topology.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/SysModDeviceRecord.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t ImageSize = 4u << 20;
constexpr std::uint32_t PieceSize = 4096;
constexpr const char* SepId = "raid1.enc1.sepA";

// The built-in machine behind the device I/O seam, and a 4 MiB image its
// first SEP takes.
class Bench
{
public:
    Bench() : m_machine(Platform::Sim::Topology::builtIn())
    {
        Platform::Sim::Simulation::install(m_machine);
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
    }
    ~Bench() { Platform::Sim::Simulation::uninstall(); }

    Platform::Sim::Machine& machine() { return *m_machine; }
    const std::vector<std::uint8_t>& image() const { return m_image; }
    const std::string& path() const { return m_path; }

private:
    std::shared_ptr<Platform::Sim::Machine> m_machine;
    std::vector<std::uint8_t> m_image;
    std::string m_path;
};

Bench& bench()
{
    static Bench instance;
    return instance;
}

void EnclosureDownload4MiB(benchmark::State& state)
{
    Bench& b = bench();
    Platform::Clock::setTimeScale(0.0);
    Interface::SysMod::ConcreteSCSIDevice device(b.path());
    for (auto _ : state)
    {
        FlashSESFirmware command(FlashSESFirmware::ModeOffsetsSaveDefer, b.image(), PieceSize, 0);
        if (!command.execute(device))
        {
            state.SkipWithError("the SEP refused the download");
            break;
        }
        // The machine's command log keeps the data of every piece; empty it
        // outside the measurement.
        state.PauseTiming();
        b.machine().log().clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * ImageSize);
    state.counters["pieces"] = static_cast<double>(ImageSize / PieceSize);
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

BENCHMARK(EnclosureDownload4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(ImageMemcpy4MiB)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
