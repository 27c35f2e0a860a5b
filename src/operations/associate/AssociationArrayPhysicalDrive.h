#pragma once

#include "core/DeviceAssociationOperation.h"

#include <string>

namespace Operations
{

// Links an array and its data, spare and transient data drives both ways, each under its own
// association name, from the array's drive maps.
class AssociationArrayPhysicalDrive : public Core::DeviceAssociationOperation
{
public:
    AssociationArrayPhysicalDrive();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
