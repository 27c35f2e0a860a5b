#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorDriveCage.h"

#include <string>

namespace Operations
{

// Finds the tape drives of an array controller or of one drive cage.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverTapeDrive : public Schema::VisitorArrayController,
                          public Schema::VisitorDriveCage,
                          public Core::DeviceOperation,
                          public NotYetBuilt
{
public:
    DiscoverTapeDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
};

} // namespace Operations
