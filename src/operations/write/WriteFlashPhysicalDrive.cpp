#include "operations/write/WriteFlashPhysicalDrive.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashPhysicalDrive::WriteFlashPhysicalDrive() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashPhysicalDrive::name() const
{
    return OPERATION_WRITE_FLASH_PHYSICAL_DRIVE;
}

Core::DeviceOperation::EnAction WriteFlashPhysicalDrive::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashPhysicalDrive::visit(Schema::PhysicalDrive&)
{
    return notBuilt();
}

} // namespace Operations
