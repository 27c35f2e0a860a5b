#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorStorageEnclosure.h"

#include <string>

namespace Operations
{

// Finds the storage enclosure processors of an array controller or of one
// storage enclosure.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverSEP : public Schema::VisitorArrayController,
                    public Schema::VisitorStorageEnclosure,
                    public Core::DeviceOperation,
                    public NotYetBuilt
{
public:
    DiscoverSEP();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
};

} // namespace Operations
