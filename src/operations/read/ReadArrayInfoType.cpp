// The array read of the bottom-up pass: the array's type from the types of
// its logical drives, with the split mirror set bookkeeping.
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "operations/AttributeWriting.h"
#include "operations/read/ControllerAttributes.h"
#include "operations/read/LogicalDriveProgress.h"
#include "operations/read/ReadArrayInfo.h"
#include "schema/Array.h"

#include <string>

namespace Operations
{

namespace
{

// Maps a logical drive type to the matching array type; any type other than the split mirror and
// cache types maps to data.
const char* arrayTypeOf(const std::string& logicalDriveType)
{
    if (logicalDriveType == ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY)
    {
        return ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY;
    }
    if (logicalDriveType == ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP)
    {
        return ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP;
    }
    if (logicalDriveType == ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN)
    {
        return ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
    }
    if (logicalDriveType == ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE)
    {
        return ATTR_VALUE_ARRAY_TYPE_CACHE;
    }
    return ATTR_VALUE_ARRAY_TYPE_DATA;
}

} // namespace

void ReadArrayInfo::readArrayType(Schema::Array& array)
{
    // A cache array keeps its type: the type is neither removed nor recomputed.
    if (array.attributeEquals(ATTR_NAME_ARRAY_TYPE, ATTR_VALUE_ARRAY_TYPE_CACHE))
    {
        return;
    }
    array.removeAttribute(ATTR_NAME_ARRAY_TYPE);
    std::string type = ATTR_VALUE_ARRAY_TYPE_DATA;
    bool first = true;
    bool primarySeen = false;
    for (auto it = array.ChildrenBegin(); it != array.ChildrenEnd(); ++it)
    {
        const Core::Device& child = **it;
        if (!child.attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_LOGICAL_DRIVE))
        {
            continue;
        }
        // A logical drive with no type attribute settles the array as data, whatever came before.
        if (!child.hasAttribute(ATTR_NAME_LOGICAL_DRIVE_TYPE))
        {
            type = ATTR_VALUE_ARRAY_TYPE_DATA;
            break;
        }
        const std::string ldType = child.getAttributeString(ATTR_NAME_LOGICAL_DRIVE_TYPE);
        // The first logical drive sets the starting type; after it, only the three split mirror
        // types can change it.
        if (first)
        {
            first = false;
            type = arrayTypeOf(ldType);
            primarySeen = type == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY;
            continue;
        }
        // An orphan backup overrides any type. A backup overrides unless the type is already a
        // backup or an orphan. A primary after a non-primary, non-backup type makes the array data
        // but records that a primary was seen.
        const bool backupOrOrphan = type == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP ||
                                    type == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
        if (ldType == ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN)
        {
            type = ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
        }
        else if (ldType == ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP && !backupOrOrphan)
        {
            type = ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP;
        }
        else if (ldType == ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY && !backupOrOrphan &&
                 type != ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY)
        {
            type = ATTR_VALUE_ARRAY_TYPE_DATA;
            primarySeen = true;
        }
    }

    const bool primary = type == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY;
    const bool backup = type == ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP;
    // A split mirror type must be matched by the partner array: the partner of the first logical
    // drive must sit in an array with the same number of logical drives. A primary seen alongside
    // a data result never counts as intact.
    if ((primarySeen && type == ATTR_VALUE_ARRAY_TYPE_DATA) || primary || backup)
    {
        bool intact = primary || backup;
        const Core::DeviceList logicalDrives = Core::findLogicalDrives(array.GetSharedPtr());
        if (intact && !logicalDrives.empty())
        {
            const Common::shared_ptr<Core::Device> partner = findSplitMirrorPartner(logicalDrives.front());
            // Two logical drives here and one in the partner's array fail the check; no partner,
            // or a partner without a parent, counts as zero.
            const std::size_t partnerCount =
                partner && partner->GetParent() ? Core::findLogicalDrives(partner->GetParent()).size() : 0;
            intact = partnerCount == logicalDrives.size();
        }
        if (!intact)
        {
            // A broken set demotes the array and every logical drive in it: backups become orphan
            // backups, and primaries become data.
            const char* ldType = backup ? ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN
                                        : ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
            type = backup ? ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN : ATTR_VALUE_ARRAY_TYPE_DATA;
            for (const Common::shared_ptr<Core::Device>& logicalDrive : logicalDrives)
            {
                add(*logicalDrive, ATTR_NAME_LOGICAL_DRIVE_TYPE, ldType);
            }
        }
    }
    add(array, ATTR_NAME_ARRAY_TYPE, type);
}

} // namespace Operations
