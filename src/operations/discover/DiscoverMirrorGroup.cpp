#include "operations/discover/DiscoverMirrorGroup.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverMirrorGroup::DiscoverMirrorGroup() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverMirrorGroup::name() const
{
    return OPERATION_DISCOVER_MIRROR_GROUPS;
}

Core::DeviceOperation::EnAction DiscoverMirrorGroup::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverMirrorGroup::visit(Schema::LogicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
