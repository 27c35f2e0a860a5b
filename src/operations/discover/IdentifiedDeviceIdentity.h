#pragma once

#include "commands/PhysicalDriveLayouts.h"
#include "core/AttributeSource.h"

namespace Operations
{

// The identity a controller reports of a device in its Identify Physical
// Drive reply: vendor (model bytes 0 to 7) and product (16 bytes, by default
// model bytes 8 to 23; devices that report their product elsewhere in the
// reply name its place), firmware revision, each up to its first NUL, and the
// WWID (the first 8 bytes as 16 upper-case hexadecimal digits). Added with
// addAttribute, so an empty text is left out.
void addIdentifiedDeviceIdentity(Core::AttributeSource& device, const PHYSICAL_DRIVE_STATUS& reply,
                                 const char* productId = nullptr);

} // namespace Operations
