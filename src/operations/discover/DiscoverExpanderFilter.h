#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where the expander discovery runs: on an array controller and on an
// enclosure that carries its box index. While the array controller at or
// above the device performs an online firmware activation (a pending
// initiation included) it is refused with the activation filter's reason;
// otherwise every other device is refused as not applicable.
class DiscoverExpanderFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
