#pragma once

#include "common/SharedPtr.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"
#include "schema/VisitorDriveCage.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Schema
{
class DriveCage;
}

namespace Operations
{

// Finds the tape drives (and the other sequential, write-once and optical
// devices) of an array controller: the tape addresses the operating system
// reports for the controller, each confirmed by the controller's
// pass-through special inquiry. A device that sits behind an enclosure (its
// number marked in the bus map of a box) belongs to the drive cage that
// holds it, every other one to the controller itself. Each tape drive
// carries its port, box, bay, paths, WWID, inquiry identity, serial number
// and ORVEL mode.
//
// A failed Identify Controller fails the run; nothing new is published and
// the tape drives found before are kept as they were. A device whose
// Identify Physical Drive fails is not published with made-up values: the
// first such failure is reported, and a tape drive of that number found
// before is kept as it was.
class DiscoverTapeDrive : public Schema::VisitorArrayController,
                          public Schema::VisitorDriveCage,
                          public Core::DeviceOperation
{
public:
    DiscoverTapeDrive();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    Core::OperationReturn visit(Schema::DriveCage& cage) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // The walk below the controller (no cage) or below one of its drive
    // cages, through the parent's controller-command transport.
    Core::OperationReturn createTapeDrives(Core::Device& parent, const Schema::DriveCage* cage,
                                           Interface::SysMod::BMICDevice& transport);
    // Publishes again, as they were, the tape drives the parent already holds:
    // the one of the number, or all of them.
    void keepTapeDrives(Core::Device& parent, std::optional<std::uint16_t> deviceNumber);
};

} // namespace Operations
