#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Links an active spare to the drive it replaces.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class AssociationPhysicalDrivePhysicalDrive : public Core::DeviceAssociationOperation, public NotYetBuilt
{
public:
    AssociationPhysicalDrivePhysicalDrive();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
