#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Finds the ports of an array controller.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverPorts : public Schema::VisitorArrayController, public Core::DeviceOperation, public NotYetBuilt
{
public:
    DiscoverPorts();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
