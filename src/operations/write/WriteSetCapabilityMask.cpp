#include "operations/write/WriteSetCapabilityMask.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteSetCapabilityMask::WriteSetCapabilityMask() : Core::DeviceOperation(RunInPasses) {}

std::string WriteSetCapabilityMask::name() const
{
    return OPERATION_WRITE_SET_CAPABILITY_MASK;
}

Core::DeviceOperation::EnAction WriteSetCapabilityMask::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteSetCapabilityMask::visit(Schema::ModRoot&)
{
    return notBuilt();
}

} // namespace Operations
