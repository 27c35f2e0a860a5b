#include "operations/discover/DiscoverPhysicalDrive.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverPhysicalDrive::DiscoverPhysicalDrive() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverPhysicalDrive::name() const
{
    return OPERATION_DISCOVER_PHYSICAL_DRIVES;
}

Core::DeviceOperation::EnAction DiscoverPhysicalDrive::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::DriveCage&)
{
    return notBuilt();
}

} // namespace Operations
