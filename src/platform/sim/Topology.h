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
// docs/simulated-machine.md, "The topology schema"). Values a document leaves
// out are derived: PCI and instance ids, device node paths, SAS addresses,
// WWIDs, serial numbers, LUN and SCSI addresses, device indexes, boxes.
// The shape of a generated machine: RAID controllers, each with its
// enclosures cabled to its two ports (both, for two SEPs per enclosure: dual
// domain; else all to the first), every bay of an enclosure holding a drive,
// and logical drives on the drives.
struct MachineShape
{
    unsigned controllers = 1;
    unsigned enclosuresPerController = 8;
    unsigned sepsPerEnclosure = 2;    // 1 or 2
    unsigned drivesPerEnclosure = 24; // 1 to 32
    // RAID 5 logical drives of four consecutive drives each, per enclosure
    // (at most a quarter of its drives).
    unsigned logicalDrivesPerEnclosure = 0;
};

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
    // A machine of the given shape, for tests and benchmarks of large
    // machines; TopologyError for a shape the topology cannot hold.
    static std::shared_ptr<Machine> generated(const MachineShape& shape);
    static std::string generatedJson(const MachineShape& shape);
};

} // namespace Platform::Sim
