#include "operations/discover/DiscoverExpander.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverExpander::DiscoverExpander() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverExpander::name() const
{
    return OPERATION_DISCOVER_EXPANDERS;
}

Core::DeviceOperation::EnAction DiscoverExpander::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverExpander::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverExpander::visit(Schema::StorageEnclosure&)
{
    return notBuilt();
}

} // namespace Operations
