#pragma once

#include "commands/VPDPage83.h"
#include "core/AttributeSource.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Finds the external array controllers an array controller reports (its
// physical devices of kind 7) and publishes each below it with its
// identity from Identify Physical Drive (vendor, product, revision, port,
// WWID, active port), its management (TBM) and enclosure addresses from its
// device identification page, and its remote box index, the target byte of
// its address. Nothing is written to the controller.
//
// A failed Identify Physical Drive ends the walk with that command's
// result: the controllers published before it stay, later ones are not
// looked at in this run. A failed identification page only leaves out the
// two addresses.
class DiscoverExternalArrayController : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    DiscoverExternalArrayController();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

    // The TBM address (bytes 16 to 19 of a vendor-specific designator of at
    // least 20 bytes, dotted decimal) and the enclosure address (every 8-byte
    // NAA designator after the first, the controller's own; the last wins),
    // from the designators in page order.
    static void addIdentificationAttributes(Core::AttributeSource& device,
                                            const VPDPage83::Designators& designators);

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
