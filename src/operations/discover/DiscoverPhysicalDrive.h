#pragma once

#include "commands/DriveMap.h"
#include "commands/PhysicalDeviceAddressMap.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorDriveCage.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>
#include <string>

struct IDENTIFY_CONTROLLER;

namespace Operations
{

// Finds the physical drives of an array controller: a drive in one of the
// controller's boxes below that box's drive cage, any other drive directly
// below the controller. Each drive gets the code of its role in the
// controller's configuration: data drive of a logical drive (0, also for a
// drive of an earlier configuration that nothing uses now, marked
// transient) or of an array without logical drives (5); spare of a logical
// drive (1, active or not) or of such an array (6); unassigned (2), or in
// HBA mode (3) or with HBA mode pending (4). A second pass adds the disks the
// controller lists only among its non-disk devices (7).
//
// When Identify Controller or a logical drive's configuration cannot be
// read, the failure is in the result and the drives the visited device has
// stay as they were: nothing says where they belong now.
class DiscoverPhysicalDrive : public Schema::VisitorArrayController,
                              public Schema::VisitorDriveCage,
                              public Core::DeviceOperation
{
public:
    // Drive type codes of the PhysicalDrive constructor.
    enum DriveTypeCode : std::int32_t
    {
        DataDrive = 0,
        SpareDrive = 1,
        UnassignedDrive = 2,
        HbaModeDrive = 3,
        HbaModePendingDrive = 4,
        ArrayDataDrive = 5,
        ArraySpareDrive = 6,
        NonDiskDrive = 7,
    };

    DiscoverPhysicalDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;

    // Ors the data, spare, active-spare and original-configuration drive
    // maps of every configured logical drive into the maps; a command that
    // fails ends the walk with its failure in the result.
    void markLogicalDriveMembers(Interface::SysMod::BMICDevice& transport,
                                 const IDENTIFY_CONTROLLER& identify, DriveMap& data, DriveMap& original,
                                 DriveMap& spare, DriveMap& activeSpare, Core::OperationReturn& result);

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    void createPhysicalDrives(Core::Device& visited, Interface::SysMod::BMICDevice& transport,
                              Core::OperationReturn& result);
    // The disks among the controller's non-disk devices that belong to the
    // visited device.
    Core::OperationReturn createNonDiskDrives(Core::Device& visited, Interface::SysMod::BMICDevice& transport,
                                              PhysicalDeviceAddressMap& addresses, const DriveMap& boxMap,
                                              bool onCage);
    // Publishes a copy of every drive the visited device holds.
    void keepDrives(Core::Device& visited);
};

} // namespace Operations
