#include "operations/write/WriteAllowedControllerDiscovery.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteAllowedControllerDiscovery::WriteAllowedControllerDiscovery() : Core::DeviceOperation(RunInPasses) {}

std::string WriteAllowedControllerDiscovery::name() const
{
    return OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY;
}

Core::DeviceOperation::EnAction WriteAllowedControllerDiscovery::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteAllowedControllerDiscovery::visit(Schema::ModRoot&)
{
    return notBuilt();
}

} // namespace Operations
