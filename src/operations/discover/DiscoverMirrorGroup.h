#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorLogicalDrive.h"

#include <string>

namespace Operations
{

// Creates the mirror groups of a mirrored logical drive from the controller's
// mirror drive pairs and the data drives of its array: groups 0 and 1 (each
// drive and its partner) for RAID 1 and 10, groups 0 to 2 for the three-way
// mirrors RAID 1ADM and 10ADM, where the drives of each mirror set go to
// groups 2, 1 and 0 in ascending order. A logical drive of another level, or
// whose pairs cannot be read or do not form whole three-drive sets, gets no
// group. Always succeeds.
class DiscoverMirrorGroup : public Schema::VisitorLogicalDrive, public Core::DeviceOperation
{
public:
    DiscoverMirrorGroup();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;
};

} // namespace Operations
