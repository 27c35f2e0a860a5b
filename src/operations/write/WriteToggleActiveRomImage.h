#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Makes an array controller switch to its other firmware ROM image.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteToggleActiveRomImage : public Schema::VisitorArrayController,
                                  public Core::DeviceOperation,
                                  public NotYetBuilt
{
public:
    WriteToggleActiveRomImage();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
