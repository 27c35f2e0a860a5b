#include "operations/discover/DiscoverSEP.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverSEP::DiscoverSEP() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverSEP::name() const
{
    return OPERATION_DISCOVER_SEPS;
}

Core::DeviceOperation::EnAction DiscoverSEP::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverSEP::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn DiscoverSEP::visit(Schema::StorageEnclosure&)
{
    return notBuilt();
}

} // namespace Operations
