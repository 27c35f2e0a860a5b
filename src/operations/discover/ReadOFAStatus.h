#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Reads an array controller's online firmware activation status again
// (publishOFAStatus): whether an activation is pending, delaying or running,
// its phase, percentage and delay times. Available only where the
// controller supports activation and has it enabled.
class ReadOFAStatus : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    ReadOFAStatus();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
