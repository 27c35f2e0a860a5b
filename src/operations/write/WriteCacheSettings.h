#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Switches the command read cache, for the library or one controller.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteCacheSettings : public Core::DeviceOperation, public Core::CapabilityPublisher, public NotYetBuilt
{
public:
    WriteCacheSettings();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Core::Device& device) override;
};

} // namespace Operations
