#include "operations/write/WriteFlashNVRAM.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashNVRAM::WriteFlashNVRAM() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashNVRAM::name() const
{
    return OPERATION_WRITE_FLASH_NVRAM;
}

Core::DeviceOperation::EnAction WriteFlashNVRAM::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashNVRAM::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
