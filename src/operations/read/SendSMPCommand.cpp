#include "operations/read/SendSMPCommand.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

SendSMPCommand::SendSMPCommand() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string SendSMPCommand::name() const
{
    return OPERATION_SEND_SMP_COMMAND;
}

Core::DeviceOperation::EnAction SendSMPCommand::action() const
{
    return ACTION_READ;
}

Core::OperationReturn SendSMPCommand::visit(Schema::Expander&)
{
    return notBuilt();
}

} // namespace Operations
