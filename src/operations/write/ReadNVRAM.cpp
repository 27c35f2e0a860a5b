#include "operations/write/ReadNVRAM.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

ReadNVRAM::ReadNVRAM() : Core::DeviceOperation(RunInPasses) {}

std::string ReadNVRAM::name() const
{
    return OPERATION_READ_NVRAM;
}

Core::DeviceOperation::EnAction ReadNVRAM::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn ReadNVRAM::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
