/*
 * Links a parity group to its member physical drives using GroupMemberPredicate for
 * Schema::ParityGroup. Candidates are searched below the group's parent controller, and the visit
 * always returns a default OperationReturn.
 */
#include "operations/associate/AssociationParityGroupPhysicalDrive.h"

#include "core/Device.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/associate/GroupMemberPredicate.h"
#include "schema/ParityGroup.h"

namespace Operations
{

AssociationParityGroupPhysicalDrive::AssociationParityGroupPhysicalDrive()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationParityGroupPhysicalDrive::name() const
{
    return OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationParityGroupPhysicalDrive::visit(Core::Device& device)
{
    const Common::shared_ptr<Core::Device> group = device.GetSharedPtr();
    associateWith(group, GroupMemberPredicate<Schema::ParityGroup>(), Core::findParentController(group));
    return Core::OperationReturn();
}

} // namespace Operations
