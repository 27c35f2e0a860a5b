// What an association pass costs as a controller grows: machines of 2, 4, 8,
// 16 and 32 enclosures (16 to 256 drives) behind one RAID controller with
// mixed-mode ports and a device limit raised above the largest of them, each
// enclosure with eight drives: a RAID 5 logical drive on six of them, a spare
// that stands in for a failed drive, and an unassigned drive. The tree is
// built once; each iteration runs the association pass alone (associations
// cleared and made again, no discovery and no read). Reports the commands the
// machine served per pass and per drive found; the count per drive, and the
// time per drive, stay flat when the pass grows linearly with the devices.
#include "../tests/maintenance/MaintenanceRegistration.h"
#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/ModRoot.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/DeviceTypes.h"
#include "platform/Clock.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SimHostSystem.h"
#include "platform/sim/Topology.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace
{

// The pass that clears and makes associations, and nothing else.
class AssociationsOnly : public Core::Device::ReenumeratePredicate
{
public:
    bool runDiscover(Common::shared_ptr<Core::Device>, const std::string&) const override { return false; }
    bool runRead(Common::shared_ptr<Core::Device>, const std::string&) const override { return false; }
    bool registerWrite(Common::shared_ptr<Core::Device>, const std::string&) const override { return false; }
    bool rediscoverChildren(Common::shared_ptr<Core::Device>) const override { return false; }
};

std::string topology(unsigned enclosures)
{
    std::string text = R"({"adapters": [{"id": "raid1", "kind": "raidController",
      "controller": {"mode": "mixed", "portModes": [0, 1]}, "maxPhysicalDevices": 512,
      "ports": [{"name": "1I", "phys": 4}, {"name": "2E", "phys": 4}], "enclosures": [)";
    std::string logicalDrives;
    for (unsigned e = 0; e < enclosures; ++e)
    {
        const std::string id = "raid1.enc" + std::to_string(e);
        text += std::string(e == 0 ? "" : ",") + R"({"id": ")" + id + R"(", "product": "DE-12", "bays": 8,
          "ports": [")" +
                (e % 2 == 0 ? "1I" : "2E") + R"("], "drives": [{"bay": 1}, {"bay": 2}, {"bay": 3},
          {"bay": 4}, {"bay": 5}, {"bay": 6}, {"bay": 7}, {"bay": 8}]})";
        logicalDrives += std::string(e == 0 ? "" : ",") + R"({"number": )" + std::to_string(e) +
                         R"(, "raid": "5", "drives": [")" + id + R"(.bay1", ")" + id + R"(.bay2", ")" + id +
                         R"(.bay3", ")" + id + R"(.bay4", ")" + id + R"(.bay5", ")" + id + R"(.bay6"],
          "spares": [")" +
                         id + R"(.bay7"], "activeSpares": [")" + id + R"(.bay7"], "failedDrives": [")" + id +
                         R"(.bay2"]})";
    }
    return text + R"(], "logicalDrives": [)" + logicalDrives + "]}]}";
}

void AssociationPass(benchmark::State& state)
{
    const auto enclosures = static_cast<unsigned>(state.range(0));
    MaintenanceTest::registerMaintenance();
    auto machine = Platform::Sim::Topology::fromJson(topology(enclosures));
    Platform::Sim::SimHostSystem::install(std::make_shared<Platform::Sim::SimHostSystem>(machine));
    Platform::Clock::setTimeScale(0.0);

    Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSharedPtr();
    root->Reenumerate(Core::Device::ReenumeratePredicate());
    // Only the count of the commands is wanted: the log keeps no data, and
    // it is emptied outside the timed part of an iteration.
    machine->log().setKeepsData(false);
    machine->log().clear();
    root->Reenumerate(AssociationsOnly());
    const std::size_t commands = machine->log().size();

    for (auto _ : state)
    {
        root->Reenumerate(AssociationsOnly());
        state.PauseTiming();
        machine->log().clear();
        state.ResumeTiming();
    }
    Core::DeviceList found;
    Core::DeviceFinder finder(root);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    finder.find(found, Core::DeviceFinder::MODE_DOWN);
    const auto drives = static_cast<double>(found.size());
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["commands_per_drive"] = static_cast<double>(commands) / drives;
    static std::set<unsigned> printed;
    if (printed.insert(enclosures).second)
    {
        std::fprintf(stderr, "%u enclosures, %.0f drives: %zu commands in one association pass\n", enclosures,
                     drives, commands);
    }

    Common::list<Core::OperationReturn> unused;
    root->ClearAssociations(unused, true);
    root = Common::shared_ptr<Core::Device>();
    Platform::Sim::SimHostSystem::uninstall();
}

BENCHMARK(AssociationPass)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
