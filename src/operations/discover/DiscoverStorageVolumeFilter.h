#pragma once

#include "core/Filter.h"

namespace Operations
{

// Where the operating system's volumes are read: below an array controller
// (the device itself or the nearest one above it) the verdict is the online
// firmware activation filter's on that controller (a pending initiation does
// not count); a device with no array controller above it, a host bus adapter
// or a volume of one, is always allowed.
class DiscoverStorageVolumeFilter : public Core::Filter
{
protected:
    Core::FilterReturn applyImpl(Common::shared_ptr<Core::Device> device) const override;
};

} // namespace Operations
