#pragma once

#include "operations/discover/DiscoverStorageVolumeFilter.h"

namespace Operations
{

// The disk extents of a volume are read where its volumes are: the verdict of
// the volume discovery's filter (the array controller above the volume, or
// always allowed below a host bus adapter).
class DiscoverDiskExtentFilter : public DiscoverStorageVolumeFilter
{
};

} // namespace Operations
