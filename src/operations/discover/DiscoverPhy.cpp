#include "operations/discover/DiscoverPhy.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverPhy::DiscoverPhy() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverPhy::name() const
{
    return OPERATION_DISCOVER_PHYS;
}

Core::DeviceOperation::EnAction DiscoverPhy::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverPhy::visit(Schema::Expander&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverPhy::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverPhy::visit(Schema::SEP&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverPhy::visit(Schema::TapeDrive&)
{
    return notBuilt();
}

} // namespace Operations
