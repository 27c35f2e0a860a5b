#include "operations/discover/DiscoverLogicalDrive.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverLogicalDrive::DiscoverLogicalDrive() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverLogicalDrive::name() const
{
    return OPERATION_DISCOVER_LOGICAL_DRIVES;
}

Core::DeviceOperation::EnAction DiscoverLogicalDrive::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverLogicalDrive::visit(Schema::Array&)
{
    return notBuilt();
}

} // namespace Operations
