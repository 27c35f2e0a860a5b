#include "operations/discover/DiscoverDiskExtent.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverDiskExtent::DiscoverDiskExtent() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverDiskExtent::name() const
{
    return OPERATION_DISCOVER_DISK_EXTENTS;
}

Core::DeviceOperation::EnAction DiscoverDiskExtent::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverDiskExtent::visit(Schema::StorageVolume&)
{
    return notBuilt();
}

} // namespace Operations
