/*
 * Links a mirror group to its member physical drives using GroupMemberPredicate for
 * Schema::MirrorGroup. Candidates are searched below the group's parent controller, and the visit
 * always returns a default OperationReturn.
 */
#include "operations/associate/AssociationMirrorGroupPhysicalDrive.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/associate/GroupMemberPredicate.h"
#include "schema/MirrorGroup.h"

namespace Operations
{

AssociationMirrorGroupPhysicalDrive::AssociationMirrorGroupPhysicalDrive()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationMirrorGroupPhysicalDrive::name() const
{
    return OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationMirrorGroupPhysicalDrive::visit(Core::Device& device)
{
    const Common::shared_ptr<Core::Device> group = device.GetSharedPtr();
    associateWith(group, GroupMemberPredicate<Schema::MirrorGroup>(), Core::findParentController(group));
    return Core::OperationReturn();
}

} // namespace Operations
