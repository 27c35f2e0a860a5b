#pragma once

#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Finds the host bus adapters of the machine below the root.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverHostBusAdapter : public Schema::VisitorModRoot, public Core::DeviceOperation, public NotYetBuilt
{
public:
    DiscoverHostBusAdapter();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

} // namespace Operations
