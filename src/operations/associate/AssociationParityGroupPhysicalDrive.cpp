#include "operations/associate/AssociationParityGroupPhysicalDrive.h"

#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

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

Core::OperationReturn AssociationParityGroupPhysicalDrive::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
