#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorSEP.h"

#include <string>

namespace Operations
{

// Resets a SEP so that it runs its new firmware.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteResetSEP : public Schema::VisitorSEP,
                      public Core::DeviceOperation,
                      public Core::CapabilityPublisher,
                      public NotYetBuilt
{
public:
    WriteResetSEP();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
};

} // namespace Operations
