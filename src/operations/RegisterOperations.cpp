/*
 * Fills the operation registry from two fixed tables and adds the texts for refused SCSI commands.
 * Each row pairs a device class with an operation class and says whether devices offer the
 * operation at once or only once a client allows it by name. registerDeviceOperations runs the
 * device table and two refusal texts. registerFlashOperations runs the flash status codes, the
 * flash table and a third text. Each is guarded by its own once flag and needs nothing from the
 * other, so either may run first or alone.
 */
#include "operations/RegisterOperations.h"

#include "commands/SCSIStatus.h"
#include "commands/SenseData.h"
#include "commands/StatusRegistration.h"
#include "core/DeviceOperationCreator.h"
#include "core/DeviceOperationRegistry.h"
#include "core/ModRoot.h"
#include "core/OperationRegistration.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/StatusValues.h"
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
#include "schema/Array.h"
#include "schema/ArrayController.h"
#include "schema/DriveCage.h"
#include "schema/Expander.h"
#include "schema/HostBusAdapter.h"
#include "schema/LogicalDrive.h"
#include "schema/MirrorGroup.h"
#include "schema/NonOstrelArrayPhysicalDrive.h"
#include "schema/ParityGroup.h"
#include "schema/PhysicalDrive.h"
#include "schema/Port.h"
#include "schema/RemoteVolume.h"
#include "schema/SEP.h"
#include "schema/StorageEnclosure.h"
#include "schema/StorageVolume.h"
#include "schema/TapeDrive.h"

#include <mutex>

