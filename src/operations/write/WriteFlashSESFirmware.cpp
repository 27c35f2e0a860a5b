#include "operations/write/WriteFlashSESFirmware.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashSESFirmware::WriteFlashSESFirmware() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashSESFirmware::name() const
{
    return OPERATION_WRITE_FLASH_SES_FIRMWARE;
}

Core::DeviceOperation::EnAction WriteFlashSESFirmware::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashSESFirmware::visit(Schema::SEP&)
{
    return notBuilt();
}

} // namespace Operations
