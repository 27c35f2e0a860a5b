#include "operations/write/ReadBMICCommand.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadBMICCommand::ReadBMICCommand() : Core::DeviceOperation(RunOnlyOnRequest) {}

std::string ReadBMICCommand::name() const
{
    return OPERATION_READ_BMIC_COMMAND;
}

Core::DeviceOperation::EnAction ReadBMICCommand::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn ReadBMICCommand::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
