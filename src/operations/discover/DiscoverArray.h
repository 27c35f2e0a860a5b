#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Finds the arrays configured on an array controller. The controller reports
// logical drives, not arrays: Identify Controller gives the number of
// configured logical drives, and the configuration and status of each
// (walked by number up to that count or the controller's limit) give its
// data, spare, active spare and failed drives. Logical drives that share a
// data drive form one array (a logical drive joins the first array it
// touches); the arrays are numbered in the order of their lowest logical
// drive, followed by the arrays of the tree that hold no logical drive and
// share no data drive with them. Each array carries its six drive maps, its
// spare rebuild mode, its I/O bypass flag and its logical drives with the
// device paths of their disks.
//
// Nothing is written to the controller. A logical drive that waits for rapid
// parity initialisation on a controller that does not report it supported is
// left out of every array and named in the discovery log. A failed command
// ends the walk and is reported in the result; the arrays of the tree are
// then kept as they are, with their logical drives.
class DiscoverArray : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    DiscoverArray();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
