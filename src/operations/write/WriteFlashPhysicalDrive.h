#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorPhysicalDrive.h"

#include <string>

namespace Operations
{

// Writes firmware to a physical drive.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteFlashPhysicalDrive : public Schema::VisitorPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher,
                                public NotYetBuilt
{
public:
    WriteFlashPhysicalDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
