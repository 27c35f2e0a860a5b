#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorSEP.h"

#include <string>

namespace Operations
{

// Sends one firmware download or activation to one SEP in the mode the client
// names.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteFlashSESFirmware : public Schema::VisitorSEP,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher,
                              public NotYetBuilt
{
public:
    WriteFlashSESFirmware();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
};

} // namespace Operations
