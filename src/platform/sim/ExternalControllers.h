#pragma once

#include "platform/sim/Target.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

class Adapter;
class HandlerTable;
class Machine;

// A volume that an external storage box presents through the local array
// controller: its number and 16-byte volume identifier. Nothing is ever sent
// to it.
struct RemoteVolume
{
    std::uint16_t number = 0;
    std::array<std::uint8_t, 16> identifier{};
};

// The array controller of an external storage box, reached through a local
// array controller (one of its physical devices, controller device type 7).
// The local controller reports it in REPORT PHYSICAL LUNS at the LUN address
// (device index, 0, 0, remote box, 0 ...) and identifies it by its device
// index (Identify Physical Drive: model, revision, port, WWID and its paths,
// with the active path number given here); its volumes are the external
// entries of REPORT LOGICAL LUNS (LUN address: volume number, low byte
// first, the remote box, 0, external flag 1). It answers INQUIRY and the
// device identification page itself: its own WWID as the first 8-byte NAA
// designator, a 20-byte vendor-specific designator ending in its IPv4
// management address, then one 8-byte NAA designator per enclosure address.
//
// Topology (in an array controller's "externalControllers" list):
//
//     {"id": "raid1.ext1", "vendor": "SIMSTOR", "product": "XA-2000", "revision": "3.20", "serial": "...",
//      "wwid": "...", "port": "1E",             // the port name it reports (2 characters, any text)
//      "paths": ["1E", "2E"], "activePath": 1,  // adapter ports; the active path may name one not present
//      "remoteBox": 1, "tbmAddress": "10.0.0.1", "enclosureAddresses": ["50DEF100000000A0"],
//      "unreachable": false,                     // true: listed, but Identify Physical Drive is refused
//      "volumes": [{"number": 0, "identifier": "600EF100000000000000000000000001"}]}
class ExternalController : public Target
{
public:
    explicit ExternalController(std::string id) : Target(std::move(id), DeviceKind::ExternalController) {}

    std::uint8_t remoteBox = 0;
    std::uint8_t activePath = 0;
    bool unreachable = false;
    std::optional<std::array<std::uint8_t, 4>> tbmAddress;
    std::vector<Address8> enclosureAddresses;
    std::vector<RemoteVolume> volumes;
};

namespace ExternalControllers
{
constexpr std::uint8_t DeviceType = 7;
constexpr std::uint8_t ExternalFlag = 1; // byte 4 of a logical LUN address

// Reads what the topology says of an external controller beyond its identity
// (port, paths, active path, remote box, addresses, volumes); nextSasAddress
// gives each path its SAS address. TopologyError for a bad entry.
void read(ExternalController& controller, const Adapter& adapter, const nlohmann::json& object,
          const std::string& where, const std::function<Address8()>& nextSasAddress);
// Sets the LUN address once the device index is known; TopologyError when the
// index does not fit the address's one byte.
void place(ExternalController& controller, const std::string& where);

// The external entries of the controller's REPORT LOGICAL LUNS: one 24-byte
// entry per volume of each of its external controllers.
std::vector<std::vector<std::uint8_t>> logicalEntries(const Machine& machine, const Adapter& adapter);
} // namespace ExternalControllers

// Identify Physical Drive of external controllers (over the standard answer:
// the active path, the refusal of an unreachable one) and their vital
// product data pages; call after installBmicHandlers and installVpdHandlers.
void installExternalControllerHandlers(HandlerTable& table);

} // namespace Platform::Sim
