#include "operations/write/WriteFlashBackplanePIC.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashBackplanePIC::WriteFlashBackplanePIC() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashBackplanePIC::name() const
{
    return OPERATION_WRITE_FLASH_BACKPLANE_PIC;
}

Core::DeviceOperation::EnAction WriteFlashBackplanePIC::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashBackplanePIC::visit(Schema::StorageEnclosure&)
{
    return notBuilt();
}

} // namespace Operations
