#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"
#include "core/FilterReturn.h"

namespace Operations
{

// The first links of a controller-side flash's filter: the controller
// status (FilterControllerStatus), then, while that allows, the online
// firmware activation (FilterOFAStatus; a pending initiation refused too
// when refusePendingActivation is set), each verdict taken whole. The device
// is the controller or a device below it; the operation's own rules follow
// while the verdict allows.
Core::FilterReturn controllerFlashVerdict(const Common::shared_ptr<Core::Device>& device,
                                          bool refusePendingActivation);

} // namespace Operations
