#pragma once

#include "commands/SCSIStatus.h"
#include "core/OperationReturn.h"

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
// failure a success: a command whose transport completed cleanly but whose
// own result is false (its data unusable) leaves a clean record, which the
// tables call a success, so the operation goes on and judges that data
// itself. A send that did not reach the device carries a low-level status.

namespace ExecuteAndReportDetail
{
// Writes the failed command's record into the result; answers whether the
// status text is ATTR_VALUE_STATUS_SUCCESS.
bool reportFailure(const SCSIStatus& status, Core::OperationReturn& result);
} // namespace ExecuteAndReportDetail

// A command on the transport its execute takes: a controller command on a
// controller-command transport (the controller's own, or a device object
// whose transport is that of its controller), a CDB command on the SCSI
// transport of a device.
template <std::derived_from<SCSIStatus> Command, class Device>
bool executeAndReport(Command& command, Device& device, Core::OperationReturn& result)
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

// As executeAndReport, for a command whose reply the caller decodes: true
// only when the command was sent and succeeded. A skipped command, and one
// whose failure the status tables call a success, answer false, so that a
// reply that did not come is never decoded.
template <std::derived_from<SCSIStatus> Command, class Device>
bool executeAndReportRead(Command& command, Device& device, Core::OperationReturn& result)
{
    if (!result.isSuccess())
    {
        return false;
    }
    if (command.execute(device))
    {
        return true;
    }
    ExecuteAndReportDetail::reportFailure(command, result);
    return false;
}
