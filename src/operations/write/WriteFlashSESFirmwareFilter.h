#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where a raw SES download may run: on a SEP behind a CSMI host bus adapter;
// on a SEP below an array controller that is not activating firmware (any
// activation, a pending one included), is healthy and not locked, and runs
// firmware the download rule accepts (else it needs an upgrade first). Below
// any other adapter, and where no array controller can be found to judge by
// (none above the SEP, or a failed one), it does not apply. The SEP's model
// and firmware are not tested.
class WriteFlashSESFirmwareFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
