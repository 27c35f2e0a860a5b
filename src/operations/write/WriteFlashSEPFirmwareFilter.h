#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where the SEP firmware flash may run: on a CSMI host bus adapter, or on an
// array controller that is not activating firmware, is healthy and not
// locked, and runs firmware recent enough for its family (controller
// firmware rule); there on the controller or adapter when one SEP below it
// can be flashed, or on such a SEP itself. A SEP without a working
// controller above it (none, or a failed one) is not applicable.
class WriteFlashSEPFirmwareFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
