#pragma once

#include "commands/PhysicalDriveLayouts.h"
#include "core/Device.h"

#include <cstddef>

namespace Operations
{

// The attributes a SEP and an expander below an array controller take from
// their Identify Physical Drive reply: port ("??" read as unknown), box (1 to
// 254 only), vendor, product id, revision and WWID, and with multiple paths
// the active path's port and box. Texts end at their first NUL. The product
// id is the 16 characters at the given text (where the device reports it);
// the active path's connector name is trimmed when asked.
void publishIdentifyAttributes(Core::Device& device, const Core::Device& controller,
                               const PHYSICAL_DRIVE_STATUS& reply, const char* productId,
                               bool trimActiveConnectorName);

} // namespace Operations
