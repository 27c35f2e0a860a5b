#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where a SEP may be reset: its controller (or CSMI host bus adapter) is not
// activating firmware (any activation, a pending one included); below an
// array controller the controller is also healthy and not locked; the SEP's
// model is flashed in the deferred-then-activate mode and the SEP runs at
// least its model's minimum firmware (else the SEP cannot be reset); and
// below an array controller, the controller's firmware passes the SEP reset
// rule (else it needs an upgrade first). A SEP with no controller above it,
// or whose controller has no array controller at or below it to judge by, is
// not applicable.
class WriteResetSEPFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
