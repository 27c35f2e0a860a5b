#include "core/CapabilityPublisher.h"
#include "core/DeviceAssociationOperation.h"
#include "core/NullFilter.h"
#include "core/OperationRegistration.h"
#include "core/VisitorModRoot.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/NotYetBuilt.h"
#include "operations/RegisterOperations.h"
#include "operations/associate/AssociationArrayControllerPhysicalDrive.h"
#include "operations/associate/AssociationArrayPhysicalDrive.h"
#include "operations/associate/AssociationMirrorGroupPhysicalDrive.h"
#include "operations/associate/AssociationParityGroupPhysicalDrive.h"
#include "operations/associate/AssociationPhysicalDrivePhysicalDrive.h"
#include "operations/associate/AssociationPortDevice.h"
#include "operations/associate/AssociationRemoteVolumeExternalController.h"
#include "operations/associate/AssociationStorageEnclosurePort.h"
#include "operations/associate/AssociationStorageVolumeDevice.h"
#include "operations/discover/DiscoverArray.h"
#include "operations/discover/DiscoverArrayController.h"
#include "operations/discover/DiscoverDiskExtent.h"
#include "operations/discover/DiscoverDriveCage.h"
#include "operations/discover/DiscoverExpander.h"
#include "operations/discover/DiscoverExternalArrayController.h"
#include "operations/discover/DiscoverHostBusAdapter.h"
#include "operations/discover/DiscoverLogicalDrive.h"
#include "operations/discover/DiscoverMirrorGroup.h"
#include "operations/discover/DiscoverNonOstrelArrayPhysicalDrive.h"
#include "operations/discover/DiscoverParityGroup.h"
#include "operations/discover/DiscoverPhy.h"
#include "operations/discover/DiscoverPhysicalDrive.h"
#include "operations/discover/DiscoverPorts.h"
#include "operations/discover/DiscoverRemoteVolumes.h"
#include "operations/discover/DiscoverSEP.h"
#include "operations/discover/DiscoverSensors.h"
#include "operations/discover/DiscoverStorageEnclosure.h"
#include "operations/discover/DiscoverStorageVolume.h"
#include "operations/discover/DiscoverTapeDrive.h"
#include "operations/discover/DiscoverTasks.h"
#include "operations/discover/ReadOFAStatus.h"
#include "operations/read/ReadArrayControllerBootableStatus.h"
#include "operations/read/ReadArrayControllerInfo.h"
#include "operations/read/ReadArrayInfo.h"
#include "operations/read/ReadExpandRebuildInfo.h"
#include "operations/read/ReadExtendedInfo.h"
#include "operations/read/ReadLogicalDriveInfo.h"
#include "operations/read/ReadPhysicalDriveInfo.h"
#include "operations/read/ReadPortInfo.h"
#include "operations/read/SendATACommand.h"
#include "operations/read/SendSMPCommand.h"
#include "operations/read/SenseDeferredUpdate.h"
#include "operations/write/PhysicalDriveWriteDeferredUpdate.h"
#include "operations/write/ReadBMICCommand.h"
#include "operations/write/ReadDeviceLEDInfo.h"
#include "operations/write/ReadNVRAM.h"
#include "operations/write/ReadSCSICommand.h"
#include "operations/write/RequeryPhysicalDevice.h"
#include "operations/write/WriteAllowedControllerDiscovery.h"
#include "operations/write/WriteBMICCommand.h"
#include "operations/write/WriteBackgroundActivity.h"
#include "operations/write/WriteBusRescanType.h"
#include "operations/write/WriteCacheSettings.h"
#include "operations/write/WriteDeviceBlink.h"
#include "operations/write/WriteFlashArrayControllerFirmware.h"
#include "operations/write/WriteFlashBackplanePIC.h"
#include "operations/write/WriteFlashDriveOstrelCarrier.h"
#include "operations/write/WriteFlashFBWC.h"
#include "operations/write/WriteFlashNVRAM.h"
#include "operations/write/WriteFlashPhysicalDrive.h"
#include "operations/write/WriteFlashSEPFirmware.h"
#include "operations/write/WriteFlashSESFirmware.h"
#include "operations/write/WriteFlashTapeDrive.h"
#include "operations/write/WriteResetSEP.h"
#include "operations/write/WriteSCSICommand.h"
#include "operations/write/WriteSetCapabilityMask.h"
#include "operations/write/WriteSoftResetArrayController.h"
#include "operations/write/WriteStorageReenumerate.h"
#include "operations/write/WriteToggleActiveRomImage.h"
#include "schema/VisitorArray.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorDiskExtent.h"
#include "schema/VisitorDriveCage.h"
#include "schema/VisitorExpander.h"
#include "schema/VisitorExternalArrayController.h"
#include "schema/VisitorFailedArrayController.h"
#include "schema/VisitorHostBusAdapter.h"
#include "schema/VisitorLogicalDrive.h"
#include "schema/VisitorMirrorGroup.h"
#include "schema/VisitorNonOstrelArrayPhysicalDrive.h"
#include "schema/VisitorParityGroup.h"
#include "schema/VisitorPhy.h"
#include "schema/VisitorPhysicalDrive.h"
#include "schema/VisitorPort.h"
#include "schema/VisitorRemoteVolume.h"
#include "schema/VisitorSEP.h"
#include "schema/VisitorSensor.h"
#include "schema/VisitorStorageEnclosure.h"
#include "schema/VisitorStorageVolume.h"
#include "schema/VisitorTapeDrive.h"
#include "schema/VisitorTasks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using Common::shared_ptr;
using Core::DeviceOperation;

