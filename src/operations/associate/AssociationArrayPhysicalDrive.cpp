#include "operations/associate/AssociationArrayPhysicalDrive.h"

#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

namespace Operations
{

AssociationArrayPhysicalDrive::AssociationArrayPhysicalDrive()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PHYSICAL_DRIVE)
{
}

std::string AssociationArrayPhysicalDrive::name() const
{
    return OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE;
}

Core::OperationReturn AssociationArrayPhysicalDrive::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
