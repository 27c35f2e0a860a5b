#include "operations/discover/DiscoverDriveCage.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverDriveCage::DiscoverDriveCage() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverDriveCage::name() const
{
    return OPERATION_DISCOVER_DRIVE_CAGES;
}

Core::DeviceOperation::EnAction DiscoverDriveCage::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverDriveCage::visit(Schema::StorageEnclosure&)
{
    return notBuilt();
}

} // namespace Operations
