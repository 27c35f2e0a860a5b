#include "operations/write/WriteFlashTapeDrive.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteFlashTapeDrive::WriteFlashTapeDrive() : Core::DeviceOperation(RunInPasses) {}

std::string WriteFlashTapeDrive::name() const
{
    return OPERATION_WRITE_FLASH_TAPE_DRIVE;
}

Core::DeviceOperation::EnAction WriteFlashTapeDrive::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteFlashTapeDrive::visit(Schema::TapeDrive&)
{
    return notBuilt();
}

} // namespace Operations
