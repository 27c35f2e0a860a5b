#include "operations/discover/DiscoverArrayController.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverArrayController::DiscoverArrayController() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverArrayController::name() const
{
    return OPERATION_DISCOVER_ARRAY_CONTROLLERS;
}

Core::DeviceOperation::EnAction DiscoverArrayController::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverArrayController::visit(Schema::ModRoot&)
{
    return notBuilt();
}

} // namespace Operations
