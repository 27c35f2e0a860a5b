#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Sets which controllers the controller discovery admits.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteAllowedControllerDiscovery : public Schema::VisitorModRoot,
                                        public Core::DeviceOperation,
                                        public Core::CapabilityPublisher,
                                        public NotYetBuilt
{
public:
    WriteAllowedControllerDiscovery();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

} // namespace Operations
