#pragma once

#include "commands/BmicCommand.h"
#include "commands/SCSIStatus.h"
#include "commands/ScsiCommand.h"
#include "core/OperationReturn.h"
#include "sysmod/BMICDevice.h"
#include "sysmod/SCSIDevice.h"

#include <concepts>

// How operations send their commands. An operation runs command after
// command through executeAndReport and returns one result: once the result
// has failed, later commands are skipped (not sent, the result untouched),
// so the result keeps the details of the first failure while the
// operation's own code runs on to its end.
//
// A command that fails writes its completion record into the result:
// ATTR_NAME_LOW_LEVEL_STATUS when it did not reach the device, else the
// controller command status, SCSI status, sense key, ASC and ASCQ; then
// ATTR_NAME_STATUS, the record's status text (ATTR_VALUE_STATUS_FAILURE for
// a completion no status-table entry names). The answer is true when the
// command was skipped or succeeded, and when the status tables call its
// failure a success.

namespace ExecuteAndReportDetail
{
// Writes the failed command's record into the result; answers whether the
// status text is ATTR_VALUE_STATUS_SUCCESS.
bool reportFailure(const SCSIStatus& status, Core::OperationReturn& result);
} // namespace ExecuteAndReportDetail

// A controller command on a controller-command transport: the controller's
// own, or a device object whose transport is that of its controller.
template <std::derived_from<BmicCommand> Command>
bool executeAndReport(Command& command, Interface::SysMod::BMICDevice& device, Core::OperationReturn& result)
{
    if (!result.isSuccess())
    {
        return true;
    }
    if (command.execute(device))
    {
        return true;
    }
    return ExecuteAndReportDetail::reportFailure(command, result);
}

// A CDB command on the SCSI transport of a device.
template <std::derived_from<ScsiCommand> Command>
bool executeAndReport(Command& command, Interface::SysMod::SCSIDevice& device, Core::OperationReturn& result)
{
    if (!result.isSuccess())
    {
        return true;
    }
    if (command.execute(device))
    {
        return true;
    }
    return ExecuteAndReportDetail::reportFailure(command, result);
}
