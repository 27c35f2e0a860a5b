/*
 * Lists each operation class of the library with the name, action, run flags, visited device
 * classes and two inherited traits expected of it. It also gives one checker per device class that
 * tells whether an operation implements that class's visitor interface. make<Operation> builds a
 * fresh instance behind the DeviceOperation base and implements<Visitor> answers by dynamic_cast,
 * so a test can construct each entry through entry.make and hold every VisitorInterfaces row
 * against entry.visits. Both tables are inline variables, one object shared by all translation
 * units that include the header.
 */
#pragma once

// The library's operation classes with the facts the framework relies on, and
// the visitor interfaces of every device class.

#include "core/VisitorModRoot.h"
#include "core/vocabulary/OperationNames.h"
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

#include <ostream>
#include <string>
#include <vector>

namespace OperationsTest
{

using Common::shared_ptr;
using Core::DeviceOperation;
using enum Core::DeviceOperation::EnAction;

// Default-constructs the operation on the heap and hands it to Common::shared_ptr typed as the
// DeviceOperation base; each call gives a new, separate instance, so state one check leaves in an
// operation does not reach the next. Operation must be default-constructible and derive from
// DeviceOperation, or the entry that names it fails to compile.
template <class Operation>
shared_ptr<DeviceOperation> make()
{
    return shared_ptr<DeviceOperation>(new Operation());
}

// Taking a pointer form of dynamic_cast yields nullptr rather than throwing when the object's
// dynamic type does not derive from Visitor, so the answer is a plain yes or no. The cast works
// across to a visitor interface even when Visitor and DeviceOperation are unrelated bases of the
// same class.
template <class Visitor>
bool implements(DeviceOperation& operation)
{
    return dynamic_cast<Visitor*>(&operation) != nullptr;
}

// Every visitor interface of a device class.
struct VisitorInterface
{
    // The string CatalogueEntry::visits uses for this class; rows and entries pair up only by
    // exact string equality, so a misspelt name on either side matches nothing.
    const char* deviceClass;
    // Points at the implements instantiation for this class's visitor interface.
    bool (*implementedBy)(DeviceOperation&);
};

// The ModRoot interface is declared in core and the rest in schema; a new device class needs both
// its header included above and a row here to be checked at all.
inline const VisitorInterface VisitorInterfaces[] = {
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

// Names for the capabilityTree field, so a table row reads as words instead of a bare true or
// false.
inline constexpr bool CapabilityTree = true;
inline constexpr bool NoCapabilityTree = false;
// Names for the ownFilter field; both true values are of type bool like the capabilityTree names,
// so swapping the last two arguments of a row still compiles and must be caught by reading, not by
// the compiler.
inline constexpr bool OwnFilter = true;
inline constexpr bool AlwaysAvailable = false;

struct CatalogueEntry
{
    // Produced by the macro's stringizing of the class token, so it always equals the C++ class
    // name; PrintTo shows it in test listings.
    const char* className;
    // Builds a new instance of this class; set by the macro to make<Operations::Class>.
    shared_ptr<DeviceOperation> (*make)();
    // The operation-name constant from OperationNames.h expected for this class.
    const char* name;
    // Go by the table, not by the class name: ReadOFAStatus is listed with ACTION_DISCOVER, and
    // ReadBMICCommand, ReadDeviceLEDInfo, ReadNVRAM and ReadSCSICommand with ACTION_WRITE.
    DeviceOperation::EnAction action;
    // The run flags recorded for the class; the table holds only 0, 7 and 15.
    int runFlags;
    // The device classes it visits through their visitor interfaces; none
    // for an operation with its own visit, which serves any device itself.
    std::vector<std::string> visits;
    // Derives from Core::CapabilityPublisher.
    bool capabilityTree;
    // Has an availability filter of its own; the others are always available.
    bool ownFilter;
};

// Entries print as their class names in test listings.
inline void PrintTo(const CatalogueEntry& entry, std::ostream* out)
{
    *out << entry.className;
}

// The library's operation classes.
// clang-format off
#define OPERATION_CLASS(Class, ...) {#Class, &make<Operations::Class>, __VA_ARGS__}
// OPERATION_CLASS(DiscoverArray, OPERATION_DISCOVER_ARRAYS, ACTION_DISCOVER, 7,
// {"ArrayController"}, NoCapabilityTree, OwnFilter) expands to {"DiscoverArray",
// &make<Operations::DiscoverArray>, OPERATION_DISCOVER_ARRAYS, ACTION_DISCOVER, 7,
// {"ArrayController"}, false, true}. Braces do not shield commas from the preprocessor, so a
// visits list like {"ArrayController", "StorageEnclosure"} splits into several macro arguments;
// they only rejoin because they fall inside __VA_ARGS__, which is why everything after the class
// goes there. ACTION_* names work unqualified through the using enum above, and the macro is
// undefined after the table so it does not reach includers.
inline const std::vector<CatalogueEntry> Catalogue = {
    OPERATION_CLASS(DiscoverArray, OPERATION_DISCOVER_ARRAYS,
                    ACTION_DISCOVER, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverArrayController, OPERATION_DISCOVER_ARRAY_CONTROLLERS,
                    ACTION_DISCOVER, 7, {"ModRoot"}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(DiscoverDiskExtent, OPERATION_DISCOVER_DISK_EXTENTS,
                    ACTION_DISCOVER, 7, {"StorageVolume"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverDriveCage, OPERATION_DISCOVER_DRIVE_CAGES,
                    ACTION_DISCOVER, 7, {"StorageEnclosure"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverExpander, OPERATION_DISCOVER_EXPANDERS,
                    ACTION_DISCOVER, 7, {"ArrayController", "StorageEnclosure"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverExternalArrayController, OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS,
                    ACTION_DISCOVER, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverHostBusAdapter, OPERATION_DISCOVER_HOST_BUS_ADAPTERS,
                    ACTION_DISCOVER, 7, {"ModRoot"}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(DiscoverLogicalDrive, OPERATION_DISCOVER_LOGICAL_DRIVES,
                    ACTION_DISCOVER, 7, {"Array"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverMirrorGroup, OPERATION_DISCOVER_MIRROR_GROUPS,
                    ACTION_DISCOVER, 7, {"LogicalDrive"}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(DiscoverNonOstrelArrayPhysicalDrive, OPERATION_DISCOVER_NON_OSTRELARRAY_PHYSICAL_DRIVES,
                    ACTION_DISCOVER, 7, {"HostBusAdapter", "StorageEnclosure"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverParityGroup, OPERATION_DISCOVER_PARITY_GROUPS,
                    ACTION_DISCOVER, 7, {"LogicalDrive"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverPhy, OPERATION_DISCOVER_PHYS,
                    ACTION_DISCOVER, 7, {"Expander", "PhysicalDrive", "SEP", "TapeDrive"},
                    NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverPhysicalDrive, OPERATION_DISCOVER_PHYSICAL_DRIVES,
                    ACTION_DISCOVER, 7, {"ArrayController", "DriveCage"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverPorts, OPERATION_DISCOVER_PORTS,
                    ACTION_DISCOVER, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverRemoteVolumes, OPERATION_DISCOVER_REMOTE_VOLUMES,
                    ACTION_DISCOVER, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverSEP, OPERATION_DISCOVER_SEPS,
                    ACTION_DISCOVER, 7, {"ArrayController", "StorageEnclosure"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverSensors, OPERATION_DISCOVER_SENSORS,
                    ACTION_DISCOVER, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverStorageEnclosure, OPERATION_DISCOVER_STORAGE_ENCLOSURES,
                    ACTION_DISCOVER, 7, {"ArrayController", "HostBusAdapter"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverStorageVolume, OPERATION_DISCOVER_STORAGE_VOLUMES,
                    ACTION_DISCOVER, 7, {"ArrayController", "HostBusAdapter"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverTapeDrive, OPERATION_DISCOVER_TAPE_DRIVES,
                    ACTION_DISCOVER, 7, {"ArrayController", "DriveCage"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(DiscoverTasks, OPERATION_DISCOVER_TASKS,
                    ACTION_DISCOVER, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadOFAStatus, OPERATION_READ_CONTROLLER_OFA_STATUS,
                    ACTION_DISCOVER, 15, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadArrayControllerBootableStatus, OPERATION_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS,
                    ACTION_READ, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadArrayControllerInfo, OPERATION_READ_ARRAY_CONTROLLER_INFO,
                    ACTION_READ, 15, {"ArrayController"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadArrayInfo, OPERATION_READ_ARRAY_INFO,
                    ACTION_READ, 15, {"Array"}, CapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(ReadExpandRebuildInfo, OPERATION_READ_EXPAND_REBUILD_INFO,
                    ACTION_READ, 0, {"LogicalDrive"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadExtendedInfo, OPERATION_READ_EXTENDED_INFO,
                    ACTION_READ, 7, {"PhysicalDrive", "NonOstrelArrayPhysicalDrive"},
                    NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadLogicalDriveInfo, OPERATION_READ_LOGICAL_DRIVE_INFO,
                    ACTION_READ, 15, {"LogicalDrive"}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(ReadPhysicalDriveInfo, OPERATION_READ_PHYSICAL_DRIVE_INFO,
                    ACTION_READ, 7, {"PhysicalDrive"}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(ReadPortInfo, OPERATION_READ_PORT_INFO,
                    ACTION_READ, 7, {"Port"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(SendATACommand, OPERATION_SEND_ATA_COMMAND,
                    ACTION_READ, 0, {}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(SendSMPCommand, OPERATION_SEND_SMP_COMMAND,
                    ACTION_READ, 0, {"Expander"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(SenseDeferredUpdate, OPERATION_SENSE_DEFERRED_UPDATE_STATUS,
                    ACTION_READ, 7, {"PhysicalDrive"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(AssociationArrayControllerPhysicalDrive,
                    OPERATION_ASSOCIATION_ARRAY_CONTROLLER_PHYSICAL_DRIVE,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(AssociationArrayPhysicalDrive, OPERATION_ASSOCIATION_ARRAY_PHYSICAL_DRIVE,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(AssociationMirrorGroupPhysicalDrive, OPERATION_ASSOCIATION_MIRROR_GROUP_PHYSICAL_DRIVE,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(AssociationParityGroupPhysicalDrive, OPERATION_ASSOCIATION_PARITY_GROUP_PHYSICAL_DRIVE,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(AssociationPhysicalDrivePhysicalDrive,
                    OPERATION_ASSOCIATION_PHYSICAL_DRIVE_PHYSICAL_DRIVE,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(AssociationPortDevice, OPERATION_ASSOCIATION_PORT_DEVICE,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(AssociationRemoteVolumeExternalController,
                    OPERATION_ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(AssociationStorageEnclosurePort, OPERATION_ASSOCIATION_STORAGE_ENCLOSURE_PORT,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(AssociationStorageVolumeDevice, OPERATION_ASSOCIATION_STORAGE_VOLUME_DEVICE,
                    ACTION_ASSOCIATION, 7, {}, NoCapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(PhysicalDriveWriteDeferredUpdate, OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE,
                    ACTION_WRITE, 7, {"PhysicalDrive"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadBMICCommand, OPERATION_READ_BMIC_COMMAND,
                    ACTION_WRITE, 0, {}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadDeviceLEDInfo, OPERATION_READ_DEVICE_LED_INFO,
                    ACTION_WRITE, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadNVRAM, OPERATION_READ_NVRAM,
                    ACTION_WRITE, 7, {"ArrayController"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(ReadSCSICommand, OPERATION_READ_SCSI_COMMAND,
                    ACTION_WRITE, 0, {}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(RequeryPhysicalDevice, OPERATION_REQUERY_PHYSICAL_DEVICE,
                    ACTION_WRITE, 7, {"ArrayController", "SEP", "Expander", "PhysicalDrive"},
                    CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteAllowedControllerDiscovery, OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY,
                    ACTION_WRITE, 7, {"ModRoot"}, CapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(WriteBMICCommand, OPERATION_WRITE_BMIC_COMMAND,
                    ACTION_WRITE, 7, {}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteBackgroundActivity, OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE,
                    ACTION_WRITE, 7, {"ArrayController", "SEP", "NonOstrelArrayPhysicalDrive"},
                    CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteBusRescanType, OPERATION_WRITE_BUS_RESCAN_TYPE,
                    ACTION_WRITE, 7, {"ModRoot"}, CapabilityTree, AlwaysAvailable),
    OPERATION_CLASS(WriteCacheSettings, OPERATION_WRITE_CACHE_SETTINGS,
                    ACTION_WRITE, 7, {}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteDeviceBlink, OPERATION_WRITE_DEVICE_BLINK,
                    ACTION_WRITE, 7,
        {"ArrayController", "Array", "DriveCage", "LogicalDrive", "PhysicalDrive", "StorageEnclosure"},
                    CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashArrayControllerFirmware, OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE,
                    ACTION_WRITE, 7, {"ArrayController"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashBackplanePIC, OPERATION_WRITE_FLASH_BACKPLANE_PIC,
                    ACTION_WRITE, 7, {"StorageEnclosure"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashDriveOstrelCarrier, OPERATION_WRITE_FLASH_DRIVE_OSTREL_CARRIER,
                    ACTION_WRITE, 7, {"PhysicalDrive"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashFBWC, OPERATION_WRITE_FLASH_FBWC,
                    ACTION_WRITE, 7, {"ArrayController"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashNVRAM, OPERATION_WRITE_FLASH_NVRAM,
                    ACTION_WRITE, 7, {"ArrayController"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashPhysicalDrive, OPERATION_WRITE_FLASH_PHYSICAL_DRIVE,
                    ACTION_WRITE, 7, {"PhysicalDrive"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashSEPFirmware, OPERATION_WRITE_FLASH_SEP_FIRMWARE,
                    ACTION_WRITE, 7, {"ArrayController", "SEP", "HostBusAdapter"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashSESFirmware, OPERATION_WRITE_FLASH_SES_FIRMWARE,
                    ACTION_WRITE, 7, {"SEP"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteFlashTapeDrive, OPERATION_WRITE_FLASH_TAPE_DRIVE,
                    ACTION_WRITE, 7, {"TapeDrive"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteResetSEP, OPERATION_WRITE_RESET_SEP,
                    ACTION_WRITE, 7, {"SEP"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteSCSICommand, OPERATION_WRITE_SCSI_COMMAND,
                    ACTION_WRITE, 7, {}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteSetCapabilityMask, OPERATION_WRITE_SET_CAPABILITY_MASK,
                    ACTION_WRITE, 7, {"ModRoot"}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteSoftResetArrayController, OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER,
                    ACTION_WRITE, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteStorageReenumerate, OPERATION_WRITE_REENUMERATE,
                    ACTION_WRITE, 7, {}, CapabilityTree, OwnFilter),
    OPERATION_CLASS(WriteToggleActiveRomImage, OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE,
                    ACTION_WRITE, 7, {"ArrayController"}, NoCapabilityTree, OwnFilter),
};
// clang-format on
#undef OPERATION_CLASS

} // namespace OperationsTest
