#include "operations/discover/DiscoverNonOstrelArrayPhysicalDrive.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverNonOstrelArrayPhysicalDrive::DiscoverNonOstrelArrayPhysicalDrive()
    : Core::DeviceOperation(RunInPasses)
{
}

std::string DiscoverNonOstrelArrayPhysicalDrive::name() const
{
    return OPERATION_DISCOVER_NON_OSTRELARRAY_PHYSICAL_DRIVES;
}

Core::DeviceOperation::EnAction DiscoverNonOstrelArrayPhysicalDrive::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverNonOstrelArrayPhysicalDrive::visit(Schema::HostBusAdapter&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverNonOstrelArrayPhysicalDrive::visit(Schema::StorageEnclosure&)
{
    return notBuilt();
}

} // namespace Operations
