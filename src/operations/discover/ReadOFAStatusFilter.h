#pragma once

#include "core/Filter.h"

namespace Operations
{

// The activation status is read on a controller that supports online
// firmware activation and has it enabled; otherwise NOT_APPLICABLE, with a
// comment saying which of the two is missing.
class ReadOFAStatusFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
