#pragma once

#include "core/DeviceAssociationOperation.h"

#include <string>

namespace Operations
{

// Lists a mirror group's member drives under ASSOCIATION_DATA_DRIVE of the group (one way only).
class AssociationMirrorGroupPhysicalDrive : public Core::DeviceAssociationOperation
{
public:
    AssociationMirrorGroupPhysicalDrive();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
