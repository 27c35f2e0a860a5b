#include "operations/write/WriteFlashFBWC.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashFBWC::WriteFlashFBWC() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashFBWC::name() const
{
    return OPERATION_WRITE_FLASH_FBWC;
}

Core::DeviceOperation::EnAction WriteFlashFBWC::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashFBWC::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
