#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorLogicalDrive.h"

#include <string>

namespace Operations
{

// Creates the parity groups of a logical drive built of several groups from
// the controller's mirror drive pairs and the data drives of its array: for
// RAID 10 each mirror pair, numbered in the order of its lower drive; for
// RAID 50, 60 and 10ADM the groups the low byte of each drive's word names,
// in ascending group number. A logical drive of another level, or whose pairs
// cannot be read, gets no group. Always succeeds.
class DiscoverParityGroup : public Schema::VisitorLogicalDrive, public Core::DeviceOperation
{
public:
    DiscoverParityGroup();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
