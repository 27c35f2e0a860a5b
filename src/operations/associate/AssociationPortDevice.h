#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Links a port to the devices cabled to it.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class AssociationPortDevice : public Core::DeviceAssociationOperation, public NotYetBuilt
{
public:
    AssociationPortDevice();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
