#pragma once

#include "commands/SubsystemBusEnclosureLayouts.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorStorageEnclosure.h"

#include <string>

namespace Operations
{

// Finds the drive cages of a storage enclosure of an array controller: one
// cage per box of the enclosure whose bus parameters answer, with the box's
// drive map, port name, inquiry texts and bay count. The physical drive
// discovery then creates the drives of each cage from its map.
//
// A box whose bus parameters cannot be read has its failure reported in the
// result and keeps the cage it had, drives included, until a later pass
// reads the box again.
class DiscoverDriveCage : public Schema::VisitorStorageEnclosure, public Core::DeviceOperation
{
public:
    DiscoverDriveCage();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// The port name of a box: with long connector names on the controller above
// the enclosure, the active path's connector name, trimmed; when that is
// empty, the box's two-character port.
std::string getBoxPortName(Core::Device& enclosure, const SENSE_BUS_PARAMETERS& reply);

} // namespace Operations
