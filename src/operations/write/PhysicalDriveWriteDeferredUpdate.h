#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorPhysicalDrive.h"

#include <string>

namespace Operations
{

// Hands a physical drive's firmware image to its controller, which writes it
// at the next boot.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class PhysicalDriveWriteDeferredUpdate : public Schema::VisitorPhysicalDrive,
                                         public Core::DeviceOperation,
                                         public Core::CapabilityPublisher,
                                         public NotYetBuilt
{
public:
    PhysicalDriveWriteDeferredUpdate();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
