#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Represents the background surface scan of an array controller as a task
// device.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverTasks : public Schema::VisitorArrayController, public Core::DeviceOperation, public NotYetBuilt
{
public:
    DiscoverTasks();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
