#include "operations/discover/DiscoverTasks.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverTasks::DiscoverTasks() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverTasks::name() const
{
    return OPERATION_DISCOVER_TASKS;
}

Core::DeviceOperation::EnAction DiscoverTasks::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverTasks::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
