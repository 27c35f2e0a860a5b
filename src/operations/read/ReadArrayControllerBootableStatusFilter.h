#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where the boot controller test runs: on an array controller, when the
// platform offers a boot-order table (else EV_NOT_SUPPORTED), and the
// controller has a known slot and a subsystem id and stands in no cabinet
// (else NOT_APPLICABLE).
class ReadArrayControllerBootableStatusFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
