#include "operations/associate/AssociationPhysicalDrivePhysicalDrive.h"

#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

namespace Operations
{

AssociationPhysicalDrivePhysicalDrive::AssociationPhysicalDrivePhysicalDrive()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationPhysicalDrivePhysicalDrive::name() const
{
    return OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationPhysicalDrivePhysicalDrive::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
