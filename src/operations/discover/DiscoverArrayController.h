#pragma once

#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Finds the array controllers of the machine below the root, failed ones
// included.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverArrayController : public Core::DeviceOperation,
                                public Schema::VisitorModRoot,
                                public NotYetBuilt
{
public:
    DiscoverArrayController();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

} // namespace Operations
