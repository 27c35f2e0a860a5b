#pragma once

#include "core/Filter.h"

namespace Operations
{

// The drive discovery below host bus adapters and their enclosures is always
// available: no array controller stands above those devices, so no
// controller state (such as an online firmware activation) can hold it back.
class DiscoverNonOstrelArrayPhysicalDriveFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
