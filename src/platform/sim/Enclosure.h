#pragma once

#include "platform/sim/Address.h"

#include <cstdint>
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
    std::uint8_t bays = 0;
    std::vector<EnclosureModule> modules;
    std::vector<std::string> drives; // device ids, in bay order

    bool dualDomain() const { return modules.size() > 1; }
};

} // namespace Platform::Sim
