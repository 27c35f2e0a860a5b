#include "operations/discover/DiscoverStorageVolume.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverStorageVolume::DiscoverStorageVolume() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverStorageVolume::name() const
{
    return OPERATION_DISCOVER_STORAGE_VOLUMES;
}

Core::DeviceOperation::EnAction DiscoverStorageVolume::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::HostBusAdapter&)
{
    return notBuilt();
}

} // namespace Operations
