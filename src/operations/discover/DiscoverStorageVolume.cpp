/*
 * Publishes one storage volume per disk path that the command cache lists for an array controller
 * or a host bus adapter. The identity, access name, disk id, bus type and in-use state come from
 * the parsed disk record. Geometry and addressing attributes come from a capacity read and are
 * written only for the values it marks valid.
 */
#include "operations/discover/DiscoverStorageVolume.h"

#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverStorageVolumeFilter.h"
#include "schema/ArrayController.h"
#include "schema/HostBusAdapter.h"
#include "schema/StorageVolume.h"
#include "sysmod/CommandCache.h"
#include "sysmod/DiskCapacity.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Operations
{

namespace
{

using Interface::SysMod::DiskCapacityInfo;
using Record = Interface::SysMod::SysModDeviceRecord;

// The bus type text of a disk record as the volume reports it; the texts are
// compared exactly, case included.
const char* busTypeValue(const std::string& busType)
{
    // Any text not listed, the empty string included, maps to OTHER; "SCSIPT" is reported as SCSI.
    if (busType == "RAID")
    {
        return ATTR_VALUE_VOLUME_BUS_TYPE_RAID;
    }
    if (busType == "SCSI" || busType == "SCSIPT")
    {
        return ATTR_VALUE_VOLUME_BUS_TYPE_SCSI;
    }
    if (busType == "ATA")
    {
        return ATTR_VALUE_VOLUME_BUS_TYPE_ATA;
    }
    if (busType == "NVME")
    {
        return ATTR_VALUE_VOLUME_BUS_TYPE_NVME;
    }
    return ATTR_VALUE_VOLUME_BUS_TYPE_OTHER;
}

// The capacity values the read marked valid, in the order the volume
// publishes them.
void setCapacity(Core::AttributeSource& volume, const DiskCapacityInfo& capacity)
{
    struct Value
    {
        std::uint16_t flag;
        const char* name;
        std::uint64_t value;
    };
    const Value values[] = {
        {DiskCapacityInfo::BlockSizeValid, ATTR_NAME_BLOCK_SIZE, capacity.m_blockSize},
        {DiskCapacityInfo::CylindersValid, ATTR_NAME_CYLINDERS, capacity.m_cylinders},
        {DiskCapacityInfo::TracksPerCylinderValid, ATTR_NAME_HEADS, capacity.m_tracksPerCylinder},
        {DiskCapacityInfo::SectorsPerTrackValid, ATTR_NAME_SECTORS, capacity.m_sectorsPerTrack},
        {DiskCapacityInfo::BlockCountValid, ATTR_NAME_USEABLE_BLOCKS, capacity.m_blockCount},
        {DiskCapacityInfo::NativeBlockSizeValid, ATTR_NAME_NATIVE_BLOCK_SIZE, capacity.m_nativeBlockSize},
        {DiskCapacityInfo::PathIdValid, ATTR_NAME_VOLUME_BUS_ID, capacity.m_pathId},
        {DiskCapacityInfo::TargetIdValid, ATTR_NAME_VOLUME_TARGET_ID, capacity.m_targetId},
        {DiskCapacityInfo::LunValid, ATTR_NAME_VOLUME_LUN_ID, capacity.m_lun},
    };
    for (const Value& value : values)
    {
        // Each value is written only when its own flag bit is set, so one read can publish any
        // subset of the nine.
        if ((capacity.m_flags & value.flag) != 0)
        {
            set(volume, value.name, uint64ToString(value.value));
        }
    }
}

} // namespace

DiscoverStorageVolume::DiscoverStorageVolume() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverStorageVolume::name() const
{
    return OPERATION_DISCOVER_STORAGE_VOLUMES;
}

Core::DeviceOperation::EnAction DiscoverStorageVolume::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverStorageVolume::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverStorageVolumeFilter());
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::ArrayController& controller)
{
    // Qualified so that the path comes from the ConcreteSCSIDevice base of the controller.
    return createStorageVolumes(controller, controller.ConcreteSCSIDevice::devicePath());
}

Core::OperationReturn DiscoverStorageVolume::visit(Schema::HostBusAdapter& adapter)
{
    return createStorageVolumes(adapter, adapter.devicePath());
}

Core::OperationReturn DiscoverStorageVolume::createStorageVolumes(Core::Device& adapter,
                                                                  const std::string& adapterPath)
{
    for (const std::string& disk : Interface::SysMod::CommandCache::adapterDiskPaths(adapterPath))
    {
        const Record::Fields fields = Record::parse(disk);
        // Each disk becomes a new volume object; nothing is matched against volumes already in the
        // tree.
        const Common::shared_ptr<Core::Device> device(new Schema::StorageVolume(
            disk, fields[Record::Identifier], fields[Record::VendorProduct], fields[Record::SerialNumber]));
        Core::Device& volume = *device;
        set(volume, ATTR_NAME_DRIVE_ACCESS_NAME, fields[Record::DiskPath]);
        set(volume, ATTR_NAME_VOLUME_DISK_ID, fields[Record::DeviceIndex]);
        set(volume, ATTR_NAME_VOLUME_BUS_TYPE, busTypeValue(fields[Record::BusType]));
        set(volume, ATTR_NAME_VOLUME_IN_USE,
            fields[Record::VolumeInUse] == "YES" ? ATTR_VALUE_VOLUME_IN_USE_TRUE
                                                 : ATTR_VALUE_VOLUME_IN_USE_FALSE);
        DiskCapacityInfo capacity;
        // A failed capacity read still publishes the volume, only without geometry or address
        // attributes.
        if (Interface::SysMod::readDiskCapacity(disk, capacity))
        {
            setCapacity(volume, capacity);
        }
        publish(adapter, device);
    }
    return Core::OperationReturn();
}

} // namespace Operations
