#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where background activity can be paused and resumed: on an array
// controller that is healthy, not locked and not activating firmware (any
// activation, a pending one included); on a SEP or a drive whose nearest
// controller is a CSMI host bus adapter. Everywhere else it does not apply.
class WriteBackgroundActivityFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
