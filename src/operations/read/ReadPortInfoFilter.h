#pragma once

#include "core/Filter.h"

namespace Operations
{

// The port information reading is available on every port.
class ReadPortInfoFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
