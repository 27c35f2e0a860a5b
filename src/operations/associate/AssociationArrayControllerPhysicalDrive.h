#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Links an array controller to its unassigned physical drives.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class AssociationArrayControllerPhysicalDrive : public Core::DeviceAssociationOperation, public NotYetBuilt
{
public:
    AssociationArrayControllerPhysicalDrive();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
