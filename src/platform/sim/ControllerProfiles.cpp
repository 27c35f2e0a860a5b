#include "platform/sim/ControllerProfiles.h"

#include <nlohmann/json.hpp>

namespace Platform::Sim
{

std::string controllerProfilesJson()
{
    using Json = nlohmann::json;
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
        {"mixed-mode", {{"mode", "mixed"}}},
        {"dual-domain", {{"dualDomain", true}}},
    };
    Json adapters = Json::array();
    unsigned slot = 1;
    for (const auto& [id, controller] : profiles)
    {
        adapters.push_back({{"id", id},
                            {"kind", "raidController"},
                            {"slot", slot++},
                            {"revision", "4.11"},
                            {"controller", controller},
                            {"logicalDrives", {{{"number", 0}}}}});
    }
    return Json{{"adapters", adapters}}.dump();
}

} // namespace Platform::Sim
