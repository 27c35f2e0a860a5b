#pragma once

#include "core/Filter.h"

namespace Core
{

// Allows every operation on every device: the filter of an operation that has
// none of its own.
class NullFilter : public Filter
{
protected:
    FilterReturn applyImpl(Common::shared_ptr<Device> device) const override;
};

} // namespace Core
