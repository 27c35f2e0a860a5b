#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Links a storage volume to the device that holds it.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class AssociationStorageVolumeDevice : public Core::DeviceAssociationOperation, public NotYetBuilt
{
public:
    AssociationStorageVolumeDevice();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
