#include "operations/write/WriteFlashArrayControllerFirmware.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashArrayControllerFirmware::WriteFlashArrayControllerFirmware() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashArrayControllerFirmware::name() const
{
    return OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE;
}

Core::DeviceOperation::EnAction WriteFlashArrayControllerFirmware::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashArrayControllerFirmware::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
