#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorStorageEnclosure.h"

#include <string>

namespace Operations
{

// Finds the drive cages of a storage enclosure.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverDriveCage : public Schema::VisitorStorageEnclosure,
                          public Core::DeviceOperation,
                          public NotYetBuilt
{
public:
    DiscoverDriveCage();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

} // namespace Operations
