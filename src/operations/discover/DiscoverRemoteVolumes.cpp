#include "operations/discover/DiscoverRemoteVolumes.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverRemoteVolumes::DiscoverRemoteVolumes() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverRemoteVolumes::name() const
{
    return OPERATION_DISCOVER_REMOTE_VOLUMES;
}

Core::DeviceOperation::EnAction DiscoverRemoteVolumes::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverRemoteVolumes::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
