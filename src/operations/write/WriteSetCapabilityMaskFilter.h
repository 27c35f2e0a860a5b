#pragma once

#include "core/Filter.h"

namespace Operations
{

// The capability-mask operation is available on any device.
class WriteSetCapabilityMaskFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
