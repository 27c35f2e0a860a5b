#include "operations/discover/DiscoverHostBusAdapter.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverHostBusAdapter::DiscoverHostBusAdapter() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverHostBusAdapter::name() const
{
    return OPERATION_DISCOVER_HOST_BUS_ADAPTERS;
}

Core::DeviceOperation::EnAction DiscoverHostBusAdapter::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverHostBusAdapter::visit(Schema::ModRoot&)
{
    return notBuilt();
}

} // namespace Operations
