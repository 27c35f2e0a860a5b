#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorPhysicalDrive.h"

#include <string>

namespace Operations
{

// Reads the status of a deferred firmware update of a physical drive.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class SenseDeferredUpdate : public Schema::VisitorPhysicalDrive,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher,
                            public NotYetBuilt
{
public:
    SenseDeferredUpdate();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