template <class Operation>
shared_ptr<DeviceOperation> make()
{
    return shared_ptr<DeviceOperation>(new Operation());
}

template <class Visitor>
bool implements(DeviceOperation& operation)
{
    return dynamic_cast<Visitor*>(&operation) != nullptr;
}

// Every visitor interface of a device class.
struct VisitorInterface
{
    const char* deviceClass;
    bool (*implementedBy)(DeviceOperation&);
};

const VisitorInterface VisitorInterfaces[] = {
    {"ModRoot", &implements<Schema::VisitorModRoot>},
    {"Array", &implements<Schema::VisitorArray>},
    {"ArrayController", &implements<Schema::VisitorArrayController>},
    {"DiskExtent", &implements<Schema::VisitorDiskExtent>},
    {"DriveCage", &implements<Schema::VisitorDriveCage>},
    {"Expander", &implements<Schema::VisitorExpander>},
    {"ExternalArrayController", &implements<Schema::VisitorExternalArrayController>},
    {"FailedArrayController", &implements<Schema::VisitorFailedArrayController>},
    {"HostBusAdapter", &implements<Schema::VisitorHostBusAdapter>},
    {"LogicalDrive", &implements<Schema::VisitorLogicalDrive>},
    {"MirrorGroup", &implements<Schema::VisitorMirrorGroup>},
    {"NonOstrelArrayPhysicalDrive", &implements<Schema::VisitorNonOstrelArrayPhysicalDrive>},
    {"ParityGroup", &implements<Schema::VisitorParityGroup>},
    {"Phy", &implements<Schema::VisitorPhy>},
    {"PhysicalDrive", &implements<Schema::VisitorPhysicalDrive>},
    {"Port", &implements<Schema::VisitorPort>},
    {"RemoteVolume", &implements<Schema::VisitorRemoteVolume>},
    {"SEP", &implements<Schema::VisitorSEP>},
    {"Sensor", &implements<Schema::VisitorSensor>},
    {"StorageEnclosure", &implements<Schema::VisitorStorageEnclosure>},
    {"StorageVolume", &implements<Schema::VisitorStorageVolume>},
    {"TapeDrive", &implements<Schema::VisitorTapeDrive>},
    {"Tasks", &implements<Schema::VisitorTasks>},
};

constexpr bool CapabilityTree = true;
constexpr bool NoCapabilityTree = false;
constexpr bool OwnFilter = true;
constexpr bool NullFilter = false;

struct CatalogueEntry
{
    const char* className;
    shared_ptr<DeviceOperation> (*make)();
    const char* name;
    DeviceOperation::EnAction action;
    int runFlags;
    // The device classes it visits through their visitor interfaces; none
    // for an operation with its own visit, which serves any device itself.
    std::vector<std::string> visits;
    // Derives from Core::CapabilityPublisher.
    bool capabilityTree;
    // Has an availability filter of its own; the others are always available.
    bool ownFilter;
};

