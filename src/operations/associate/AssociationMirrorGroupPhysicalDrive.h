#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Links a mirror group to its data drives.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class AssociationMirrorGroupPhysicalDrive : public Core::DeviceAssociationOperation, public NotYetBuilt
{
public:
    AssociationMirrorGroupPhysicalDrive();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
