/*
 * Builds parity groups below RAID 10, 50, 60 and 10ADM logical drives from the mirror drive pairs
 * read for each. The visit checks the level, reads the pairs through MirrorDrivePairs::read, and
 * turns them into a map from group number to member drive numbers. The grouping it uses depends on
 * the level. It publishes one ParityGroup per map entry, in ascending key order. A failed read
 * keeps the groups found before and returns the failure.
 */
#include "operations/discover/DiscoverParityGroup.h"

#include "common/List.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/discover/CommonDiscoveryFilter.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/MirrorDrivePairs.h"
#include "schema/LogicalDrive.h"
#include "schema/ParityGroup.h"

#include <map>
#include <set>

namespace Operations
{

namespace
{

using Groups = std::map<std::uint8_t, Common::list<unsigned short>>;

// Each mirror pair is a group: the lower drive, then its partner.
Groups mirrorPairGroups(const MirrorDrivePairs& pairs)
{
    Groups groups;
    // Drives already placed as a partner. Their own entry in the pairs is skipped, so each pair
    // becomes one group, not two.
    std::set<std::uint16_t> grouped;
    std::uint8_t group = 0;
    for (const std::uint16_t drive : pairs.drives())
    {
        if (grouped.contains(drive))
        {
            continue;
        }
        // A drive's word is taken as its partner's number. Example: drives 3 and 7 paired, with 3
        // listed first, give group 0 = {3, 7}, and 7 is then skipped.
        const std::uint16_t partner = pairs.word(drive);
        groups[group].push_back(drive);
        groups[group].push_back(partner);
        grouped.insert(drive);
        grouped.insert(partner);
        ++group;
    }
    return groups;
}

// Each drive goes to the group the low byte of its word names.
Groups numberedGroups(const MirrorDrivePairs& pairs)
{
    Groups groups;
    for (const std::uint16_t drive : pairs.drives())
    {
        // Only the low byte counts: a word of 0x0102 puts the drive in group 2. Within a group,
        // drives keep the order of pairs.drives().
        groups[static_cast<std::uint8_t>(pairs.word(drive) & 0xFF)].push_back(drive);
    }
    return groups;
}

} // namespace

DiscoverParityGroup::DiscoverParityGroup() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverParityGroup::name() const
{
    return OPERATION_DISCOVER_PARITY_GROUPS;
}

Core::DeviceOperation::EnAction DiscoverParityGroup::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverParityGroup::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new CommonDiscoveryFilter());
}

Core::OperationReturn DiscoverParityGroup::visit(Schema::LogicalDrive& logicalDrive)
{
    // RAID 10 alone groups by mirror partner; the other three levels group by the numbered word.
    const bool mirrorPairs = logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_10);
    if (!mirrorPairs && !logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_50) &&
        !logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_60) &&
        !logicalDrive.attributeEquals(ATTR_NAME_RAID, ATTR_VALUE_RAID_10ADM))
    {
        return Core::OperationReturn();
    }
    Core::OperationReturn result;
    const std::optional<MirrorDrivePairs> pairs = MirrorDrivePairs::read(logicalDrive, result);
    if (!result.isSuccess())
    {
        // The groups found before stay, and the failure is reported.
        keepChildren<Schema::ParityGroup>(*this, logicalDrive);
        return result;
    }
    // A successful read that yields no pairs leaves the logical drive without groups and does not
    // keep the old ones.
    if (!pairs)
    {
        return result;
    }
    const Groups groups = mirrorPairs ? mirrorPairGroups(*pairs) : numberedGroups(*pairs);
    for (const auto& [number, members] : groups)
    {
        // Groups arrive by ascending number because std::map orders its keys; members keep the
        // order they were added in.
        publish(logicalDrive, Common::shared_ptr<Core::Device>(new Schema::ParityGroup(number, members)));
    }
    return Core::OperationReturn();
}

} // namespace Operations
