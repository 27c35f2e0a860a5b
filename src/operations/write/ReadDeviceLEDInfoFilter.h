#pragma once

#include "core/Filter.h"

namespace Operations
{

// The identify state is read except while the controller performs an
// online firmware activation (a pending or delaying one allows it).
class ReadDeviceLEDInfoFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
