#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Links an array to its data, spare and transient data drives.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class AssociationArrayPhysicalDrive : public Core::DeviceAssociationOperation, public NotYetBuilt
{
public:
    AssociationArrayPhysicalDrive();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
