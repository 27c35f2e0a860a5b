/*
 * Switches an array controller to its other ROM image as a write operation. The filter from
 * pFilterImpl checks health, firmware activation and recovery-ROM support first. visit builds a
 * toggle command that carries no data and passes it, with a default-constructed result, to
 * executeAndReport. It returns the result as that call leaves it.
 */
#include "operations/write/WriteToggleActiveRomImage.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/write/WriteToggleActiveRomImageFilter.h"
#include "schema/ArrayController.h"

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

Common::shared_ptr<Core::Filter> WriteToggleActiveRomImage::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteToggleActiveRomImageFilter());
}

Core::OperationReturn WriteToggleActiveRomImage::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    NoTransferControllerCommand<ToggleActiveRomTrait> toggle(0, 0);
    // The returned outcome is whatever executeAndReport leaves in result.
    executeAndReport(toggle, controller, result);
    return result;
}

} // namespace Operations
