#pragma once

#include "core/Filter.h"

namespace Operations
{

// The ROM toggle runs on a controller that is healthy, not locked and not
// activating firmware (any activation, a pending one included), unless the
// controller says it has no recovery ROM; a controller that says nothing of
// it may try.
class WriteToggleActiveRomImageFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
