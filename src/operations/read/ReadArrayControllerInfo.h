#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Reads everything an array controller reports and publishes it as its
// attributes.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class ReadArrayControllerInfo : public Schema::VisitorArrayController,
                                public Core::CapabilityPublisher,
                                public Core::DeviceOperation,
                                public NotYetBuilt
{
public:
    ReadArrayControllerInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
};

} // namespace Operations
