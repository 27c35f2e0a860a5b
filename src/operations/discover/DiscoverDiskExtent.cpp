/*
 * Reads the operating system's partition list for a storage volume's device path and publishes one
 * DiskExtent device below the volume for each record. Only records whose style text is "GPT" also
 * get the partition GUID and type GUID attributes. The operation runs in passes behind the disk
 * extent filter.
 */
#include "operations/discover/DiscoverDiskExtent.h"

#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverDiskExtentFilter.h"
#include "schema/DiskExtent.h"
#include "schema/StorageVolume.h"
#include "sysmod/DiskExtents.h"

namespace Operations
{

DiscoverDiskExtent::DiscoverDiskExtent() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverDiskExtent::name() const
{
    return OPERATION_DISCOVER_DISK_EXTENTS;
}

Core::DeviceOperation::EnAction DiscoverDiskExtent::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverDiskExtent::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverDiskExtentFilter());
}

Core::OperationReturn DiscoverDiskExtent::visit(Schema::StorageVolume& volume)
{
    // An empty list publishes nothing, and the default result is still returned.
    const Interface::SysMod::PartitionList partitions(volume.devicePath());
    for (const Interface::SysMod::DiskExtentRecord& partition : partitions)
    {
        // The partition table holds 32-bit partition numbers.
        const Common::shared_ptr<Core::Device> extent(
            new Schema::DiskExtent(static_cast<std::uint32_t>(partition.m_number), partition.m_start,
                                   partition.m_length, partition.m_volumeNames));
        // The comparison is exact: any other style text, empty included, leaves both GUID
        // attributes unset.
        if (partition.m_style == "GPT")
        {
            extent->setAttribute(Core::Attribute(ATTR_NAME_DISK_EXTENT_GUID, partition.m_partitionGuid));
            extent->setAttribute(Core::Attribute(ATTR_NAME_DISK_EXTENT_TYPE_GUID, partition.m_typeGuid));
        }
        publish(volume, extent);
    }
    return Core::OperationReturn();
}

} // namespace Operations
