#pragma once

#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"

#include <string>

namespace Operations
{

// Publishes one remote volume below an array controller for each external
// logical device the operating system layer lists for it, with the volume's
// unique identifier and number (fields 18 and 19 of its device path) and its
// remote box index (the target byte of its address, a 16-bit number whose
// text the external controller of that box also carries). Always succeeds;
// an empty list publishes nothing. Nothing is sent to the volumes.
class DiscoverRemoteVolumes : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    DiscoverRemoteVolumes();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

} // namespace Operations
