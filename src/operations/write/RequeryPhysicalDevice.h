#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorExpander.h"
#include "schema/VisitorPhysicalDrive.h"
#include "schema/VisitorSEP.h"

#include <string>

namespace Operations
{

// Asks an array controller to query one of its physical devices again, or all
// of them.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class RequeryPhysicalDevice : public Schema::VisitorArrayController,
                              public Schema::VisitorSEP,
                              public Schema::VisitorExpander,
                              public Schema::VisitorPhysicalDrive,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher,
                              public NotYetBuilt
{
public:
    RequeryPhysicalDevice();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
};

} // namespace Operations
