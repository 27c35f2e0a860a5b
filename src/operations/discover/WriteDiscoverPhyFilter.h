#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where the phy discovery runs: on a device with an array controller above
// it (or that is one). Elsewhere, below a host bus adapter for instance, it is
// not applicable, with the comment "Parent controller not found - probably an
// HBA.". The controller's online firmware activation does not hold it back.
class WriteDiscoverPhyFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
