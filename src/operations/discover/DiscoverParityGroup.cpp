#include "operations/discover/DiscoverParityGroup.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverParityGroup::DiscoverParityGroup() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverParityGroup::name() const
{
    return OPERATION_DISCOVER_PARITY_GROUPS;
}

Core::DeviceOperation::EnAction DiscoverParityGroup::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverParityGroup::visit(Schema::LogicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
