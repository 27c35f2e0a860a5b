#include "operations/write/WriteBMICCommand.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteBMICCommand::WriteBMICCommand() : Core::DeviceOperation(RunInPasses) {}

std::string WriteBMICCommand::name() const
{
    return OPERATION_WRITE_BMIC_COMMAND;
}

Core::DeviceOperation::EnAction WriteBMICCommand::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteBMICCommand::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
