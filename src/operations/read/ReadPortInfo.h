#pragma once

#include "core/CapabilityPublisher.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorPort.h"

#include <string>

namespace Schema
{
class ArrayController;
}

namespace Operations
{

// Reads a controller port's connector attributes again, from the same three
// controller replies and through the same publishers as the port discovery:
// SAS address, connection number and modes, the phy rate limit where the
// controller limits rates, and the managed cable of an external port. A
// port below no array controller (or below a failed one) is left alone.
class ReadPortInfo : public Schema::VisitorPort,
                     public Core::DeviceOperation,
                     public Core::CapabilityPublisher
{
public:
    ReadPortInfo();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::Port& port) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    // Identify Controller, subsystem information and controller parameters,
    // then the port's entry. Any of the three failing is the result, and the
    // port's connector attributes are removed: what an earlier pass read is
    // not shown as if read now. So is a port whose id has no entry in the
    // connector tables.
    Core::OperationReturn readPortDetails(Schema::Port& port, Schema::ArrayController& controller);
};

} // namespace Operations
