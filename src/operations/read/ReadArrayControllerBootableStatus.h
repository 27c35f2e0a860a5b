#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Tells whether an array controller is the machine's boot controller.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadArrayControllerBootableStatus : public Schema::VisitorArrayController,
                                          public Core::DeviceOperation,
                                          public NotYetBuilt
{
public:
    ReadArrayControllerBootableStatus();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
