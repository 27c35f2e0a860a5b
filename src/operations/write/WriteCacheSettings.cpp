#include "operations/write/WriteCacheSettings.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteCacheSettings::WriteCacheSettings() : Core::DeviceOperation(RunInPasses) {}

std::string WriteCacheSettings::name() const
{
    return OPERATION_WRITE_CACHE_SETTINGS;
}

Core::DeviceOperation::EnAction WriteCacheSettings::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteCacheSettings::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