namespace Operations
{
namespace
{

using Common::shared_ptr;
using Core::DeviceOperationCreatorBase;

// One registration: the operation class for the device type, whose prototype
// list is the static list of the type's device class.
struct Registration
{
    // The device type string under which this row's prototypes and creator are filed, chosen by
    // typeOf from the device class.
    const char* type;
    // Answers the device class's static prototype list; registerAll passes that list's address to
    // the registry.
    Core::OperationList& (*prototypes)();
    // Called by registerAll for each row it registers, to make the creator handed to the registry.
    shared_ptr<DeviceOperationCreatorBase> (*creator)();
    // Offered by every device of the type at once; otherwise only once a
    // client allows the operation by name.
    bool enabled;
};

// Names for the last argument of row, so each table line reads Enabled or ByName instead of a bare
// bool.
constexpr bool Enabled = true;
constexpr bool ByName = false;

// Each call allocates a new creator for the operation class inside a shared pointer. Rows naming
// the same operation, such as WriteDeviceBlink under six device classes, therefore get separate
// creators.
template <class Operation>
shared_ptr<DeviceOperationCreatorBase> creatorOf()
{
    return shared_ptr<DeviceOperationCreatorBase>(new Core::DeviceOperationCreator<Operation>());
}

// The device type of each registered device class: the value of its
// ATTR_NAME_TYPE.
constexpr const char* typeOf(const Schema::ModRoot*)
{
    return ATTR_VALUE_TYPE_MOD_ROOT;
}
constexpr const char* typeOf(const Schema::Array*)
{
    return ATTR_VALUE_TYPE_ARRAY;
}
constexpr const char* typeOf(const Schema::ArrayController*)
{
    return ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
}
constexpr const char* typeOf(const Schema::DriveCage*)
{
    return ATTR_VALUE_TYPE_DRIVE_CAGE;
}
constexpr const char* typeOf(const Schema::Expander*)
{
    return ATTR_VALUE_TYPE_EXPANDER;
}
constexpr const char* typeOf(const Schema::LogicalDrive*)
{
    return ATTR_VALUE_TYPE_LOGICAL_DRIVE;
}
constexpr const char* typeOf(const Schema::MirrorGroup*)
{
    return ATTR_VALUE_TYPE_MIRROR_GROUP;
}
constexpr const char* typeOf(const Schema::ParityGroup*)
{
    return ATTR_VALUE_TYPE_PARITY_GROUP;
}
constexpr const char* typeOf(const Schema::PhysicalDrive*)
{
    return ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
}
constexpr const char* typeOf(const Schema::TapeDrive*)
{
    return ATTR_VALUE_TYPE_TAPE_DRIVE;
}
constexpr const char* typeOf(const Schema::NonOstrelArrayPhysicalDrive*)
{
    return ATTR_VALUE_TYPE_NON_OSTRELARRAY_PHYSICAL_DRIVE;
}
constexpr const char* typeOf(const Schema::Port*)
{
    return ATTR_VALUE_TYPE_PORT;
}
constexpr const char* typeOf(const Schema::SEP*)
{
    return ATTR_VALUE_TYPE_SEP;
}
constexpr const char* typeOf(const Schema::StorageEnclosure*)
{
    return ATTR_VALUE_TYPE_STORAGE_ENCLOSURE;
}
constexpr const char* typeOf(const Schema::HostBusAdapter*)
{
    return ATTR_VALUE_TYPE_HBA;
}
constexpr const char* typeOf(const Schema::StorageVolume*)
{
    return ATTR_VALUE_TYPE_STORAGE_VOLUME;
}
constexpr const char* typeOf(const Schema::RemoteVolume*)
{
    return ATTR_VALUE_TYPE_REMOTE_VOLUME;
}

// Builds one row. For example, row<Schema::Array, ReadArrayInfo>(Enabled) yields
// ATTR_VALUE_TYPE_ARRAY, &Schema::Array::prototypes, &creatorOf<ReadArrayInfo> and true.
template <class Device, class Operation>
constexpr Registration row(bool enabled)
{
    // The null pointer only selects the typeOf overload by its static type and is never
    // dereferenced; a device class with no overload fails to compile here.
    return Registration{typeOf(static_cast<const Device*>(nullptr)), &Device::prototypes,
                        &creatorOf<Operation>, enabled};
}

// The discover, read, association, root-setting and raw-command operations.
// The types are first met in the order the device type table keeps them. The
// expander's SMP command comes after the SEP rows: the whitelist and the
// creator list keep this order, the expander's own order is unchanged.
const Registration DeviceRegistrations[] = {
    row<Schema::ModRoot, DiscoverArrayController>(Enabled),
    row<Schema::ModRoot, DiscoverHostBusAdapter>(Enabled),
    row<Schema::ModRoot, WriteAllowedControllerDiscovery>(ByName),
    row<Schema::ModRoot, WriteBusRescanType>(ByName),
    row<Schema::ModRoot, WriteSetCapabilityMask>(ByName),
    row<Schema::ModRoot, WriteCacheSettings>(ByName),
    row<Schema::Array, ReadArrayInfo>(Enabled),
    row<Schema::Array, DiscoverLogicalDrive>(Enabled),
    row<Schema::Array, AssociationArrayPhysicalDrive>(Enabled),
    row<Schema::Array, WriteDeviceBlink>(ByName),
    row<Schema::ArrayController, ReadArrayControllerInfo>(Enabled),
    row<Schema::ArrayController, ReadArrayControllerBootableStatus>(Enabled),
    row<Schema::ArrayController, DiscoverPorts>(Enabled),
    row<Schema::ArrayController, DiscoverSensors>(Enabled),
    row<Schema::ArrayController, DiscoverTasks>(ByName),
    row<Schema::ArrayController, DiscoverArray>(Enabled),
    row<Schema::ArrayController, DiscoverStorageEnclosure>(Enabled),
    row<Schema::ArrayController, DiscoverExpander>(ByName),
    row<Schema::ArrayController, DiscoverSEP>(ByName),
    row<Schema::ArrayController, DiscoverPhysicalDrive>(Enabled),
    row<Schema::ArrayController, DiscoverTapeDrive>(Enabled),
    row<Schema::ArrayController, DiscoverExternalArrayController>(Enabled),
    row<Schema::ArrayController, DiscoverRemoteVolumes>(Enabled),
    row<Schema::ArrayController, DiscoverStorageVolume>(Enabled),
    row<Schema::ArrayController, AssociationArrayControllerPhysicalDrive>(Enabled),
    row<Schema::ArrayController, ReadDeviceLEDInfo>(ByName),
    row<Schema::ArrayController, ReadBMICCommand>(ByName),
    row<Schema::ArrayController, WriteCacheSettings>(ByName),
    row<Schema::ArrayController, ReadSCSICommand>(ByName),
    row<Schema::ArrayController, WriteSCSICommand>(ByName),
    row<Schema::ArrayController, WriteDeviceBlink>(ByName),
    row<Schema::ArrayController, WriteBMICCommand>(ByName),
    row<Schema::ArrayController, WriteStorageReenumerate>(ByName),
    row<Schema::ArrayController, RequeryPhysicalDevice>(ByName),
    row<Schema::ArrayController, ReadOFAStatus>(ByName),
    row<Schema::DriveCage, DiscoverPhysicalDrive>(Enabled),
    row<Schema::DriveCage, DiscoverTapeDrive>(Enabled),
    row<Schema::DriveCage, WriteDeviceBlink>(ByName),
    row<Schema::Expander, DiscoverPhy>(ByName),
    row<Schema::Expander, ReadSCSICommand>(ByName),
    row<Schema::Expander, WriteSCSICommand>(ByName),
    row<Schema::Expander, RequeryPhysicalDevice>(ByName),
    row<Schema::LogicalDrive, ReadLogicalDriveInfo>(Enabled),
    row<Schema::LogicalDrive, ReadExpandRebuildInfo>(Enabled),
    row<Schema::LogicalDrive, DiscoverMirrorGroup>(Enabled),
    row<Schema::LogicalDrive, DiscoverParityGroup>(Enabled),
    row<Schema::LogicalDrive, ReadSCSICommand>(ByName),
    row<Schema::LogicalDrive, WriteSCSICommand>(ByName),
    row<Schema::LogicalDrive, WriteDeviceBlink>(ByName),
    row<Schema::MirrorGroup, AssociationMirrorGroupPhysicalDrive>(Enabled),
    row<Schema::ParityGroup, AssociationParityGroupPhysicalDrive>(Enabled),
    row<Schema::PhysicalDrive, ReadPhysicalDriveInfo>(Enabled),
    row<Schema::PhysicalDrive, AssociationPhysicalDrivePhysicalDrive>(Enabled),
    row<Schema::PhysicalDrive, DiscoverPhy>(ByName),
    row<Schema::PhysicalDrive, ReadExtendedInfo>(ByName),
    row<Schema::PhysicalDrive, WriteDeviceBlink>(ByName),
    row<Schema::PhysicalDrive, ReadSCSICommand>(ByName),
    row<Schema::PhysicalDrive, WriteSCSICommand>(ByName),
    row<Schema::PhysicalDrive, SendATACommand>(ByName),
    row<Schema::PhysicalDrive, RequeryPhysicalDevice>(ByName),
    row<Schema::TapeDrive, ReadSCSICommand>(ByName),
    row<Schema::TapeDrive, WriteSCSICommand>(ByName),
    row<Schema::TapeDrive, RequeryPhysicalDevice>(ByName),
    row<Schema::TapeDrive, DiscoverPhy>(ByName),
    row<Schema::NonOstrelArrayPhysicalDrive, ReadExtendedInfo>(Enabled),
    row<Schema::NonOstrelArrayPhysicalDrive, SendATACommand>(ByName),
    row<Schema::NonOstrelArrayPhysicalDrive, ReadSCSICommand>(ByName),
    row<Schema::NonOstrelArrayPhysicalDrive, WriteSCSICommand>(ByName),
    row<Schema::Port, AssociationPortDevice>(Enabled),
    row<Schema::Port, ReadPortInfo>(Enabled),
    row<Schema::SEP, DiscoverPhy>(ByName),
    row<Schema::SEP, ReadSCSICommand>(ByName),
    row<Schema::SEP, WriteSCSICommand>(ByName),
    row<Schema::SEP, RequeryPhysicalDevice>(ByName),
    row<Schema::Expander, SendSMPCommand>(ByName),
    row<Schema::StorageEnclosure, DiscoverDriveCage>(Enabled),
    row<Schema::StorageEnclosure, DiscoverNonOstrelArrayPhysicalDrive>(Enabled),
    row<Schema::StorageEnclosure, DiscoverExpander>(ByName),
    row<Schema::StorageEnclosure, DiscoverSEP>(ByName),
    row<Schema::StorageEnclosure, WriteDeviceBlink>(ByName),
    row<Schema::StorageEnclosure, AssociationStorageEnclosurePort>(Enabled),
    row<Schema::HostBusAdapter, DiscoverStorageEnclosure>(Enabled),
    row<Schema::HostBusAdapter, DiscoverNonOstrelArrayPhysicalDrive>(Enabled),
    row<Schema::HostBusAdapter, DiscoverStorageVolume>(Enabled),
    row<Schema::StorageVolume, AssociationStorageVolumeDevice>(Enabled),
    row<Schema::StorageVolume, DiscoverDiskExtent>(Enabled),
    row<Schema::RemoteVolume, AssociationRemoteVolumeExternalController>(Enabled),
};

// The firmware, reset and background-activity operations, none enabled.
const Registration FlashRegistrations[] = {
    row<Schema::ArrayController, WriteFlashArrayControllerFirmware>(ByName),
    row<Schema::ArrayController, WriteFlashNVRAM>(ByName),
    row<Schema::ArrayController, ReadNVRAM>(ByName),
    row<Schema::ArrayController, WriteFlashFBWC>(ByName),
    row<Schema::ArrayController, WriteFlashSEPFirmware>(ByName),
    row<Schema::ArrayController, WriteToggleActiveRomImage>(ByName),
    row<Schema::ArrayController, WriteSoftResetArrayController>(ByName),
    row<Schema::ArrayController, WriteBackgroundActivity>(ByName),
    row<Schema::PhysicalDrive, WriteFlashDriveOstrelCarrier>(ByName),
    row<Schema::PhysicalDrive, WriteFlashPhysicalDrive>(ByName),
    row<Schema::PhysicalDrive, SenseDeferredUpdate>(ByName),
    row<Schema::PhysicalDrive, PhysicalDriveWriteDeferredUpdate>(ByName),
    row<Schema::TapeDrive, WriteFlashTapeDrive>(ByName),
    row<Schema::NonOstrelArrayPhysicalDrive, WriteBackgroundActivity>(ByName),
    row<Schema::SEP, WriteFlashSEPFirmware>(ByName),
    row<Schema::SEP, WriteFlashSESFirmware>(ByName),
    row<Schema::SEP, WriteResetSEP>(ByName),
    row<Schema::SEP, WriteBackgroundActivity>(ByName),
    row<Schema::StorageEnclosure, WriteFlashBackplanePIC>(ByName),
    row<Schema::HostBusAdapter, WriteFlashSEPFirmware>(ByName),
};

// Takes the table by reference so that Count is deduced for either table; rows reach the registry
// in table order.
template <std::size_t Count>
void registerAll(const Registration (&registrations)[Count])
{
    // A throw from a registry call stops the loop midway, with the earlier rows of the table
    // already filed.
    for (const Registration& registration : registrations)
    {
        // The type is filed before the operation of the same row, and again for every row of that
        // type. ArrayController, for instance, with twenty-five rows in the device table, is filed
        // twenty-five times with the same prototype list.
        Core::registerDeviceType(registration.type, &registration.prototypes());
        // The creator is made only here, so a creator object exists only for a row that is
        // reached. The enabled flag goes with the operation, not with the device type.
        Core::registerOperation(registration.type, registration.creator(), registration.enabled);
    }
}

// The SCSI status byte CHECK CONDITION.
constexpr std::uint8_t CheckCondition = 0x02;
// SCSI additional sense codes: a bad field in the command block, a bad field in the parameter
// data, and a command out of sequence.
constexpr std::uint8_t InvalidFieldInCdb = 0x24;
constexpr std::uint8_t InvalidFieldInParameterList = 0x26;
// Used only by registerFlash, for the flash sequence-error text.
constexpr std::uint8_t CommandSequenceError = 0x2C;

// The text of a command refused with CHECK CONDITION, ILLEGAL REQUEST and the
// ASC, whatever its command status and ASCQ. An entry with that key is
// replaced and moves to the end of the status table.
void addRefusalText(std::uint8_t asc, const char* text)
{
    // Keyed by CHECK CONDITION, sense key ILLEGAL REQUEST and the given ASC, with the
    // command-status and ASCQ positions set to wildcards. For example, ASC 0x24 with any ASCQ on
    // any command then reads as the invalid-field-in-CDB text.
    SCSIStatus::addStatusText(SCSIStatus::AnyCommandStatus, CheckCondition, SenseData::IllegalRequest, asc,
                              SCSIStatus::AnyValue, text);
}

// Body of the device registration; it runs through call_once, so concurrent first callers wait for
// one run to finish.
void registerDevice()
{
    // The device table goes first, so the two refusal texts are added after every device row.
    registerAll(DeviceRegistrations);
    // As the latest entries with their keys, these two texts move to the end of the status table,
    // behind any entry added earlier under the same key.
    addRefusalText(InvalidFieldInCdb, ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB);
    addRefusalText(InvalidFieldInParameterList, ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST);
}

void registerFlash()
{
    // Its answer is not used: the flash rows below are registered whether or not the flash status
    // codes were already present.
    registerFlashStatusCodes();
    // Every flash row is ByName, so no flash operation is offered until a client allows it by
    // name.
    registerAll(FlashRegistrations);
    // Once more, so that it stands behind every entry added since.
    addRefusalText(CommandSequenceError, ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR);
}

} // namespace
} // namespace Operations

// Later callers return without registering again. If registerDevice throws, std::call_once leaves
// the flag unset and the next call runs every step anew.
void registerDeviceOperations()
{
    // As a function-local static, this flag belongs to the device registration alone and is ready
    // before its first use.
    static std::once_flag once;
    std::call_once(once, Operations::registerDevice);
}

// It files the flash rows and the prototype lists of their device types by itself, so it may run
// before the device registration or without it.
void registerFlashOperations()
{
    // A flag of its own rather than registerFlashStatusCodes' answer: the
    // flash status text may have been added before (a download reports
    // refusals without the registration), and that must not keep the flash
    // operations out of the registry.
    static std::once_flag once;
    // As with the device registration, an exception leaves the flag unset, and a later call
    // repeats every step, the flash status codes included.
    std::call_once(once, Operations::registerFlash);
}
