#include "operations/write/WriteToggleActiveRomImage.h"

#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"

namespace Operations
{

WriteToggleActiveRomImage::WriteToggleActiveRomImage() : Core::DeviceOperation(RunInPasses) {}

std::string WriteToggleActiveRomImage::name() const
{
    return OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE;
}

Core::DeviceOperation::EnAction WriteToggleActiveRomImage::action() const
{
    return ACTION_WRITE;
}

Core::OperationReturn WriteToggleActiveRomImage::visit(Schema::ArrayController&)
{
    return notBuilt();
}

} // namespace Operations
