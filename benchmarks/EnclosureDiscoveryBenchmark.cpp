// What a full re-enumeration of a large machine costs: machines of 1, 2, 4
// and 8 RAID controllers, each with 8 dual-domain enclosures of 2 SEPs and
// 24 drives, and none or two RAID 5 logical drives per enclosure (each its
// own array), with the clock at scale 0. The tree is built once; each
// iteration re-enumerates it from the root with the enclosure and SEP
// discoveries on the controllers and enclosures, and every drive read by the
// physical drive reading. Reports the CPU time and the commands the machine
// served per enclosure and SEP found and per physical drive; the cost per
// controller stays flat when the work grows linearly.
#include "../tests/discovery/DiscoveryRegistration.h"
#include "core/Device.h"
#include "core/ModRoot.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "platform/Clock.h"
#include "platform/sim/Machine.h"
#include "platform/sim/RequestKind.h"
#include "platform/sim/SimHostSystem.h"
#include "platform/sim/Topology.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace
{

std::size_t countOfType(const Common::shared_ptr<Core::Device>& device, const char* type)
{
    std::size_t count = 0;
    for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    {
        count += ((*it)->attributeEquals(ATTR_NAME_TYPE, type) ? 1 : 0) + countOfType(*it, type);
    }
    return count;
}

// The requests of one pass by kind and opcode (controller commands by their
// BMIC opcode), once per machine size, on standard error.
void printCommands(const Platform::Sim::Machine& machine, std::size_t devices, unsigned controllers)
{
    static std::set<std::pair<unsigned, std::size_t>> printed;
    if (!printed.insert({controllers, machine.log().size()}).second)
    {
        return;
    }
    std::map<std::string, std::size_t> counts;
    for (const Platform::Sim::CommandLogEntry& entry : machine.log().entries())
    {
        std::string label = std::string(Platform::Sim::requestKindName(entry.kind));
        if (!entry.command.empty())
        {
            const bool bmic =
                (entry.command[0] == 0x26 || entry.command[0] == 0x27) && entry.command.size() > 6;
            char opcode[16];
            std::snprintf(opcode, sizeof(opcode), " %s%02X", bmic ? "BMIC " : "",
                          bmic ? entry.command[6] : entry.command[0]);
            label += opcode;
        }
        ++counts[label];
    }
    std::fprintf(stderr, "%u controllers, %zu enclosures and SEPs; requests of one re-enumeration:\n",
                 controllers, devices);
    for (const auto& [label, count] : counts)
    {
        std::fprintf(stderr, "  %-24s %6zu  (%.2f per device)\n", label.c_str(), count,
                     static_cast<double>(count) / static_cast<double>(devices));
    }
}

void FullReenumeration(benchmark::State& state)
{
    const auto controllers = static_cast<unsigned>(state.range(0));
    const auto logicalDrivesPerEnclosure = static_cast<unsigned>(state.range(1));
    DiscoveryTest::registerDiscovery();
    auto machine = Platform::Sim::Topology::generated(
        Platform::Sim::MachineShape{controllers, 8, 2, 24, logicalDrivesPerEnclosure});
    Platform::Sim::SimHostSystem::install(std::make_shared<Platform::Sim::SimHostSystem>(machine));
    Platform::Clock::setTimeScale(0.0);

    Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSharedPtr();
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    const std::size_t devices =
        countOfType(root, ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) + countOfType(root, ATTR_VALUE_TYPE_SEP);
    const std::size_t drives = countOfType(root, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    machine->log().clear();
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    const std::size_t commands = machine->log().size();
    printCommands(*machine, devices, controllers);

    for (auto _ : state)
    {
        root->Reenumerate(Core::Device::ReenumeratePredicate());
        machine->log().clear();
    }
    state.counters["devices"] = static_cast<double>(devices);
    state.counters["logical_drives"] = static_cast<double>(countOfType(root, ATTR_VALUE_TYPE_LOGICAL_DRIVE));
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["commands_per_device"] = static_cast<double>(commands) / static_cast<double>(devices);
    state.counters["drives"] = static_cast<double>(drives);
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["commands_per_drive"] = static_cast<double>(commands) / static_cast<double>(drives);

    root = Common::shared_ptr<Core::Device>();
    Platform::Sim::SimHostSystem::uninstall();
    if (devices != controllers * 8u * 3u || drives != controllers * 8u * 24u)
    {
        state.SkipWithError("the discovery did not find every enclosure, SEP and drive");
    }
}

BENCHMARK(FullReenumeration)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 2}})
    ->ArgNames({"controllers", "ldsPerEnclosure"})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
