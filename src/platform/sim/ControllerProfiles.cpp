/*
 * Builds the simulated machine's topology as JSON text with one RAID controller adapter per named
 * profile; the profile's name becomes the adapter's id and its object becomes the "controller"
 * section. Slots are numbered from 1 in table order. Every adapter carries revision "4.11" and a
 * logical drive list holding drive number 0. The one profile with port modes also gets a port
 * list.
 */
#include "platform/sim/ControllerProfiles.h"

#include <nlohmann/json.hpp>

namespace Platform::Sim
{

std::string controllerProfilesJson()
{
    using Json = nlohmann::json;
    // Table order fixes the slots: "healthy" is slot 1 and "power-modes" is slot 10.
    const std::pair<const char*, Json> profiles[] = {
        {"healthy", Json::object()},
        {"zoned", {{"zoning", true}}},
        {"encryption-locked",
         {{"encryption",
           {{"enabled", true}, {"localKeySet", true}, {"bootPasswordSet", true}, {"locked", true}}}}},
        {"activation-pending",
         {{"activation",
           {{"enabled", true},
            {"state", 253},
            {"percentComplete", 0},
            {"delaySet", 60},
            {"delayRemaining", 0}}}}},
        {"cache-problem", {{"cache", {{"status", 4}, {"disableCode", 17}}}}},
        {"mixed-mode", {{"mode", "mixed"}, {"portModes", {0, 1, 1, 1}}}},
        {"dual-domain", {{"dualDomain", true}}},
        {"large-cache",
         {{"cache",
           {{"totalMemory", 0x2000},
            {"readMemory", 0x0800},
            {"writeMemory", 0x1800},
            {"memoryShift", 8},
            {"percentRead", 0},
            {"percentWrite", 0},
            {"defaultPercentRead", 0},
            {"defaultPercentWrite", 0},
            {"parityReadErrors", 2}}}}},
        {"ssd-caching", {{"ssdCaching", {{"lineSizes", 6}, {"algorithms", 2}}}}},
        {"power-modes",
         {{"power",
           {{"modes", 6},
            {"survival", 7},
            {"operational", 2},
            {"configured", 1},
            {"default", 2},
            {"warnings", 0x51},
            {"boardPower", 17}}},
          {"mctp", true},
          {"maxParallelScans", 4},
          {"currentParallelScans", 2}}},
    };
    Json adapters = Json::array();
    unsigned slot = 1;
    for (const auto& [id, controller] : profiles)
    {
        Json adapter = {
            {"id", id},           {"kind", "raidController"}, {"slot", slot++},
            {"revision", "4.11"}, {"controller", controller}, {"logicalDrives", {{{"number", 0}}}}};
        if (controller.contains("portModes"))
        {
            // One internal port per mode.
            Json ports = Json::array();
            // The four modes of "mixed-mode" give ports 1I to 4I, each with 4 phys.
            for (std::size_t i = 0; i < controller["portModes"].size(); ++i)
            {
                ports.push_back({{"name", std::to_string(i + 1) + "I"}, {"phys", 4}});
            }
            adapter["ports"] = ports;
        }
        adapters.push_back(adapter);
    }
    // dump() with no indent gives compact single-line text.
    return Json{{"adapters", adapters}}.dump();
}

} // namespace Platform::Sim
