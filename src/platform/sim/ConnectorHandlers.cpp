// What a RAID controller reports of its connectors and of its devices' links.
#include "platform/sim/ConnectorHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/ControllerTopicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using Bytes = std::vector<std::uint8_t>;

namespace Subsystem
{
// The Sense Subsystem Information tables, each with 8 entries per group. The internal entries of
// 32 bytes run from 708, and the external ones start 256 bytes later (708 + 8 × 32 = 964). Names
// follow the same pattern: 1584 + 8 × 8 = 1648. Cable entries of 40 bytes exist for external
// connectors only.
constexpr std::size_t AdditionalInternal = 708; // 8 entries of 32 bytes
constexpr std::size_t AdditionalExternal = 964;
constexpr std::size_t AdditionalSize = 32;
constexpr std::size_t SasAddress = 0;
constexpr std::size_t RateLimit = 11;
constexpr std::size_t ConnectorFlags = 12;  // bit 0: boot connector
constexpr std::size_t ManagedCables = 1260; // 8 entries of 40 bytes
constexpr std::size_t CableSize = 40;
constexpr std::size_t CablePartNumber = 4;    // 16
constexpr std::size_t CableRevision = 20;     // 2
constexpr std::size_t CableSerialNumber = 22; // 16
constexpr std::size_t CableLength = 38;
constexpr std::size_t LongNamesInternal = 1584; // 8 entries of 8 characters
constexpr std::size_t LongNamesExternal = 1648;
constexpr std::size_t LongNameSize = 8;
constexpr std::size_t TableEntries = 8;
} // namespace Subsystem

namespace Identify
{
// Identify Physical Drive offsets. The per-phy arrays are indexed by phy number, up to 256 phys.
constexpr std::size_t PhyCount = 194;
constexpr std::size_t ConnectedDeviceType = 196;
constexpr std::size_t NegotiatedLogicalLinkRate = 1224;
constexpr std::size_t MaxLinkRate = 2031;
constexpr std::size_t NegotiatedPhysicalLinkRate = 2287;
constexpr std::size_t MaxPhys = 256;
constexpr std::size_t ConnectorInfo = 1947; // 4 connection numbers
constexpr std::size_t ConnectorInfoEntries = 4;
// 0xFF marks an unused connector entry. The port search stops below it, so a real connection
// number never equals 0xFF.
constexpr std::uint8_t NoConnector = 0xFF;
constexpr std::uint8_t NothingAttached = 0xFF;
} // namespace Identify

// The connection mode bytes of the controller parameters reply start here, indexed by connection
// number.
constexpr std::size_t ConnectorModes = 207; // controller parameters, one byte per connection number

bool isExternal(const AdapterPort& port)
{
    // A port is external when its name ends in E or e: "2E" is external, "1I" is internal. An
    // empty name counts as internal.
    return !port.name.empty() && (port.name.back() == 'E' || port.name.back() == 'e');
}

// Calls `visit` with each port, its place in the adapter's list and its
// place in its group, in the order the subsystem handler fills the tables.
template <class Visit>
void forEachConnector(const Adapter& adapter, Visit visit)
{
    // Each group has its own counter, so ports beyond the 8th of their group are skipped. i still
    // counts every port, so connection numbers stay positions in the adapter's list. Example: with
    // ports 1I, 1E and 2I, port 1E is connection 1 and external entry 0, and 2I is connection 2
    // and internal entry 1.
    std::size_t internal = 0;
    std::size_t external = 0;
    for (std::size_t i = 0; i < adapter.ports.size(); ++i)
    {
        const AdapterPort& port = adapter.ports[i];
        std::size_t& count = isExternal(port) ? external : internal;
        if (count < Subsystem::TableEntries)
        {
            visit(port, i, count++);
        }
    }
}

// Writes over the reply the wrapped handler built. The SAS address is written only when set, so
// otherwise the built one stays. The rate limit and the whole flags byte are always written. Cable
// entries are indexed by external entry: external entry 1 puts its fields at 996, its cable at
// 1300 and its name at 1656.
void completeSubsystemInformation(const BmicCall& call, Bytes& reply)
{
    forEachConnector(call.cdb.adapter,
                     [&reply](const AdapterPort& port, std::size_t, std::size_t entry)
                     {
                         namespace S = Subsystem;
                         const Connector& connector = port.connector;
                         const std::size_t at =
                             (isExternal(port) ? S::AdditionalExternal : S::AdditionalInternal) +
                             entry * S::AdditionalSize;
                         if (connector.sasAddress)
                         {
                             Io::writeBytes(reply, at + S::SasAddress, *connector.sasAddress);
                         }
                         Io::writeText(reply,
                                       (isExternal(port) ? S::LongNamesExternal : S::LongNamesInternal) +
                                           entry * S::LongNameSize,
                                       S::LongNameSize, port.connectorName);
                         Io::writeU8(reply, at + S::RateLimit, connector.rateLimit);
                         Io::writeU8(reply, at + S::ConnectorFlags, connector.boot ? 0x01 : 0x00);
                         if (isExternal(port) && connector.cable)
                         {
                             const ManagedCable& cable = *connector.cable;
                             const std::size_t c = S::ManagedCables + entry * S::CableSize;
                             Io::writeLe32(reply, c, cable.state);
                             Io::writeText(reply, c + S::CablePartNumber, 16, cable.partNumber);
                             Io::writeText(reply, c + S::CableRevision, 2, cable.revision);
                             Io::writeText(reply, c + S::CableSerialNumber, 16, cable.serialNumber);
                             Io::writeLe16(reply, c + S::CableLength, cable.length);
                         }
                     });
}

