#include "operations/write/WriteBackgroundActivity.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteBackgroundActivity::WriteBackgroundActivity() : Core::DeviceOperation(RunInPasses) {}

std::string WriteBackgroundActivity::name() const
{
    return OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE;
}

Core::DeviceOperation::EnAction WriteBackgroundActivity::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::SEP&)
{
    return notBuilt();
}

Core::OperationReturn WriteBackgroundActivity::visit(Schema::NonOstrelArrayPhysicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
