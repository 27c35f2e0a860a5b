#pragma once

#include "core/Filter.h"
#include "core/FilterReturn.h"

namespace Operations
{

// The filter most discovery operations below a controller share: the
// operation is unavailable while the controller above the device performs an
// online firmware activation (a pending initiation does not count), with the
// activation filter's reason and comment; otherwise available. An
// operation's own filter class derives from it.
class CommonDiscoveryFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

// The verdict of the activation filter, a pending initiation included, on
// the nearest array controller at or above the device; allowed without one.
// The start of the filters of the discoveries that a waiting activation
// holds back too.
Core::FilterReturn activationVerdictOfArrayController(Common::shared_ptr<Core::Device> device);

} // namespace Operations
