#include "operations/write/WriteStorageReenumerate.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteStorageReenumerate::WriteStorageReenumerate() : Core::DeviceOperation(RunInPasses) {}

std::string WriteStorageReenumerate::name() const
{
    return OPERATION_WRITE_REENUMERATE;
}

Core::DeviceOperation::EnAction WriteStorageReenumerate::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteStorageReenumerate::visit(Core::Device&)
{
    return notBuilt();
}

} // namespace Operations
