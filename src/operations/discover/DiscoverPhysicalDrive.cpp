/*
 * Discovers the physical drives an array controller reports, publishing them below the controller
 * or below a drive cage. Both visits go to createPhysicalDrives, which identifies the controller
 * and builds a box map of the drive numbers that belong to cages. It gathers data, spare, active
 * spare and original-configuration drive maps from the logical drives, and from arrays that have
 * no logical drives. It then publishes one PhysicalDrive per number that is a data drive, a spare
 * or a present candidate, with a role taken from those maps or from the controller's HBA mode.
 * Paths listed as tape drives are then checked by inquiry and published as non-disk drives when
 * they are block devices with a block size. Each early return keeps the drives found before.
 */
#include "operations/discover/DiscoverPhysicalDrive.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/DriveMapSets.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "commands/PhysicalDriveMap.h"
#include "common/NumberConversion.h"
#include "core/DeviceFinder.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/discover/CommonDiscoveryFilter.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/ProbeBoxes.h"
#include "schema/Array.h"
#include "schema/ArrayController.h"
#include "schema/DriveCage.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/PhysicalDrive.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/SysModDeviceRecord.h"

#include <algorithm>
#include <initializer_list>

namespace Operations
{

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using Interface::SysMod::ChildKind::PhysicalDrive;
using Interface::SysMod::ChildKind::TapeDrive;

// Configured-count value meaning the real count is in wExtendedLogicalUnitCount.
constexpr std::uint8_t ManyLogicalDrives = 255;
// Configuration flag bit saying the logical drive has an original configuration to read.
constexpr std::uint8_t HasOriginalConfiguration = 0x02;
// Drive numbers are 16-bit: a map of more bits names no further drive.
constexpr std::uint64_t DriveNumbers = 0x10000;
// Only these bits of the inquiry's device type byte are compared.
constexpr std::uint8_t DeviceTypeMask = 0x7F;
constexpr std::uint8_t DirectAccessBlockDevice = 0x00;
constexpr std::uint8_t HostManagedZonedBlockDevice = 0x14;

// The drive cages below the controller, those of every enclosure.
Core::DeviceList cagesOf(const Common::shared_ptr<Core::Device>& controller)
{
    // MODE_DOWN searches everywhere below the controller, so the cages of every enclosure are
    // found.
    Core::DeviceList cages;
    Core::DeviceFinder finder(controller);
    finder.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_DRIVE_CAGE);
    finder.find(cages, Core::DeviceFinder::MODE_DOWN);
    return cages;
}

// HBA mode and its pending form, from the controller's attributes: the
// controller mode when it has one, else whether HBA mode is enabled.
bool hbaMode(const Core::Device& controller)
{
    // The controller mode attribute wins; without it, the HBA-mode-enabled flag decides.
    if (controller.hasAttribute(ATTR_NAME_CONTROLLER_MODE))
    {
        return controller.attributeEquals(ATTR_NAME_CONTROLLER_MODE, ATTR_VALUE_CONTROLLER_MODE_HBA);
    }
    return controller.attributeEquals(ATTR_NAME_HBA_MODE_ENABLED, ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
}

bool hbaModePending(const Core::Device& controller)
{
    // Without a pending mode attribute, the pending answer equals the current HBA flag; since HBA
    // mode is checked first, this only matters when the drive is not already HBA.
    if (controller.hasAttribute(ATTR_NAME_PENDING_CONTROLLER_MODE))
    {
        return controller.attributeEquals(ATTR_NAME_PENDING_CONTROLLER_MODE,
                                          ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA);
    }
    return controller.attributeEquals(ATTR_NAME_HBA_MODE_ENABLED, ATTR_VALUE_HBA_MODE_ENABLED_TRUE);
}

// Whether a drive number belongs to the visited device: a drive of a box to
// the box's cage, any other drive to the controller.
bool belongs(bool onCage, const DriveMap& boxMap, std::uint64_t number)
{
    // Example: on a cage, number 5 belongs only if the cage's map has bit 5; on the controller,
    // only if no box map has it.
    return onCage == boxMap.isSet(number);
}

} // namespace

