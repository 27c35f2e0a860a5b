#pragma once

#include "operations/discover/CommonDiscoveryFilter.h"

namespace Operations
{

// Where the port discovery runs: the common discovery filter (not while the
// controller performs an online firmware activation).
class DiscoverPortsFilter : public CommonDiscoveryFilter
{
};

} // namespace Operations
