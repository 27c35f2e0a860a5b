#include "operations/write/WriteFlashDriveOstrelCarrier.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashDriveOstrelCarrier::WriteFlashDriveOstrelCarrier() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashDriveOstrelCarrier::name() const
{
    return OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER;
}

Core::DeviceOperation::EnAction WriteFlashDriveOstrelCarrier::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashDriveOstrelCarrier::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
