#include "commands/DownloadArgumentStatus.h"

#include "commands/SCSIStatus.h"
#include "core/vocabulary/StatusValues.h"

void refuseDownloadArguments(Interface::SysMod::Command::SCSIRequest& request)
{
    // Adding replaces an entry with the same status, so the table holds one.
    SCSIStatus::addLowLevelStatusText(DownloadArgumentInvalid, ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    request.m_lowLevelError = DownloadArgumentInvalid;
}
