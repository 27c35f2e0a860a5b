#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Refreshes the device tree below an array controller on a client's request.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteStorageReenumerate : public Core::DeviceOperation,
                                public Core::CapabilityPublisher,
                                public NotYetBuilt
{
public:
    WriteStorageReenumerate();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