void completeControllerParameters(const BmicCall& call, Bytes& reply)
{
    const Adapter& adapter = call.cdb.adapter;
    // The subsystem information numbers each connection by the port's place
    // in the adapter's list.
    forEachConnector(
        adapter,
        [&](const AdapterPort& port, std::size_t connection, std::size_t)
        {
            if (connection < Connectors::ConnectorModeEntries)
            {
                // A pending mode takes the place of the mode in force. Connections at or beyond
                // the table's size get nothing written.
                Io::writeU8(reply, ConnectorModes + connection,
                            port.connector.pendingMode.value_or(portConnectionMode(adapter, connection)));
            }
        });
}

void completeFeaturePages(const BmicCall& call, Bytes& reply)
{
    // Connectivity page: the second data byte's bit 1 says the controller
    // limits phy rates per connector.
    const std::size_t at = findFeaturePage(reply, 5, 1);
    // A page offset of 0, or a reply too short to hold the byte, leaves the reply unchanged. The
    // bit is only ever set, never cleared.
    if (call.cdb.adapter.connectorFeatures.rateLimits && at != 0 && at + 1 < reply.size())
    {
        reply[at + 1] = static_cast<std::uint8_t>(reply[at + 1] | 0x02);
    }
}

// The rate a link through the adapter's port runs at: 6 Gb/s, or the port's
// rate limit when that is lower.
std::uint8_t negotiatedRate(const Adapter& adapter, const std::string& portName)
{
    // An unknown port or a limit of 0 gives LinkRate6G. So does any limit at or above LinkRate6G.
    // Only a limit from LinkRate1G5 up to, but not including, LinkRate6G is reported as it stands.
    const AdapterPort* port = adapter.port(portName);
    const std::uint8_t limit = port ? port->connector.rateLimit : 0;
    return limit >= Connectors::LinkRate1G5 && limit < Connectors::LinkRate6G ? limit
                                                                              : Connectors::LinkRate6G;
}

void completeIdentifyPhysicalDrive(const BmicCall& call, Bytes& reply)
{
    namespace F = Identify;
    // When the drive number names no device, or the device has no paths, the reply stays as the
    // wrapped handler built it.
    const Target* device = Bmic::physicalDevice(call.cdb.machine, call.cdb.adapter,
                                                Bmic::driveNumber(call.index, call.extension));
    if (!device || device->paths.empty())
    {
        return;
    }
    // The connection numbers (the ports' places in the adapter's list) of
    // the connectors the device's paths run through; unused entries name none.
    for (std::size_t i = 0; i < F::ConnectorInfoEntries; ++i)
    {
        std::uint8_t connection = F::NoConnector;
        if (i < device->paths.size())
        {
            const auto& ports = call.cdb.adapter.ports;
            // When two ports share a name, the last match wins because the loop does not break.
            for (std::size_t p = 0; p < ports.size() && p < F::NoConnector; ++p)
            {
                if (ports[p].name == device->paths[i].port)
                {
                    connection = static_cast<std::uint8_t>(p);
                }
            }
        }
        Io::writeU8(reply, F::ConnectorInfo + i, connection);
    }
    // The phy count comes from the built reply and is capped at 256, so the per-phy writes stay
    // inside their arrays.
    const std::size_t phys = std::min<std::size_t>(Io::readLe16(reply, F::PhyCount), F::MaxPhys);
    for (std::size_t i = 0; i < phys; ++i)
    {
        // Phys that report nothing attached keep their built rates.
        if (Io::readU8(reply, F::ConnectedDeviceType + i) == F::NothingAttached)
        {
            continue;
        }
        // A drive's phy i is its path i; an expander's links all run through
        // the port its first path names.
        const TargetPath& path = i < device->paths.size() && device->kind != DeviceKind::Expander
                                     ? device->paths[i]
                                     : device->paths.front();
        // A drive phy beyond its path count also uses the first path.
        const std::uint8_t rate = negotiatedRate(call.cdb.adapter, path.port);
        Io::writeU8(reply, F::NegotiatedLogicalLinkRate + i, rate);
        Io::writeU8(reply, F::NegotiatedPhysicalLinkRate + i, rate);
        // The maximum rate is always LinkRate12G, whatever the connector's limit.
        Io::writeU8(reply, F::MaxLinkRate + i, Connectors::LinkRate12G);
    }
}

} // namespace

// Each completion wraps the handler that the table holds for its command when this runs, and
// writes over the reply that handler built. So the handlers for these four commands must already
// be installed.
void installConnectorHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Bmic::SenseSubsystemInformation,
                  completingBmic(table.bmic(Controller, Bmic::SenseSubsystemInformation),
                                 completeSubsystemInformation));
    table.addBmic(Controller, ControllerInfo::SenseControllerParameters,
                  completingBmic(table.bmic(Controller, ControllerInfo::SenseControllerParameters),
                                 completeControllerParameters));
    table.addBmic(Controller, Bmic::SenseFeaturePages,
                  completingBmic(table.bmic(Controller, Bmic::SenseFeaturePages), completeFeaturePages));
    table.addBmic(
        Controller, Bmic::IdentifyPhysicalDrive,
        completingBmic(table.bmic(Controller, Bmic::IdentifyPhysicalDrive), completeIdentifyPhysicalDrive));
}

} // namespace Platform::Sim
