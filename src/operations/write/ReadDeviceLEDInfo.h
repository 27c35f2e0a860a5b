#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Reads the locator LED state of an array controller's devices.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadDeviceLEDInfo : public Schema::VisitorArrayController,
                          public Core::DeviceOperation,
                          public NotYetBuilt
{
public:
    ReadDeviceLEDInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
