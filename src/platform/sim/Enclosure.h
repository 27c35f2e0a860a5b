#pragma once

#include "platform/sim/Address.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

// One I/O module of an enclosure: its expander and SEP, cabled to one adapter
// port (dual-domain enclosures have two).
struct EnclosureModule
{
    std::string name; // "A", "B"
    std::string port; // adapter port
    std::uint8_t box = 0;
    std::string expander; // device ids
    std::string sep;
    bool failed = false; // the path through this module has failed
};

// What an enclosure's alarm record reports of one monitored part: nothing,
// or its state.
enum class PartHealth
{
    NotReported,
    Ok,
    Degraded,
    Failed,
};

// The enclosure's monitored parts: fans (degraded or failed), power supplies
// (degraded means redundancy lost) and temperature (degraded is a warning,
// failed a critical condition).
struct EnclosureHealth
{
    PartHealth fan = PartHealth::Ok;
    PartHealth powerSupply = PartHealth::Ok;
    PartHealth temperature = PartHealth::Ok;
};

// The microcontroller on a backplane that a controller lists among the
// box's enclosure processors (device type 5).
struct BackplaneController
{
    std::uint8_t applicationVersion = 0;
    std::uint8_t bootloaderVersion = 0;
    bool inBootloader = false;
    std::string product; // 16 characters at most
};

// A disk enclosure: a box with bays, one or two I/O modules and the drives in
// its bays.
struct Enclosure
{
    std::string id;
    std::string adapter; // adapter id
    std::string vendor;
    std::string product;
    std::string serial;
    Address8 wwid{}; // the enclosure's logical identifier
    std::string locationPort;
    std::uint8_t box = 0;
    // The controller's number for the box (its bus parameters are read by
    // it; a device's identify reply names it); array controllers count their
    // boxes from 1.
    std::uint8_t boxIndex = 0;
    std::uint8_t bays = 0;
    std::vector<EnclosureModule> modules;
    std::vector<std::string> drives; // device ids, in bay order
    EnclosureHealth health;
    std::size_t activeModule = 0;       // the module whose path is active
    bool cablingNotRecommended = false; // both modules cabled in a way the controller advises against
    std::optional<BackplaneController> backplane;

    bool dualDomain() const { return modules.size() > 1; }
};

} // namespace Platform::Sim
