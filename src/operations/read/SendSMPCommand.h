#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorExpander.h"

#include <string>

namespace Operations
{

// Sends a client's SMP request to an expander.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class SendSMPCommand : public Schema::VisitorExpander, public Core::DeviceOperation, public NotYetBuilt
{
public:
    SendSMPCommand();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Expander& expander) override;
};

} // namespace Operations
