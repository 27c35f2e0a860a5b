#include "operations/discover/DiscoverPorts.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverPorts::DiscoverPorts() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverPorts::name() const
{
    return OPERATION_DISCOVER_PORTS;
}

Core::DeviceOperation::EnAction DiscoverPorts::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverPorts::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
