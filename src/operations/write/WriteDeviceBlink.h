#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArray.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorDriveCage.h"
#include "schema/VisitorLogicalDrive.h"
#include "schema/VisitorPhysicalDrive.h"
#include "schema/VisitorStorageEnclosure.h"

#include "commands/DriveMap.h"
#include "core/OperationReturn.h"
#include "sysmod/BMICDevice.h"

#include <string>

namespace Operations
{

// Blinks the locator lights of the physical drives of a device, so that a person can find them: the
// drives of a controller, array, drive cage, logical drive, drive or enclosure are handed to the
// controller as maintenance flags (Sense Maintenance, then Set Maintenance) for ATTR_NAME_BLINK_INTERVAL
// seconds (0 to 86400); with ATTR_NAME_CONCATENATE they are added to (or, with interval 0, taken out of)
// the drives the controller blinks already. Drives behind ports in HBA mode are left out where the
// controller cannot blink them.
class WriteDeviceBlink : public Schema::VisitorArrayController,
                         public Schema::VisitorArray,
                         public Schema::VisitorDriveCage,
                         public Schema::VisitorLogicalDrive,
                         public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorStorageEnclosure,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher
{
public:
    WriteDeviceBlink();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::Array& array) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
    Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
    using Core::DeviceOperation::visit;
    Common::shared_ptr<Core::Capability> capability(Common::shared_ptr<Core::Device> device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

    // Sends the two commands that hand the drive set to the controller.
    Core::OperationReturn blink(Core::OperationReturn& result, Common::shared_ptr<Core::Device> controller,
                                Interface::SysMod::BMICDevice& transport, const DriveMap& drives);
    // The drives of the set, without those behind HBA-mode ports that the
    // controller of the device cannot blink; sized as the controller's set.
    static DriveMap collectPhysicalDrives(Common::shared_ptr<Core::Device> device, const DriveMap& drives);
};

} // namespace Operations
