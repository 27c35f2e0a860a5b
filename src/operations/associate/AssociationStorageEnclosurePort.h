#pragma once

#include "core/DeviceAssociationOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Links a storage enclosure to the ports it is cabled to.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class AssociationStorageEnclosurePort : public Core::DeviceAssociationOperation, public NotYetBuilt
{
public:
    AssociationStorageEnclosurePort();

    std::string name() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
