/*
 * Runs one controller command for one drive number through the given transport. The result starts
 * as success, executeAndReport records the outcome into it, and the command's reply is copied out
 * to the caller afterward.
 */
#include "schema/IdentifyPhysicalDrive.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "core/vocabulary/StatusValues.h"

namespace Schema
{

Core::OperationReturn identifyPhysicalDrive(Common::shared_ptr<Core::Device> device,
                                            Interface::SysMod::BMICDevice& transport,
                                            std::uint16_t driveNumber,
                                            Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& reply)
{
    (void)device;
    Core::OperationReturn result(ATTR_VALUE_STATUS_SUCCESS);
    SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, 1> command(driveNumber);
    executeAndReport(command, transport, result);
    reply = command.reply();
    return result;
}

} // namespace Schema
