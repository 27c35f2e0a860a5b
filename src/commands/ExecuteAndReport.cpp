/*
 * Records a failed command's completion in an operation result and judges it. A nonzero low-level
 * status is written alone. Otherwise the five SCSI-level fields are written. The status text comes
 * last, and its comparison with the success text is the answer.
 */
#include "commands/ExecuteAndReport.h"

#include "common/NumberConversion.h"
#include "core/Vocabulary.h"

#include <string>

namespace ExecuteAndReportDetail
{

bool reportFailure(const SCSIStatus& status, Core::OperationReturn& result)
{
    if (status.lowLevelStatus() != 0)
    {
        // The transport's code, as the signed number the host reports.
        result.addAttribute(Core::Attribute(ATTR_NAME_LOW_LEVEL_STATUS,
                                            Common::intToString(static_cast<int>(status.lowLevelStatus()))));
    }
    else
    {
        result.addAttribute(
            Core::Attribute(ATTR_NAME_SCSI_COMMAND_STATUS, Common::uintToString(status.commandStatus())));
        result.addAttribute(
            Core::Attribute(ATTR_NAME_SCSI_STATUS, Common::uintToString(status.scsiStatus())));
        result.addAttribute(
            Core::Attribute(ATTR_NAME_SCSI_SENSE_KEY, Common::uintToString(status.senseKey())));
        result.addAttribute(Core::Attribute(ATTR_NAME_SCSI_ASC, Common::uintToString(status.asc())));
        result.addAttribute(Core::Attribute(ATTR_NAME_SCSI_ASCQ, Common::uintToString(status.ascq())));
    }

    // Stays the failure text when isKnownStatus is false.
    std::string text = ATTR_VALUE_STATUS_FAILURE;
    if (status.isKnownStatus())
    {
        text = status.statusText();
    }
    result.setAttribute(Core::Attribute(ATTR_NAME_STATUS, text));
    // True only for a known status whose text equals ATTR_VALUE_STATUS_SUCCESS; an unknown status
    // always answers false.
    return text == ATTR_VALUE_STATUS_SUCCESS;
}

} // namespace ExecuteAndReportDetail
