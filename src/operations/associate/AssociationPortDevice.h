#pragma once

#include "core/DeviceAssociationOperation.h"

#include <string>

namespace Operations
{

// Links a controller port and the physical drives attached to it, both ways
// (ASSOCIATION_PORT_DEVICE): by the drive's connector numbers on a controller with mixed-mode
// support, else by the port name the drive reports.
class AssociationPortDevice : public Core::DeviceAssociationOperation
{
public:
    AssociationPortDevice();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