DiscoverPhysicalDrive::DiscoverPhysicalDrive() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverPhysicalDrive::name() const
{
    return OPERATION_DISCOVER_PHYSICAL_DRIVES;
}

Core::DeviceOperation::EnAction DiscoverPhysicalDrive::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverPhysicalDrive::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new CommonDiscoveryFilter());
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    // The controller and the cage each serve as their own transport for the commands.
    createPhysicalDrives(controller, controller, result);
    return result;
}

Core::OperationReturn DiscoverPhysicalDrive::visit(Schema::DriveCage& cage)
{
    Core::OperationReturn result;
    createPhysicalDrives(cage, cage, result);
    return result;
}

void DiscoverPhysicalDrive::createPhysicalDrives(Core::Device& visited,
                                                 Interface::SysMod::BMICDevice& transport,
                                                 Core::OperationReturn& result)
{
    SenseControllerCommand<IdentifyControllerTrait> identify;
    // A failed identify, or one that reports a failure, leaves the drives found before.
    if (!executeAndReport(identify, transport, result) || !result.isSuccess())
    {
        keepDrives(visited);
        return;
    }
    const IDENTIFY_CONTROLLER& controllerInfo = *identify.reply();
    const Common::shared_ptr<Core::Device> controller =
        Core::findParentArrayController(visited.GetSharedPtr());
    // The controller's device path, needed to map drive numbers to paths, comes from its SCSI
    // device form. A controller without that form fails the discovery.
    const auto* scsi = dynamic_cast<const Interface::SysMod::ConcreteSCSIDevice*>(controller.get());
    if (scsi == nullptr)
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILURE));
        keepDrives(visited);
        return;
    }

    const bool onCage = visited.attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_DRIVE_CAGE);
    // On the controller, this map gathers every box's drives; on a cage, it is replaced by the
    // cage's own map.
    DriveMap boxMap = PhysicalDriveMap(transport);
    if (onCage)
    {
        boxMap = dynamic_cast<const Schema::DriveCage&>(visited).GetPhysicalDriveMap();
    }
    else
    {
        bool unread = false;
        // The first callback adds each readable box's drives to the map; the second only records
        // that some box could not be read.
        probeBoxes(
            transport, controllerInfo.bEnclosureCount,
            [&](std::uint8_t, const BusParametersCommand& command)
            { addDrives(boxMap, SenseBusParametersBusMap(transport, command.reply())); },
            [&](std::uint8_t, const BusParametersCommand&)
            {
                unread = true;
                return false;
            });
        // A box whose drive map could not be read keeps its drives in its
        // cage: they must not turn up below the controller as well.
        if (unread)
        {
            // Every cage's stored map is added, so the drives of an unread box stay excluded from
            // the controller even though its current map is unknown.
            for (const Common::shared_ptr<Core::Device>& cage : cagesOf(controller))
            {
                addDrives(boxMap, dynamic_cast<const Schema::DriveCage&>(*cage).GetPhysicalDriveMap());
            }
        }
    }

    PhysicalDriveMap data(transport);
    PhysicalDriveMap original(transport);
    PhysicalDriveMap spare(transport);
    PhysicalDriveMap activeSpare(transport);
    PhysicalDriveMap arrayData(transport);
    PhysicalDriveMap arraySpare(transport);
    // Arrays without logical drives have no logical drive configuration listing their drives, so
    // their data and spare maps come from the array devices.
    Core::DeviceFinder arrays(controller);
    arrays.addCriterion(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_ARRAY);
    Core::DeviceList found;
    arrays.find(found, Core::DeviceFinder::MODE_DOWN);
    for (const Common::shared_ptr<Core::Device>& device : found)
    {
        const auto* array = dynamic_cast<const Schema::Array*>(device.get());
        if (array != nullptr && array->GetLogicalDriveMap().count() == 0)
        {
            addDrives(arrayData, array->GetDataDriveMap());
            addDrives(arraySpare, array->GetSpareDriveMap());
        }
    }

    // Fills the data, spare, active spare and original maps from each configured logical drive; a
    // command failure there keeps the old drives.
    markLogicalDriveMembers(transport, controllerInfo, data, original, spare, activeSpare, result);
    if (!result.isSuccess())
    {
        keepDrives(visited);
        return;
    }

    // Candidates are present drives that are neither non-disk devices nor already data or spare
    // drives; they become HBA, pending or unassigned drives.
    IdentifyControllerDrivePresentMap candidate(transport, identify.reply());
    const IdentifyControllerNonDiskMap nonDisk(transport, identify.reply());
    for (const DriveMap* taken :
         std::initializer_list<const DriveMap*>{&nonDisk, &data, &arrayData, &spare, &arraySpare})
    {
        removeDrives(candidate, *taken);
    }
    // Transient data drives are drives of an original configuration that no current role claims;
    // they still count as data drives.
    DriveMap transient = original;
    for (const DriveMap* taken :
         std::initializer_list<const DriveMap*>{&data, &arrayData, &spare, &arraySpare, &activeSpare})
    {
        removeDrives(transient, *taken);
    }

    const bool hba = hbaMode(*controller);
    const bool hbaPending = hbaModePending(*controller);
    const std::string controllerPath = scsi->devicePath();
    PhysicalDeviceAddressMap addresses(controllerPath);
    // Numbers stop at the map's bit count and at 65536. Example: a 1024-bit map checks numbers 0
    // to 1023.
    const std::uint64_t numbers = std::min<std::uint64_t>(data.bitCount(), DriveNumbers);
    for (std::uint64_t n = 0; n < numbers; ++n)
    {
        const bool isData = data.isSet(n) || arrayData.isSet(n) || transient.isSet(n);
        const bool isSpare = spare.isSet(n) || arraySpare.isSet(n);
        // A number is skipped when it has no role and is not a candidate, or when it belongs to
        // the other side (cage versus controller).
        if ((!isData && !isSpare && !candidate.isSet(n)) || !belongs(onCage, boxMap, n))
        {
            continue;
        }
        const auto number = static_cast<std::uint16_t>(n);
        std::string path = addresses.addressOf(number);
        // When the address is unknown, the controller's address map is refreshed for this number.
        if (path.empty())
        {
            path = addresses.refreshAndFind(controllerPath, number, PhysicalDrive);
        }
        Schema::PhysicalDrive* drive = nullptr;
        if (isData)
        {
            // Data wins over spare: a drive set in both maps is published as a data drive, and as
            // an array data drive when the array map has it.
            drive = new Schema::PhysicalDrive(path, number, arrayData.isSet(n) ? ArrayDataDrive : DataDrive);
            if (transient.isSet(n))
            {
                drive->setAttribute(
                    Core::Attribute(ATTR_NAME_TRANSIENT_DATA_DRIVE, ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE));
            }
        }
        else if (isSpare)
        {
            drive =
                new Schema::PhysicalDrive(path, number, arraySpare.isSet(n) ? ArraySpareDrive : SpareDrive);
            drive->setAttribute(Core::Attribute(ATTR_NAME_IS_ACTIVE_SPARE,
                                                activeSpare.isSet(n) ? ATTR_VALUE_IS_ACTIVE_SPARE_TRUE
                                                                     : ATTR_VALUE_IS_ACTIVE_SPARE_FALSE));
        }
        else
        {
            // HBA mode takes precedence over pending HBA mode, which takes precedence over
            // unassigned.
            drive = new Schema::PhysicalDrive(path, number,
                                              hba          ? HbaModeDrive
                                              : hbaPending ? HbaModePendingDrive
                                                           : UnassignedDrive);
        }
        publish(visited, Common::shared_ptr<Core::Device>(drive));
    }
    // The result becomes that of the non-disk pass, which always returns a default result.
    result = createNonDiskDrives(visited, transport, addresses, boxMap, onCage);
}

