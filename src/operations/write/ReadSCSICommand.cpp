#include "operations/write/ReadSCSICommand.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadSCSICommand::ReadSCSICommand() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string ReadSCSICommand::name() const
{
    return OPERATION_READ_SCSI_COMMAND;
}

Core::DeviceOperation::EnAction ReadSCSICommand::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn ReadSCSICommand::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
