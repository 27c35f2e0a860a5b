#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorNonOstrelArrayPhysicalDrive.h"
#include "schema/VisitorSEP.h"

#include <string>

namespace Operations
{

// Pauses or resumes the background activity of a controller, SEP or drive
// around a flash.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteBackgroundActivity : public Schema::VisitorArrayController,
                                public Schema::VisitorSEP,
                                public Schema::VisitorNonOstrelArrayPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher,
                                public NotYetBuilt
{
public:
    WriteBackgroundActivity();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::SEP& sep) override;
    Core::OperationReturn visit(Schema::NonOstrelArrayPhysicalDrive& drive) override;
};

} // namespace Operations
