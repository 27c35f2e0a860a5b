#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorPort.h"

#include <string>

namespace Operations
{

// Reads the state and settings of a controller port.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadPortInfo : public Schema::VisitorPort,
                     public Core::DeviceOperation,
                     public Core::CapabilityPublisher,
                     public NotYetBuilt
{
public:
    ReadPortInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Port& port) override;
};

} // namespace Operations
