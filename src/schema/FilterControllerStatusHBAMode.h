#pragma once

#include "core/Filter.h"

namespace Schema
{

// Refuses an operation while the array controller that owns the device runs
// in HBA mode or will after the next reboot, or, on a controller that can mix
// port modes, while a drive below it that has not failed sits on ports of
// mismatched modes. Only one reason is given: ports are looked at only when
// the controller is not in HBA mode. A device without a controller is
// allowed.
class FilterControllerStatusHBAMode : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Schema
