#include "operations/discover/DiscoverStorageEnclosure.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverStorageEnclosure::DiscoverStorageEnclosure() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverStorageEnclosure::name() const
{
    return OPERATION_DISCOVER_STORAGE_ENCLOSURES;
}

Core::DeviceOperation::EnAction DiscoverStorageEnclosure::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::HostBusAdapter&)
{
    return notBuilt();
}

} // namespace Operations
