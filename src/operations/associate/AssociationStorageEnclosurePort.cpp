#include "operations/associate/AssociationStorageEnclosurePort.h"

#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"

namespace Operations
{

AssociationStorageEnclosurePort::AssociationStorageEnclosurePort()
    : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_PORT)
{
}

std::string AssociationStorageEnclosurePort::name() const
{
    return OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT;
}

Core::OperationReturn AssociationStorageEnclosurePort::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
