#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"

namespace Operations
{

// The array controller that serves a drive: the drive's nearest controller
// when that is an array controller, else the first array controller below
// it; empty when there is none.
Common::shared_ptr<Core::Device> driveArrayController(const Common::shared_ptr<Core::Device>& drive);

} // namespace Operations
