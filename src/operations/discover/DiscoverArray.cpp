#include "operations/discover/DiscoverArray.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

DiscoverArray::DiscoverArray() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverArray::name() const
{
    return OPERATION_DISCOVER_ARRAYS;
}

Core::DeviceOperation::EnAction DiscoverArray::action() const
{
    return ACTION_DISCOVER;
}

Core::OperationReturn DiscoverArray::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
