#pragma once

#include "operations/discover/CommonDiscoveryFilter.h"

namespace Operations
{

// Where the remote volume discovery runs: on every array controller but one
// performing an online firmware activation.
class DiscoverRemoteVolumeFilter : public CommonDiscoveryFilter
{
};

} // namespace Operations
