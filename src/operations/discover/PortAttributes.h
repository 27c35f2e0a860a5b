#pragma once

#include "commands/ControllerIdentityLayouts.h"
#include "commands/SubsystemBusEnclosureLayouts.h"
#include "common/CopyPtr.h"
#include "core/Device.h"
#include "core/OperationReturn.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Interface::SysMod
{
class BMICDevice;
}

namespace Operations
{

// The two controller replies the port attributes are read from.
struct PortReplies
{
    Common::copy_ptr<SUBSYSTEM_PARAMETERS> subsystem;
    Common::copy_ptr<CONTROLLER_PARAMETERS> parameters;
};

// Identify Controller, then the subsystem information and the controller
// parameters, in that order; the first that fails is reported into the
// result and ends the reading (false).
bool readPortReplies(Interface::SysMod::BMICDevice& transport, Core::OperationReturn& result,
                     PortReplies& replies);

// The attributes of a controller port read from the controller's subsystem
// information and controller parameter replies. Shared by the port discovery
// and the port information reading; each publishes on the port with
// addAttribute, so an empty text sets nothing.

// The rate limit text of a connector's phy rate limit code: 8 to 12 are 1,
// 3, 6, 12 and 24 Gb/s, every other code is "disabled".
std::string portPhyRateLimitValue(std::uint8_t code);

// ATTR_NAME_PORT_PHY_RATE_MAX_LIMIT of entry `index` of the internal or
// external connector table. An index beyond the table, or an entry beyond the
// reply's bytes, sets nothing.
void publishPortPhyRateLimit(Core::Device& port, const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem,
                             bool internal, std::size_t index);

// The connector's SAS address and connection number; on a controller with
// mixed-mode ports also its current and pending mode (the pending one only
// when the controller cannot change modes at run time), supported modes,
// whether it has one mode, whether its mode changes, and whether it is the
// boot connector. The pending mode is the controller parameters' connector
// mode byte of the connection number; a connection number beyond that table
// (or beyond the reply) has none: no pending mode is published and the mode
// counts as unchanged.
void publishPortModeAttributes(const Core::Device& controller, Core::Device& port,
                               const ADDITIONAL_PHYSICAL_PORT_INFO& entry,
                               const Common::copy_ptr<CONTROLLER_PARAMETERS>& parameters,
                               std::uint16_t portNumber);

// The managed cable of external connector `index`: the nine cable attributes
// are removed first, so a re-read keeps no stale value; then, when the
// reply's declared length and its bytes reach the connector's cable entry,
// whether a cable is connected and, if so, its fault bits (only those set),
// length, serial number, revision and part number.
void publishManagedCableAttributes(Core::Device& port,
                                   const Common::copy_ptr<SUBSYSTEM_PARAMETERS>& subsystem,
                                   std::size_t index);

} // namespace Operations
