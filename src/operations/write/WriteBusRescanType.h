#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "core/VisitorModRoot.h"
#include "operations/NotYetBuilt.h"

#include <string>

namespace Operations
{

// Sets whether controller reading asks the operating system to rescan a
// controller's bus.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteBusRescanType : public Schema::VisitorModRoot,
                           public Core::DeviceOperation,
                           public Core::CapabilityPublisher,
                           public NotYetBuilt
{
public:
    WriteBusRescanType();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ModRoot& root) override;
};

} // namespace Operations
