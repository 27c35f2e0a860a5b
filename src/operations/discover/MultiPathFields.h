#pragma once

#include "commands/PhysicalDriveLayouts.h"
#include "commands/SubsystemBusEnclosureLayouts.h"
#include "core/AttributeValue.h"

#include <array>
#include <cstdint>
#include <string>

namespace Operations
{

// The cabling fields that a box's bus parameters and a device's identify
// reply both carry: the two-character port, the active path and, per path
// (0 to 7), a two-character port, an eight-character connector name and the
// box seen on it. Discovery reads a port, an active path and a path list
// from them.
struct MultiPathFields
{
    static constexpr std::size_t PathCount = 8;

    explicit MultiPathFields(const SENSE_BUS_PARAMETERS& reply);
    explicit MultiPathFields(const PHYSICAL_DRIVE_STATUS& reply);

    // The active path's connector name trimmed, when long names are
    // supported and it is not empty (an active path number of 8 or more has
    // no name); otherwise the two-character port up to its first NUL.
    std::string portText(bool longNames) const;

    // Path p's two-character port and its connector name, each up to its
    // first NUL and not trimmed; empty beyond path 7.
    std::string pathPort(std::size_t path) const;
    std::string connectorName(std::size_t path) const;
    // Path p's box; 0 beyond path 7.
    std::uint8_t pathBox(std::size_t path) const;

    std::array<char, 2> physicalPort{};
    std::array<char, 16> multiPathPort{};
    std::array<char, 64> longConnectorName{};
    std::array<std::uint8_t, PathCount> multiPathBox{};
    std::uint8_t activePath = 0;
    std::uint8_t presentMap = 0;
    std::uint8_t failureMap = 0;
};

// The path list of an enclosure (ATTR_NAME_MULTI_DOMAIN_PATHS): one map per
// path whose present bit is set, the active paths first, each group in path
// order. A path is present when the bus parameters mark it present, failed
// or active (the active path and, when the reply covers them, the active and
// present connector maps); its map holds its port (connector name with long
// names, else the two-character port, trimmed), its box, its status and
// whether it is active. Status and active values hold const char* texts.
Common::list<Core::AttributeValue> enclosurePathList(const SENSE_BUS_PARAMETERS& reply, bool longNames);

} // namespace Operations
