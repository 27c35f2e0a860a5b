#pragma once

#include "common/SharedPtr.h"
#include "core/Device.h"

namespace Schema
{

// Whether the controller's online firmware activation counts as running: its
// ATTR_NAME_OFA_STATUS is present and is none of the not-running states (not
// running, last attempt failed or aborted, not enabled, initiation delaying).
// A pending initiation and every state not known here count as running.
bool isOfaRunning(const Common::shared_ptr<Core::Device>& controller);

} // namespace Schema
