#include "operations/discover/DiscoverExternalArrayController.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverExternalArrayController::DiscoverExternalArrayController() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverExternalArrayController::name() const
{
    return OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS;
}

Core::DeviceOperation::EnAction DiscoverExternalArrayController::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverExternalArrayController::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
