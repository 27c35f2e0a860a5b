#include "operations/discover/DiscoverSensors.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverSensors::DiscoverSensors() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverSensors::name() const
{
    return OPERATION_DISCOVER_SENSORS;
}

Core::DeviceOperation::EnAction DiscoverSensors::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverSensors::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
