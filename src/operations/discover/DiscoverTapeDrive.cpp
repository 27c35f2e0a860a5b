#include "operations/discover/DiscoverTapeDrive.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverTapeDrive::DiscoverTapeDrive() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverTapeDrive::name() const
{
    return OPERATION_DISCOVER_TAPE_DRIVES;
}

Core::DeviceOperation::EnAction DiscoverTapeDrive::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::DriveCage&)
{
    return notBuilt();
}

} // namespace Operations
