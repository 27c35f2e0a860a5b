#pragma once

#include "operations/discover/CommonDiscoveryFilter.h"

namespace Operations
{

// Where the external array controller discovery runs: on every array
// controller but one performing an online firmware activation.
class DiscoverExternalArrayControllerFilter : public CommonDiscoveryFilter
{
};

} // namespace Operations
