#include "operations/write/WriteFlashSEPFirmware.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashSEPFirmware::WriteFlashSEPFirmware() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashSEPFirmware::name() const
{
    return OPERATION_WRITE_FLASH_SEP_FIRMWARE;
}

Core::DeviceOperation::EnAction WriteFlashSEPFirmware::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::ArrayController&)
{
    return notBuilt();
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::SEP&)
{
    return notBuilt();
}

Core::OperationReturn WriteFlashSEPFirmware::visit(Schema::HostBusAdapter&)
{
    return notBuilt();
}

} // namespace Operations
