#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Platform::Sim
{

class Machine;

// A topology document that cannot be turned into a machine; the message
// names the offending entry.
class TopologyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Builds simulated machines from topology documents (JSON; the schema is in
// docs/architecture.md, "The simulated machine"). Values a document leaves
// out are derived: PCI and instance ids, device node paths, SAS addresses,
// WWIDs, serial numbers, LUN and SCSI addresses, device indexes, boxes.
class Topology
{
public:
    static std::shared_ptr<Machine> fromJson(std::string_view text);
    static std::shared_ptr<Machine> fromFile(const std::string& path);
    // The built-in machine: one RAID controller with two enclosures cabled
    // dual-domain, one CSMI host bus adapter with one enclosure and a tape
    // drive, SEPs of two models.
    static std::shared_ptr<Machine> builtIn();
    static std::string_view builtInJson();
};

} // namespace Platform::Sim
