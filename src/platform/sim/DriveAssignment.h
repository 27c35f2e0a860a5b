#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Platform::Sim
{

class HandlerTable;

// A drive's place in one logical drive of its controller: a data drive, a
// data drive that has failed, a spare, a spare that has taken a failed
// drive's place (active), or a drive of the logical drive's original
// configuration that a transformation under way no longer uses (previous).
// The topology gives it on a drive as "assignment": {"logicalDrive": 0,
// "role": "data" | "failed" | "spare" | "activeSpare" | "previous"}.
struct DriveAssignment
{
    enum class Role
    {
        Data,
        Failed,
        Spare,
        ActiveSpare,
        Previous,
    };

    std::uint16_t logicalDrive = 0;
    Role role = Role::Data;
};

// The drive's "assignment" of the topology object; nothing when it has none.
// A malformed one throws TopologyError naming `where`.
std::optional<DriveAssignment> driveAssignmentOf(const nlohmann::json& drive, const std::string& where);

// Completes the logical drive configuration (0x50) and status (0x12) answers
// that are installed already with the assigned drives of the logical drive:
// the data and failed drives in the drive assignment map (and their count in
// the assigned drives), the spares in the spare assignment map, the active
// spares in the active-spare map and the failed drives in the failure map,
// each in its 32-bit and 16-byte forms (controllers of up to 128 drives). A
// logical drive with previous drives flags its original configuration (bit
// 1 of the configuration flags) and answers it (0x55): the configuration
// with the data, failed and previous drives as its drive assignment map.
void installDriveAssignmentHandlers(HandlerTable& table);

} // namespace Platform::Sim