void DiscoverPhysicalDrive::markLogicalDriveMembers(Interface::SysMod::BMICDevice& transport,
                                                    const IDENTIFY_CONTROLLER& identify, DriveMap& data,
                                                    DriveMap& original, DriveMap& spare,
                                                    DriveMap& activeSpare, Core::OperationReturn& result)
{
    // Example: a byte of 255 uses the extended count, say 300; any other byte value is itself the
    // count.
    const unsigned count = identify.bConfiguredLogicalDrives == ManyLogicalDrives
                               ? identify.wExtendedLogicalUnitCount.value()
                               : identify.bConfiguredLogicalDrives;
    const unsigned limit = transport.maxLogicalDevices();
    unsigned found = 0;
    // Numbers are scanned up to the transport's limit until count logical drives with assigned
    // drives are found or a command fails; unused numbers are passed over.
    for (unsigned number = 0; result.isSuccess() && number < limit && found < count; ++number)
    {
        const auto logicalDrive = static_cast<std::uint16_t>(number);
        SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> configuration(logicalDrive);
        SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(logicalDrive);
        executeAndReport(configuration, transport, result);
        executeAndReport(status, transport, result);
        // A logical drive with no assigned drives does not count toward found.
        if (!result.isSuccess() || configuration.reply()->wAssignedDrives.value() == 0)
        {
            continue;
        }
        ++found;
        addDrives(data, LogicalDriveConfigDriveAssignmentMap(transport, configuration.reply()));
        addDrives(spare, LogicalDriveConfigSpareAssignmentMap(transport, configuration.reply()));
        addDrives(activeSpare, LogicalDriveStatusActiveSpareMap(transport, status.reply()));
        if ((configuration.reply()->bConfigurationFlags & HasOriginalConfiguration) == 0)
        {
            continue;
        }
        SenseLogicalDriveCommand<SenseOriginalLogicalDriveConfigurationTrait> previous(logicalDrive);
        // A failed original read sets result, which ends the scan at the next loop check.
        if (executeAndReport(previous, transport, result) && result.isSuccess() &&
            previous.reply()->wAssignedDrives.value() != 0)
        {
            addDrives(original, LogicalDriveConfigDriveAssignmentMap(transport, previous.reply()));
        }
    }
}

