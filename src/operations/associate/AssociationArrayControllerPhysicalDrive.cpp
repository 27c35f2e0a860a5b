#include "operations/associate/AssociationArrayControllerPhysicalDrive.h"

#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

namespace Operations
{

AssociationArrayControllerPhysicalDrive::AssociationArrayControllerPhysicalDrive()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationArrayControllerPhysicalDrive::name() const
{
    return OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationArrayControllerPhysicalDrive::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
