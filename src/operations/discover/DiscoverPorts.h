#pragma once

#include "core/Device.h"
#include "core/DeviceOperation.h"
#include "schema/VisitorArrayController.h"
#include "sysmod/BMICDevice.h"

#include <string>

namespace Operations
{

// Finds the ports of an array controller: one port per internal and per
// external connector the controller's subsystem information reports (at most
// the eight of each table), with name, location, SAS address, connection
// number, the rate limit where the controller supports one, the connector
// modes on a controller with mixed-mode ports, and for external connectors
// the managed cable. Internal ports are numbered 0 to n - 1 in reply order
// and external ones from n on, n being the internal count the controller
// reports; each group is published sorted by name, internal ports first.
//
// When Identify Controller, the subsystem information or the controller
// parameters cannot be read, the failure is reported in the result and the
// controller keeps the ports it had. Nothing is written to the controller.
class DiscoverPorts : public Schema::VisitorArrayController, public Core::DeviceOperation
{
public:
    DiscoverPorts();

    std::string name() const override;
    EnAction action() const override;
    Core::OperationReturn visit(Schema::ArrayController& controller) override;

protected:
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    Core::OperationReturn createPorts(Schema::ArrayController& controller,
                                      Interface::SysMod::BMICDevice& transport);
    // Publishes a copy of each port the controller has, so that the
    // re-enumeration keeps them.
    void keepPorts(Schema::ArrayController& controller);
};

// True when the port name of a sorts before that of b: bytes compared over
// the shorter length, then the shorter name first.
bool comparePortNames(const Common::shared_ptr<Core::Device>& a, const Common::shared_ptr<Core::Device>& b);

} // namespace Operations
