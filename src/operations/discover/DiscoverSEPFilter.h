#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where the SEP discovery runs: on an array controller and on an enclosure
// of a host bus adapter or one that carries its box index. Below an array
// controller that performs an online firmware activation (a pending
// initiation included) it is refused with the activation filter's reason;
// every other device is refused as not applicable.
class DiscoverSEPFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
