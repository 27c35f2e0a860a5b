#pragma once

#include "sysmod/SCSIRequest.h"

#include <cstdint>

// The low-level status a firmware download leaves in its request when it
// refuses its arguments without sending anything: an empty image, an unknown
// mode, malformed S-record text, a piece size of 0, or sizes and offsets
// beyond what the command's fields hold. The value is no host error code (it
// carries the application bit 29), so no transport reports it; the low-level
// status table gives it "ATTR_VALUE_STATUS_ARGUMENT_INVALID".
constexpr std::uint32_t DownloadArgumentInvalid = 0x20000057;

// Stores DownloadArgumentInvalid as the request's low-level status, after
// putting its text into the low-level status table.
void refuseDownloadArguments(Interface::SysMod::Command::SCSIRequest& request);
