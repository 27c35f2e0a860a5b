#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorTapeDrive.h"

#include <string>

namespace Operations
{

// Writes firmware to a tape drive.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteFlashTapeDrive : public Schema::VisitorTapeDrive,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher,
                            public NotYetBuilt
{
public:
    WriteFlashTapeDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::TapeDrive& tapeDrive) override;
};

} // namespace Operations
