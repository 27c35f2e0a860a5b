#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"

#include <string>

namespace Schema
{

// Where a drive sits relative to the controller's memory, on the one
// controller model whose bays 6 and 7 of box 0 lie farthest from and closest
// to it; ATTR_VALUE_LOCATION_HINT_NONE everywhere else.
std::string driveLocationHint(const Common::shared_ptr<Core::Device>& controller, const Core::Device& drive);

} // namespace Schema
