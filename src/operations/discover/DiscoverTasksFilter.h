#pragma once

#include "operations/discover/CommonDiscoveryFilter.h"

namespace Operations
{

// The task discovery is unavailable while the controller performs an online
// firmware activation, as most discoveries below a controller are.
class DiscoverTasksFilter : public CommonDiscoveryFilter
{
};

} // namespace Operations
