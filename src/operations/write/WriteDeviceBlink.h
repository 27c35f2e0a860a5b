#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "operations/NotYetBuilt.h"
#include "schema/VisitorArray.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorDriveCage.h"
#include "schema/VisitorLogicalDrive.h"
#include "schema/VisitorPhysicalDrive.h"
#include "schema/VisitorStorageEnclosure.h"

#include <string>

namespace Operations
{

// Blinks the locator lights of the physical drives of a device, so that a
// person can find them.
// Not built yet: every run answers ATTR_VALUE_STATUS_FAILURE.
class WriteDeviceBlink : public Schema::VisitorArrayController,
                         public Schema::VisitorArray,
                         public Schema::VisitorDriveCage,
                         public Schema::VisitorLogicalDrive,
                         public Schema::VisitorPhysicalDrive,
                         public Schema::VisitorStorageEnclosure,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher,
                         public NotYetBuilt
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
};

} // namespace Operations
