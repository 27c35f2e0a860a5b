#include "operations/read/SendATACommand.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

SendATACommand::SendATACommand() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string SendATACommand::name() const
{
    return OPERATION_SEND_ATA_COMMAND;
}

Core::DeviceOperation::EnAction SendATACommand::action() const
{
    return ACTION_READ;
}

Core::OperationReturn SendATACommand::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
