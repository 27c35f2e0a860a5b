#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where a device may be re-queried: below an array controller that is not
// performing an online firmware activation (a pending one allows it) and
// that supports the re-query command; below a host bus adapter, or below no
// controller at all, the command is unsupported.
class RequeryPhysicalDeviceFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
