#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Makes an array controller perform a soft reset.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteSoftResetArrayController : public Schema::VisitorArrayController,
                                      public Core::DeviceOperation,
                                      public NotYetBuilt
{
public:
    WriteSoftResetArrayController();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
