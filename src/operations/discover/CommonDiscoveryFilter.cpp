#include "operations/discover/CommonDiscoveryFilter.h"

#include "schema/FilterOFAStatus.h"

namespace Operations
{

Core::FilterReturn CommonDiscoveryFilter::applyImpl(Common::shared_ptr<Core::Device> device) const
{
    return Schema::FilterOFAStatus(0).apply(device);
}

} // namespace Operations
