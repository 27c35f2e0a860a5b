#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where the array discovery runs: on a controller that the controller status
// filter (without the encryption lock), the online firmware activation filter
// (a pending initiation does not refuse) and the host-bus-adapter mode filter
// all let through, in this order; the first that refuses gives the reason.
class DiscoverArrayFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
