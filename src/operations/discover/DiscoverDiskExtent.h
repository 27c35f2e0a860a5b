#pragma once

#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorStorageVolume.h"

#include <string>

namespace Operations
{

// Finds the disk extents (partitions) of a storage volume.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class DiscoverDiskExtent : public Schema::VisitorStorageVolume,
                           public Core::DeviceOperation,
                           public NotYetBuilt
{
public:
    DiscoverDiskExtent();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::StorageVolume& volume) override;
};

} // namespace Operations
