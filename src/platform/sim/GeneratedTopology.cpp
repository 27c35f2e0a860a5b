// Machines of a given shape, built as topology documents.
#include "platform/sim/Topology.h"

#include "platform/sim/Machine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace Platform::Sim
{

namespace
{

// Upper limits on bays per enclosure and enclosures per controller, checked against the shape
// before anything is built.
constexpr unsigned MaxBays = 32;
constexpr unsigned MaxBoxes = 15;
// Expanders and SEPs count among a controller's physical devices.
constexpr unsigned DevicesPerModule = 2;

} // namespace

std::string Topology::generatedJson(const MachineShape& shape)
{
    using Json = nlohmann::json;
    // Each logical drive takes four bays, so 10 drives allow 2 logical drives (8 <= 10) but not 3
    // (12 > 10); zero enclosures per controller passes and gives controllers without enclosures.
    if (shape.controllers == 0 || shape.sepsPerEnclosure < 1 || shape.sepsPerEnclosure > 2 ||
        shape.drivesPerEnclosure < 1 || shape.drivesPerEnclosure > MaxBays ||
        shape.enclosuresPerController > MaxBoxes ||
        shape.logicalDrivesPerEnclosure * 4 > shape.drivesPerEnclosure)
    {
        throw TopologyError(
            "generated topology: a shape of at least one controller, 1 or 2 SEPs and 1 to 32 "
            "drives per enclosure, at most 15 enclosures per controller and a logical drive per four drives");
    }
    // With two SEPs each enclosure is cabled to both ports; with one SEP it is cabled to 1E only.
    const Json ports = shape.sepsPerEnclosure == 2 ? Json::array({"1E", "2E"}) : Json::array({"1E"});
    // For example, 3 enclosures with 2 SEPs and 12 drives each give 3 * (2 * 2 + 12) = 48 devices
    // per controller.
    const unsigned devices = shape.enclosuresPerController *
                             (shape.sepsPerEnclosure * DevicesPerModule + shape.drivesPerEnclosure);
    Json adapters = Json::array();
    for (unsigned c = 1; c <= shape.controllers; ++c)
    {
        const std::string id = "raid" + std::to_string(c);
        Json enclosures = Json::array();
        Json logicalDrives = Json::array();
        for (unsigned e = 1; e <= shape.enclosuresPerController; ++e)
        {
            for (unsigned l = 0; l < shape.logicalDrivesPerEnclosure; ++l)
            {
                Json drives = Json::array();
                // Logical drive l spans bays 4l+1 to 4l+4, e.g. l = 1 takes bays 5 to 8, named
                // like "raid1.enc2.bay5".
                for (unsigned bay = 4 * l + 1; bay <= 4 * l + 4; ++bay)
                {
                    drives.push_back(id + ".enc" + std::to_string(e) + ".bay" + std::to_string(bay));
                }
                // The number is the count taken before the push, so numbering runs from 0 across
                // all enclosures of one controller and restarts only for the next controller.
                logicalDrives.push_back(
                    {{"number", logicalDrives.size()}, {"raid", "5"}, {"drives", drives}});
            }
            Json drives = Json::array();
            for (unsigned bay = 1; bay <= shape.drivesPerEnclosure; ++bay)
            {
                drives.push_back({{"bay", bay}});
            }
            enclosures.push_back({{"id", id + ".enc" + std::to_string(e)},
                                  {"product", "DE-24"},
                                  {"bays", shape.drivesPerEnclosure},
                                  {"ports", ports},
                                  {"sep", {{"product", "DE-24 SEP"}, {"revision", "2.10"}}},
                                  {"drives", drives}});
        }
        // The limits never fall below 128 physical and 32 logical devices; in the 48-device
        // example the controller still reports 128.
        adapters.push_back({{"id", id},
                            {"kind", "raidController"},
                            {"maxPhysicalDevices", std::max(128u, devices)},
                            {"maxLogicalDevices", std::max<std::size_t>(32, logicalDrives.size())},
                            {"enclosures", enclosures},
                            {"logicalDrives", logicalDrives}});
    }
    return Json{{"adapters", adapters}}.dump();
}

// The shape goes through the same parsing and checks as any other topology document.
std::shared_ptr<Machine> Topology::generated(const MachineShape& shape)
{
    return fromJson(generatedJson(shape));
}

} // namespace Platform::Sim
