#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Reads an array controller's NVRAM into a file.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadNVRAM : public Schema::VisitorArrayController,
                  public Core::DeviceOperation,
                  public Core::CapabilityPublisher,
                  public NotYetBuilt
{
public:
    ReadNVRAM();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
