#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorPhysicalDrive.h"

#include <string>

namespace Operations
{

// Reads the identity, state and statistics of a physical drive behind an array
// controller.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadPhysicalDriveInfo : public Schema::VisitorPhysicalDrive,
                              public Core::DeviceOperation,
                              public NotYetBuilt
{
public:
    ReadPhysicalDriveInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
