#pragma once

#include "core/DeviceAssociationOperation.h"

#include <string>

namespace Operations
{

// Links a storage enclosure and the controller ports its paths run through, both ways
// (ASSOCIATION_STORAGE_ENCLOSURE_PORT), from the controller's bus parameters of the enclosure's box.
class AssociationStorageEnclosurePort : public Core::DeviceAssociationOperation
{
public:
    AssociationStorageEnclosurePort();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
