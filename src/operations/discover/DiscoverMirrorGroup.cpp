#include "operations/discover/DiscoverMirrorGroup.h"

#include "common/List.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/MirrorDrivePairs.h"
#include "schema/LogicalDrive.h"
#include "schema/MirrorGroup.h"

#include <algorithm>
#include <array>
#include <deque>

namespace Operations
{

namespace
{

using Members = Common::list<unsigned short>;

// Mirror set numbers a three-way mirror reply may hold.
constexpr std::uint16_t MirrorSets = 96;

// Groups 0, 1 and 2 of a three-way mirror; nothing when the sets are not
// whole: a set number of 96 or more, a drive count that is not a multiple of
// three, or a set below count / 3 with fewer than three drives.
std::optional<std::array<Members, 3>> tripleMirrorGroups(const MirrorDrivePairs& pairs)
{
    std::array<std::deque<unsigned short>, MirrorSets> sets;
    for (const std::uint16_t drive : pairs.drives())
    {
        const std::uint16_t set = pairs.word(drive);
        if (set >= MirrorSets)
        {
            return std::nullopt;
        }
        sets[set].push_back(drive);
    }
    const std::size_t count = pairs.drives().size();
    if (count % 3 != 0)
    {
        return std::nullopt;
    }
    std::array<Members, 3> groups;
    for (std::size_t set = 0; set < count / 3; ++set)
    {
        for (std::size_t group = 3; group-- > 0;)
        {
            if (sets[set].empty())
            {
                return std::nullopt;
            }
            groups[group].push_back(sets[set].front());
            sets[set].pop_front();
        }
    }
    return groups;
}

// Groups 0 and 1 of a two-way mirror: each drive not yet named as a partner,
// and its partner.
std::array<Members, 2> pairMirrorGroups(const MirrorDrivePairs& pairs)
{
    std::array<Members, 2> groups;
    for (const std::uint16_t drive : pairs.drives())
    {
        if (std::find(groups[1].begin(), groups[1].end(), drive) != groups[1].end())
        {
            continue;
        }
        groups[0].push_back(drive);
        groups[1].push_back(pairs.word(drive));
    }
    return groups;
}

} // namespace

DiscoverMirrorGroup::DiscoverMirrorGroup() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverMirrorGroup::name() const
{
    return OPERATION_DISCOVER_MIRROR_GROUPS;
}

Core::DeviceOperation::EnAction DiscoverMirrorGroup::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverMirrorGroup::visit(Schema::LogicalDrive& logicalDrive)
{
    const bool triple = logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_1ADM) ||
                        logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_10ADM);
    const bool pair = logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_1) ||
                      logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_10);
    if (!triple && !pair)
    {
        return Core::OperationReturn();
    }
    Core::OperationReturn result;
    const std::optional<MirrorDrivePairs> pairs = MirrorDrivePairs::read(logicalDrive, result);
    if (!result.isSuccess())
    {
        // The groups found before stay, and the failure is reported.
        keepChildren<Schema::MirrorGroup>(*this, logicalDrive);
        return result;
    }
    if (!pairs)
    {
        return result;
    }
    const auto publishGroup = [this, &logicalDrive](std::uint8_t number, const Members& members)
    { publish(logicalDrive, Common::shared_ptr<Core::Device>(new Schema::MirrorGroup(number, members))); };
    if (triple)
    {
        if (const auto groups = tripleMirrorGroups(*pairs))
        {
            for (std::uint8_t group = 0; group < groups->size(); ++group)
            {
                publishGroup(group, (*groups)[group]);
            }
        }
        return Core::OperationReturn();
    }
    const std::array<Members, 2> groups = pairMirrorGroups(*pairs);
    publishGroup(0, groups[0]);
    publishGroup(1, groups[1]);
    return Core::OperationReturn();
}

} // namespace Operations
