#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where the storage enclosure discovery runs: on an array controller that
// the controller status filter (without the encryption lock) and the online
// firmware activation filter (a pending initiation does not refuse) let
// through, and on a CSMI host bus adapter. Every other device is refused as
// not applicable.
class DiscoverStorageEnclosureFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