Core::OperationReturn DiscoverPhysicalDrive::createNonDiskDrives(Core::Device& visited,
                                                                 Interface::SysMod::BMICDevice& transport,
                                                                 PhysicalDeviceAddressMap& addresses,
                                                                 const DriveMap& boxMap, bool onCage)
{
    Core::OperationReturn result;
    // Non-disk drives are taken from the addresses listed as tape drives; each path's device index
    // is its drive number.
    for (auto it = addresses.begin(TapeDrive); it != addresses.end(TapeDrive); ++it)
    {
        const std::string& path = *it;
        const std::uint16_t number = SysModDeviceRecord::deviceIndex(path);
        if (!belongs(onCage, boxMap, number))
        {
            continue;
        }
        SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait, 0> inquiry(number);
        // A failed inquiry skips the path and leaves result untouched.
        if (!inquiry.execute(transport))
        {
            continue;
        }
        const std::uint8_t type = inquiry.reply()->deviceInformationResponse.bDeviceType & DeviceTypeMask;
        // Only direct-access and host-managed zoned block devices go on; other device types are
        // skipped.
        if (type != DirectAccessBlockDevice && type != HostManagedZonedBlockDevice)
        {
            continue;
        }
        const Common::shared_ptr<Core::Device> drive(new Schema::PhysicalDrive(path, number, NonDiskDrive));
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
        // The identify's own result is ignored; a missing reply or a zero block size means the
        // drive is not published.
        Schema::identifyPhysicalDrive(drive, transport, number, reply);
        if (reply && reply->wLogicalBlockSize.value() != 0)
        {
            publish(visited, drive);
        }
    }
    return result;
}

void DiscoverPhysicalDrive::keepDrives(Core::Device& visited)
{
    keepChildren<Schema::PhysicalDrive>(*this, visited);
}

} // namespace Operations
