#pragma once

#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorStorageVolume.h"

#include <string>

namespace Operations
{

// Publishes a disk extent below a storage volume for every partition of its
// disk, in the order of the partition table: the partition's number, start
// and length in 512-byte blocks and the mount points of the volumes on it,
// and for a GPT partition its GUID and type GUID. It asks the operating
// system only. A disk whose layout cannot be read has no extents (those of
// an earlier run are then removed by the re-enumeration); the run always
// succeeds.
class DiscoverDiskExtent : public Schema::VisitorStorageVolume, public Core::DeviceOperation
{
public:
    DiscoverDiskExtent();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::StorageVolume& volume) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
