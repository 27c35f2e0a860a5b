#include "operations/associate/AssociationMirrorGroupPhysicalDrive.h"

#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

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

Core::OperationReturn AssociationMirrorGroupPhysicalDrive::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
