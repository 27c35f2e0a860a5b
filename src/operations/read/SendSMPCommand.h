#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorExpander.h"

#include <string>

namespace Operations
{

// Sends a client's SMP request record (ATTR_NAME_SMP_REQUEST, an SMPRequest*) or command object
// (ATTR_NAME_SMP_COMMAND, an SMPCommand*) to an expander through its SCSI transport; reports success or
// failure.
class SendSMPCommand : public Schema::VisitorExpander, public Core::DeviceOperation
{
public:
    SendSMPCommand();

    std::string name() const override;
    EnAction action() const override;
    using Core::DeviceOperation::visit;
    Core::OperationReturn visit(Schema::Expander& expander) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
