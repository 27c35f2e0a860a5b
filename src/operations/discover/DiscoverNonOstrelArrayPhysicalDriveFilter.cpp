/*
 * Returns a default filter result for every device, so nothing holds this discovery back.
 */
#include "operations/discover/DiscoverNonOstrelArrayPhysicalDriveFilter.h"

namespace Operations
{

Core::FilterReturn
DiscoverNonOstrelArrayPhysicalDriveFilter::applyImpl(Common::shared_ptr<Core::Device>) const
{
    return Core::FilterReturn();
}

} // namespace Operations
