#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArray.h"

#include <string>

namespace Operations
{

// Finds the logical drives of an array.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverLogicalDrive : public Schema::VisitorArray, public Core::DeviceOperation, public NotYetBuilt
{
public:
    DiscoverLogicalDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Array& array) override;
};

} // namespace Operations