// The library's operation classes.
const std::vector<CatalogueEntry> Catalogue = {
    {"DiscoverArray",
     &make<Operations::DiscoverArray>,
     OPERATION_DISCOVER_ARRAYS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverArrayController",
     &make<Operations::DiscoverArrayController>,
     OPERATION_DISCOVER_ARRAY_CONTROLLERS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ModRoot"},
     NoCapabilityTree,
     NullFilter},
    {"DiscoverDiskExtent",
     &make<Operations::DiscoverDiskExtent>,
     OPERATION_DISCOVER_DISK_EXTENTS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"StorageVolume"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverDriveCage",
     &make<Operations::DiscoverDriveCage>,
     OPERATION_DISCOVER_DRIVE_CAGES,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"StorageEnclosure"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverExpander",
     &make<Operations::DiscoverExpander>,
     OPERATION_DISCOVER_EXPANDERS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController", "StorageEnclosure"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverExternalArrayController",
     &make<Operations::DiscoverExternalArrayController>,
     OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverHostBusAdapter",
     &make<Operations::DiscoverHostBusAdapter>,
     OPERATION_DISCOVER_HOST_BUS_ADAPTERS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ModRoot"},
     NoCapabilityTree,
     NullFilter},
    {"DiscoverLogicalDrive",
     &make<Operations::DiscoverLogicalDrive>,
     OPERATION_DISCOVER_LOGICAL_DRIVES,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"Array"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverMirrorGroup",
     &make<Operations::DiscoverMirrorGroup>,
     OPERATION_DISCOVER_MIRROR_GROUPS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"LogicalDrive"},
     NoCapabilityTree,
     NullFilter},
    {"DiscoverNonOstrelArrayPhysicalDrive",
     &make<Operations::DiscoverNonOstrelArrayPhysicalDrive>,
     OPERATION_DISCOVER_NON_OSTRELARRAY_PHYSICAL_DRIVES,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"HostBusAdapter", "StorageEnclosure"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverParityGroup",
     &make<Operations::DiscoverParityGroup>,
     OPERATION_DISCOVER_PARITY_GROUPS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"LogicalDrive"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverPhy",
     &make<Operations::DiscoverPhy>,
     OPERATION_DISCOVER_PHYS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"Expander", "PhysicalDrive", "SEP", "TapeDrive"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverPhysicalDrive",
     &make<Operations::DiscoverPhysicalDrive>,
     OPERATION_DISCOVER_PHYSICAL_DRIVES,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController", "DriveCage"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverPorts",
     &make<Operations::DiscoverPorts>,
     OPERATION_DISCOVER_PORTS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverRemoteVolumes",
     &make<Operations::DiscoverRemoteVolumes>,
     OPERATION_DISCOVER_REMOTE_VOLUMES,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverSEP",
     &make<Operations::DiscoverSEP>,
     OPERATION_DISCOVER_SEPS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController", "StorageEnclosure"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverSensors",
     &make<Operations::DiscoverSensors>,
     OPERATION_DISCOVER_SENSORS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverStorageEnclosure",
     &make<Operations::DiscoverStorageEnclosure>,
     OPERATION_DISCOVER_STORAGE_ENCLOSURES,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController", "HostBusAdapter"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverStorageVolume",
     &make<Operations::DiscoverStorageVolume>,
     OPERATION_DISCOVER_STORAGE_VOLUMES,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController", "HostBusAdapter"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverTapeDrive",
     &make<Operations::DiscoverTapeDrive>,
     OPERATION_DISCOVER_TAPE_DRIVES,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController", "DriveCage"},
     NoCapabilityTree,
     OwnFilter},
    {"DiscoverTasks",
     &make<Operations::DiscoverTasks>,
     OPERATION_DISCOVER_TASKS,
     DeviceOperation::ACTION_DISCOVER,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"ReadOFAStatus",
     &make<Operations::ReadOFAStatus>,
     OPERATION_READ_CONTROLLER_OFA_STATUS,
     DeviceOperation::ACTION_DISCOVER,
     15,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"ReadArrayControllerBootableStatus",
     &make<Operations::ReadArrayControllerBootableStatus>,
     OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS,
     DeviceOperation::ACTION_READ,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"ReadArrayControllerInfo",
     &make<Operations::ReadArrayControllerInfo>,
     OPERATION_READ_ARRAY_CONTROLLER_INFO,
     DeviceOperation::ACTION_READ,
     15,
     {"ArrayController"},
     CapabilityTree,
     OwnFilter},
    {"ReadArrayInfo",
     &make<Operations::ReadArrayInfo>,
     OPERATION_READ_ARRAY_INFO,
     DeviceOperation::ACTION_READ,
     15,
     {"Array"},
     CapabilityTree,
     NullFilter},
    {"ReadExpandRebuildInfo",
     &make<Operations::ReadExpandRebuildInfo>,
     OPERATION_READ_EXPAND_REBUILD_INFO,
     DeviceOperation::ACTION_READ,
     0,
     {"LogicalDrive"},
     NoCapabilityTree,
     OwnFilter},
    {"ReadExtendedInfo",
     &make<Operations::ReadExtendedInfo>,
     OPERATION_READ_EXTENDED_INFO,
     DeviceOperation::ACTION_READ,
     7,
     {"PhysicalDrive", "NonOstrelArrayPhysicalDrive"},
     NoCapabilityTree,
     OwnFilter},
    {"ReadLogicalDriveInfo",
     &make<Operations::ReadLogicalDriveInfo>,
     OPERATION_READ_LOGICAL_DRIVE_INFO,
     DeviceOperation::ACTION_READ,
     15,
     {"LogicalDrive"},
     NoCapabilityTree,
     NullFilter},
    {"ReadPhysicalDriveInfo",
     &make<Operations::ReadPhysicalDriveInfo>,
     OPERATION_READ_PHYSICAL_DRIVE_INFO,
     DeviceOperation::ACTION_READ,
     7,
     {"PhysicalDrive"},
     NoCapabilityTree,
     NullFilter},
    {"ReadPortInfo",
     &make<Operations::ReadPortInfo>,
     OPERATION_READ_PORT_INFO,
     DeviceOperation::ACTION_READ,
     7,
     {"Port"},
     CapabilityTree,
     OwnFilter},
    {"SendATACommand",
     &make<Operations::SendATACommand>,
     OPERATION_SEND_ATA_COMMAND,
     DeviceOperation::ACTION_READ,
     0,
     {},
     NoCapabilityTree,
     OwnFilter},
    {"SendSMPCommand",
     &make<Operations::SendSMPCommand>,
     OPERATION_SEND_SMP_COMMAND,
     DeviceOperation::ACTION_READ,
     0,
     {"Expander"},
     NoCapabilityTree,
     OwnFilter},
    {"SenseDeferredUpdate",
     &make<Operations::SenseDeferredUpdate>,
     OPERATION_SENSE_DEFERRED_UPDATE_STATUS,
     DeviceOperation::ACTION_READ,
     7,
     {"PhysicalDrive"},
     CapabilityTree,
     OwnFilter},
    {"AssociationArrayControllerPhysicalDrive",
     &make<Operations::AssociationArrayControllerPhysicalDrive>,
     OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     OwnFilter},
    {"AssociationArrayPhysicalDrive",
     &make<Operations::AssociationArrayPhysicalDrive>,
     OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     NullFilter},
    {"AssociationMirrorGroupPhysicalDrive",
     &make<Operations::AssociationMirrorGroupPhysicalDrive>,
     OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     NullFilter},
    {"AssociationParityGroupPhysicalDrive",
     &make<Operations::AssociationParityGroupPhysicalDrive>,
     OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     NullFilter},
    {"AssociationPhysicalDrivePhysicalDrive",
     &make<Operations::AssociationPhysicalDrivePhysicalDrive>,
     OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     OwnFilter},
    {"AssociationPortDevice",
     &make<Operations::AssociationPortDevice>,
     OPERATION_ASSOCIATION_PORT_DEVICE,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     NullFilter},
    {"AssociationRemoteVolumeExternalController",
     &make<Operations::AssociationRemoteVolumeExternalController>,
     OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     NullFilter},
    {"AssociationStorageEnclosurePort",
     &make<Operations::AssociationStorageEnclosurePort>,
     OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     NullFilter},
    {"AssociationStorageVolumeDevice",
     &make<Operations::AssociationStorageVolumeDevice>,
     OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE,
     DeviceOperation::ACTION_ASSOCIATION,
     7,
     {},
     NoCapabilityTree,
     NullFilter},
    {"PhysicalDriveWriteDeferredUpdate",
     &make<Operations::PhysicalDriveWriteDeferredUpdate>,
     OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"PhysicalDrive"},
     CapabilityTree,
     OwnFilter},
    {"ReadBMICCommand",
     &make<Operations::ReadBMICCommand>,
     OPERATION_READ_BMIC_COMMAND,
     DeviceOperation::ACTION_WRITE,
     0,
     {},
     NoCapabilityTree,
     OwnFilter},
    {"ReadDeviceLEDInfo",
     &make<Operations::ReadDeviceLEDInfo>,
     OPERATION_READ_DEVICE_LED_INFO,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"ReadNVRAM",
     &make<Operations::ReadNVRAM>,
     OPERATION_READ_NVRAM,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController"},
     CapabilityTree,
     OwnFilter},
    {"ReadSCSICommand",
     &make<Operations::ReadSCSICommand>,
     OPERATION_READ_SCSI_COMMAND,
     DeviceOperation::ACTION_WRITE,
     0,
     {},
     NoCapabilityTree,
     OwnFilter},
    {"RequeryPhysicalDevice",
     &make<Operations::RequeryPhysicalDevice>,
     OPERATION_REQUERY_PHYSICAL_DEVICE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController", "SEP", "Expander", "PhysicalDrive"},
     CapabilityTree,
     OwnFilter},
    {"WriteAllowedControllerDiscovery",
     &make<Operations::WriteAllowedControllerDiscovery>,
     OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ModRoot"},
     CapabilityTree,
     NullFilter},
    {"WriteBMICCommand",
     &make<Operations::WriteBMICCommand>,
     OPERATION_WRITE_BMIC_COMMAND,
     DeviceOperation::ACTION_WRITE,
     7,
     {},
     NoCapabilityTree,
     OwnFilter},
    {"WriteBackgroundActivity",
     &make<Operations::WriteBackgroundActivity>,
     OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController", "SEP", "NonOstrelArrayPhysicalDrive"},
     CapabilityTree,
     OwnFilter},
    {"WriteBusRescanType",
     &make<Operations::WriteBusRescanType>,
     OPERATION_WRITE_BUS_RESCAN_TYPE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ModRoot"},
     CapabilityTree,
     NullFilter},
    {"WriteCacheSettings",
     &make<Operations::WriteCacheSettings>,
     OPERATION_WRITE_CACHE_SETTINGS,
     DeviceOperation::ACTION_WRITE,
     7,
     {},
     CapabilityTree,
     OwnFilter},
    {"WriteDeviceBlink",
     &make<Operations::WriteDeviceBlink>,
     OPERATION_WRITE_DEVICE_BLINK,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController", "Array", "DriveCage", "LogicalDrive", "PhysicalDrive", "StorageEnclosure"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashArrayControllerFirmware",
     &make<Operations::WriteFlashArrayControllerFirmware>,
     OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashBackplanePIC",
     &make<Operations::WriteFlashBackplanePIC>,
     OPERATION_WRITE_FLASH_BACKPLANE_PIC,
     DeviceOperation::ACTION_WRITE,
     7,
     {"StorageEnclosure"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashDriveOstrelCarrier",
     &make<Operations::WriteFlashDriveOstrelCarrier>,
     OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER,
     DeviceOperation::ACTION_WRITE,
     7,
     {"PhysicalDrive"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashFBWC",
     &make<Operations::WriteFlashFBWC>,
     OPERATION_WRITE_FLASH_FBWC,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashNVRAM",
     &make<Operations::WriteFlashNVRAM>,
     OPERATION_WRITE_FLASH_NVRAM,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashPhysicalDrive",
     &make<Operations::WriteFlashPhysicalDrive>,
     OPERATION_WRITE_FLASH_PHYSICAL_DRIVE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"PhysicalDrive"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashSEPFirmware",
     &make<Operations::WriteFlashSEPFirmware>,
     OPERATION_WRITE_FLASH_SEP_FIRMWARE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController", "SEP", "HostBusAdapter"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashSESFirmware",
     &make<Operations::WriteFlashSESFirmware>,
     OPERATION_WRITE_FLASH_SES_FIRMWARE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"SEP"},
     CapabilityTree,
     OwnFilter},
    {"WriteFlashTapeDrive",
     &make<Operations::WriteFlashTapeDrive>,
     OPERATION_WRITE_FLASH_TAPE_DRIVE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"TapeDrive"},
     CapabilityTree,
     OwnFilter},
    {"WriteResetSEP",
     &make<Operations::WriteResetSEP>,
     OPERATION_WRITE_RESET_SEP,
     DeviceOperation::ACTION_WRITE,
     7,
     {"SEP"},
     CapabilityTree,
     OwnFilter},
    {"WriteSCSICommand",
     &make<Operations::WriteSCSICommand>,
     OPERATION_WRITE_SCSI_COMMAND,
     DeviceOperation::ACTION_WRITE,
     7,
     {},
     NoCapabilityTree,
     OwnFilter},
    {"WriteSetCapabilityMask",
     &make<Operations::WriteSetCapabilityMask>,
     OPERATION_WRITE_SET_CAPABILITY_MASK,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ModRoot"},
     CapabilityTree,
     OwnFilter},
    {"WriteSoftResetArrayController",
     &make<Operations::WriteSoftResetArrayController>,
     OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
    {"WriteStorageReenumerate",
     &make<Operations::WriteStorageReenumerate>,
     OPERATION_WRITE_REENUMERATE,
     DeviceOperation::ACTION_WRITE,
     7,
     {},
     CapabilityTree,
     OwnFilter},
    {"WriteToggleActiveRomImage",
     &make<Operations::WriteToggleActiveRomImage>,
     OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE,
     DeviceOperation::ACTION_WRITE,
     7,
     {"ArrayController"},
     NoCapabilityTree,
     OwnFilter},
};

