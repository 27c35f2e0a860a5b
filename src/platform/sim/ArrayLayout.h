#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Sim
{

class Adapter;
class Machine;

// How a RAID controller lays one logical drive out on its drives, from the
// topology's logical drive entry (docs/simulated-machine.md, "The topology
// schema"). Drives are the controller's physical drive numbers (the drives'
// device indexes). Logical drives whose data drives meet form one array.
struct ArrayLayout
{
    enum class Level
    {
        Raid0,
        Raid4,
        Mirror, // RAID 1 with two drives, RAID 10 with more
        Raid5,
        Raid50,
        Raid6,
        Raid60,
        TripleMirror, // RAID 1ADM with three drives, RAID 10ADM with more
    };
    Level level = Level::Raid0;
    // Parity groups of RAID 50 and 60.
    std::uint8_t parityGroups = 2;
    std::vector<std::uint16_t> dataDrives;
    std::vector<std::uint16_t> spares;
    // Active spare i stands in for failed drive i (for no drive when there is
    // no failed drive i).
    std::vector<std::uint16_t> activeSpares;
    std::vector<std::uint16_t> failedDrives;
    // The data drives of the configuration before a change that is still
    // running (a transformation); empty: none.
    std::vector<std::uint16_t> originalDrives;
    bool roamingSpares = false;
    bool ioBypass = false;

    // The controller's codes of the level: fault tolerance mode, data
    // distribution mode and drives consumed for fault tolerance.
    std::uint8_t faultToleranceMode() const;
    std::uint8_t dataDistributionMode() const;
    std::uint16_t drivesConsumed() const;

    // The word Mirror Drive Pair Info reports for a data drive: the partner
    // of a two-way mirror (first half paired with second half), the set of a
    // three-way mirror (consecutive triples), the parity group of RAID 50
    // and 60 (consecutive groups); 0xFFFF for any other drive or level.
    std::uint16_t pairWord(std::uint16_t drive) const;
};

// Reads the layout keys of a logical drive entry ("raid", "drives",
// "spares", "activeSpares", "failedDrives", "originalDrives",
// "parityGroups", "roamingSpares", "ioBypass"); drives are named by their
// device ids and must be drives of the adapter. TopologyError for anything
// else.
// The drives a key of an entry names by their device ids, as device indexes;
// empty when the key is absent. TopologyError when one is no drive of the
// adapter.
std::vector<std::uint16_t> readDriveList(const nlohmann::json& object, const char* key,
                                         const Machine& machine, const Adapter& adapter,
                                         const std::string& where);

ArrayLayout readArrayLayout(const nlohmann::json& object, const Machine& machine, const Adapter& adapter,
                            const std::string& where);

} // namespace Platform::Sim
