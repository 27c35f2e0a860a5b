/*
 * Reads a RAID controller logical drive's layout from topology JSON and derives the codes that the
 * controller commands report from it. readArrayLayout maps the "raid" name to a level and resolves
 * each drive list to the adapter's device indexes. It then rejects drive counts that do not split
 * evenly into mirrors or parity groups. The accessor methods turn the level, data drive list and
 * parity group count into fault tolerance, distribution, consumed-drive and mirror-pair values.
 */
#include "platform/sim/ArrayLayout.h"

#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"
#include "platform/sim/Topology.h"
#include "platform/sim/TopologyJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace Platform::Sim
{

namespace
{

using Json = nlohmann::json;
using Level = ArrayLayout::Level;

using TopologyJson::fail;

Level levelFromName(const std::string& name, const std::string& where)
{
    // Names that differ only in striping map to one level: "1" and "10" are both Mirror, and
    // "1adm" and "10adm" are both TripleMirror.
    static const std::map<std::string, Level> levels{
        {"0", Level::Raid0},           {"4", Level::Raid4},
        {"1", Level::Mirror},          {"10", Level::Mirror},
        {"5", Level::Raid5},           {"50", Level::Raid50},
        {"6", Level::Raid6},           {"60", Level::Raid60},
        {"1adm", Level::TripleMirror}, {"10adm", Level::TripleMirror},
    };
    const auto found = levels.find(name);
    if (found == levels.end())
    {
        fail(where, "\"raid\" must be 0, 1, 10, 4, 5, 50, 6, 60, 1adm or 10adm");
    }
    return found->second;
}

std::vector<std::uint16_t> driveList(const Json& object, const char* key, const Machine& machine,
                                     const Adapter& adapter, const std::string& where)
{
    std::vector<std::uint16_t> drives;
    // A missing key means an empty list, not an error.
    if (!object.contains(key))
    {
        return drives;
    }
    const Json& list = object[key];
    if (!list.is_array())
    {
        fail(where, std::string("\"") + key + "\" must be a list of drive ids");
    }
    for (const Json& id : list)
    {
        // Non-string entries and unknown ids are treated alike: both give a null target and are
        // rejected.
        const Target* drive = id.is_string() ? machine.target(id.get<std::string>()) : nullptr;
        if (drive == nullptr || drive->adapter != &adapter || drive->kind != DeviceKind::Drive)
        {
            fail(where,
                 std::string("\"") + key + "\" names " + id.dump() + ", which is no drive of the adapter");
        }
        // The list stores device indexes, the numbers the drive maps and pair table are indexed
        // by.
        drives.push_back(drive->deviceIndex);
    }
    return drives;
}

// Position of the drive among the data drives; size when it is none.
std::size_t positionOf(const std::vector<std::uint16_t>& drives, std::uint16_t drive)
{
    // Searches in order, so a drive listed twice resolves to its first position.
    return static_cast<std::size_t>(std::find(drives.begin(), drives.end(), drive) - drives.begin());
}

} // namespace

std::uint8_t ArrayLayout::faultToleranceMode() const
{
    switch (level)
    {
    case Level::Raid4:
        return 1;
    case Level::Mirror:
        return 2;
    case Level::Raid5:
    case Level::Raid50:
        return 3;
    case Level::Raid6:
    case Level::Raid60:
        return 5;
    case Level::TripleMirror:
        return 6;
    case Level::Raid0:
    default:
        return 0;
    }
}

std::uint8_t ArrayLayout::dataDistributionMode() const
{
    // Striped sets of parity groups report 1; every other level reports 2.
    return level == Level::Raid50 || level == Level::Raid60 ? 1 : 2;
}

std::uint16_t ArrayLayout::drivesConsumed() const
{
    const auto drives = static_cast<std::uint16_t>(dataDrives.size());
    switch (level)
    {
    case Level::Raid4:
    case Level::Raid5:
        return 1;
    case Level::Raid50:
        return parityGroups;
    case Level::Raid6:
        return 2;
    case Level::Raid60:
        return static_cast<std::uint16_t>(2 * parityGroups);
    case Level::Mirror:
        // Example: a mirror of 4 data drives consumes 2, and a triple mirror of 6 consumes 6 / 3 ×
        // 2 = 4.
        return static_cast<std::uint16_t>(drives / 2);
    case Level::TripleMirror:
        return static_cast<std::uint16_t>(drives / 3 * 2);
    case Level::Raid0:
    default:
        return 0;
    }
}

std::uint16_t ArrayLayout::pairWord(std::uint16_t drive) const
{
    const std::size_t position = positionOf(dataDrives, drive);
    const std::size_t count = dataDrives.size();
    if (position >= count)
    {
        return 0xFFFF;
    }
    switch (level)
    {
    case Level::Mirror:
    {
        // The first half pairs with the second by position: for drives [4, 5, 6, 7], drive 5
        // (position 1) pairs with 7, and 7 pairs back with 5.
        const std::size_t half = count / 2;
        return position < half ? dataDrives[position + half] : dataDrives[position - half];
    }
    case Level::TripleMirror:
        // For triple mirrors the word is the mirror group: positions 0-2 give 0 and 3-5 give 1.
        return static_cast<std::uint16_t>(position / 3);
    case Level::Raid50:
    case Level::Raid60:
        // Example: 6 drives in 2 parity groups give 3 per group, so position 4 gives group 1.
        return static_cast<std::uint16_t>(position / (count / parityGroups));
    default:
        return 0xFFFF;
    }
}

ArrayLayout readArrayLayout(const Json& object, const Machine& machine, const Adapter& adapter,
                            const std::string& where)
{
    ArrayLayout layout;
    // "raid" defaults to "0", so an object without it is read as RAID 0.
    layout.level = levelFromName(TopologyJson::text(object, "raid", "0", where), where);
    layout.dataDrives = driveList(object, "drives", machine, adapter, where);
    layout.spares = driveList(object, "spares", machine, adapter, where);
    layout.activeSpares = driveList(object, "activeSpares", machine, adapter, where);
    layout.failedDrives = driveList(object, "failedDrives", machine, adapter, where);
    layout.originalDrives = driveList(object, "originalDrives", machine, adapter, where);
    layout.roamingSpares = TopologyJson::flag(object, "roamingSpares", false, where);
    layout.ioBypass = TopologyJson::flag(object, "ioBypass", false, where);
    if (object.contains("parityGroups"))
    {
        const Json& groups = object["parityGroups"];
        // The value must be an unsigned integer from 2 to 255; any other JSON type is rejected.
        if (!groups.is_number_unsigned() || groups.get<std::uint64_t>() < 2 ||
            groups.get<std::uint64_t>() > 255)
        {
            fail(where, "\"parityGroups\" must be a number from 2 to 255");
        }
        layout.parityGroups = static_cast<std::uint8_t>(groups.get<std::uint64_t>());
    }

    const std::size_t count = layout.dataDrives.size();
    // The even-split check covers only mirrors and parity groups; the other levels accept any
    // drive count, zero included.
    const bool fits = [&]
    {
        switch (layout.level)
        {
        case Level::Mirror:
            return count % 2 == 0;
        case Level::TripleMirror:
            return count % 3 == 0;
        case Level::Raid50:
        case Level::Raid60:
            return count % layout.parityGroups == 0;
        default:
            return true;
        }
    }();
    if (!fits)
    {
        fail(where, "the drives do not divide into the mirrors or parity groups of the RAID level");
    }
    return layout;
}

} // namespace Platform::Sim