class OperationCatalogueTest : public ::testing::TestWithParam<CatalogueEntry>
{
};

// Name, action, run flags, visitor interfaces and capability base of each
// class as the framework relies on them.
TEST_P(OperationCatalogueTest, ClassHasItsNameActionRunFlagsAndDeviceClasses)
{
    const CatalogueEntry& entry = GetParam();
    const shared_ptr<DeviceOperation> operation = entry.make();
    EXPECT_EQ(operation->name(), entry.name);
    EXPECT_EQ(operation->action(), entry.action);
    EXPECT_EQ(operation->getRunFlags(), entry.runFlags);

    std::vector<std::string> visits;
    for (const VisitorInterface& visitor : VisitorInterfaces)
    {
        if (visitor.implementedBy(*operation))
        {
            visits.push_back(visitor.deviceClass);
        }
    }
    EXPECT_EQ(std::set<std::string>(visits.begin(), visits.end()),
              std::set<std::string>(entry.visits.begin(), entry.visits.end()));
    EXPECT_EQ(dynamic_cast<Core::CapabilityPublisher*>(operation.get()) != nullptr, entry.capabilityTree);
    EXPECT_EQ(dynamic_cast<Core::DeviceAssociationOperation*>(operation.get()) != nullptr,
              entry.action == DeviceOperation::ACTION_ASSOCIATION);

    // A class not built yet keeps the filter that always allows until its
    // own filter is written with it.
    const bool notYetBuilt = dynamic_cast<Operations::NotYetBuilt*>(operation.get()) != nullptr;
    const bool nullFilter = dynamic_cast<Core::NullFilter*>(operation->pFilter().get()) != nullptr;
    EXPECT_EQ(nullFilter, notYetBuilt || !entry.ownFilter);
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationCatalogueTest, ::testing::ValuesIn(Catalogue),
                         [](const ::testing::TestParamInfo<CatalogueEntry>& info)
                         { return std::string(info.param.className); });

// Every operation name of the vocabulary but the three that name no operation
// belongs to exactly one class, and registration keeps a creator for each.
TEST(OperationCatalogue, EveryOperationNameHasOneClass)
{
    const std::set<std::string> noClass = {OPERATION_DEVICE_INTERFACE,
                                           OPERATION_READ_ARRAY_CONTROLLER_PRESENTATION,
                                           OPERATION_READ_HOST_BUS_ADAPTER_PRESENTATION};
    registerDeviceOperations();
    registerFlashOperations();
    std::multiset<std::string> created;
    for (const shared_ptr<Core::DeviceOperationCreatorBase>& creator : Core::operationCreatorList())
    {
        created.insert(creator->create()->name());
    }
    for (std::string_view name : Core::Vocabulary::operationNames)
    {
        std::size_t classes = 0;
        for (const CatalogueEntry& entry : Catalogue)
        {
            classes += name == entry.name ? 1 : 0;
        }
        const std::size_t wanted = noClass.count(std::string(name)) != 0 ? 0 : 1;
        EXPECT_EQ(classes, wanted) << name;
        EXPECT_EQ(created.count(std::string(name)), wanted) << name;
    }
    EXPECT_EQ(created.size(), Catalogue.size());
}

} // namespace
