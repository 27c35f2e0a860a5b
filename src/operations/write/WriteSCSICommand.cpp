#include "operations/write/WriteSCSICommand.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteSCSICommand::WriteSCSICommand() : Core::DeviceOperation(RunInPasses) {}

std::string WriteSCSICommand::name() const
{
    return OPERATION_WRITE_SCSI_COMMAND;
}

Core::DeviceOperation::EnAction WriteSCSICommand::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteSCSICommand::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
