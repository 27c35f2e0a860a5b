// The box and path records of the RAID controller's replies.
#include "platform/sim/BoxRecords.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <string>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

namespace BusField
{
// Byte offsets in the Sense Bus Parameters reply that writeBoxRecord writes into. The reply
// arrives already built by the controller command, so any field not written here keeps that
// command's value.
constexpr std::size_t AlarmStatus = 107;
constexpr std::size_t TemperatureStatus = 108;
constexpr std::size_t ValidAlarmBits = 109;
constexpr std::size_t ConnectionFlags = 128;
constexpr std::size_t PhysicalPort = 214; // 2 characters
constexpr std::size_t SepCount = 324;
constexpr std::size_t SepDeviceTypes = 325;   // 16 bytes
constexpr std::size_t SepDeviceNumbers = 341; // 16 words
constexpr std::size_t RedundantPathPresentMap = 423;
constexpr std::size_t RedundantPathFailureMap = 424;
constexpr std::size_t ActivePathNumber = 425;
constexpr std::size_t MultiPathPort = 426; // 8 entries of 2 characters
constexpr std::size_t MultiPathBox = 442;  // 8 bytes
constexpr std::size_t BackplaneApplicationVersion = 1190;
constexpr std::size_t BackplaneBootloaderVersion = 1191;
constexpr std::size_t BackplaneType = 1192;
constexpr std::size_t BackplaneInBootloader = 1193;
constexpr std::size_t BackplaneProduct = 1194;  // 16 characters
constexpr std::size_t LongConnectorName = 1210; // 8 entries of 8 characters
constexpr std::size_t ActiveConnectorMap = 1274;
constexpr std::size_t ConnectorMap = 1275;
// Both SEP lists have room for 16 entries. The types are bytes 325 to 340, and the device numbers
// are words starting at 341, right after them (325 + 16 = 341).
constexpr std::size_t MaxDevices = 16;
constexpr std::uint8_t SepType = 6;
constexpr std::uint8_t BackplaneControllerType = 5;
// This value is ORed into the little-endian connection flags word at offset 128. It never replaces
// that word.
constexpr std::uint16_t CablingNotRecommended = 0x6000;
} // namespace BusField

namespace DeviceField
{
// Offsets in the Identify Physical Drive reply that writeDevicePaths writes into. NoBox is the box
// index a device outside every enclosure gets.
constexpr std::size_t BoxIndex = 1220;
constexpr std::size_t RedundantPathPresentMap = 1736;
constexpr std::size_t RedundantPathFailureMap = 1737;
constexpr std::size_t ActivePathNumber = 1738;
constexpr std::size_t MultiPathPort = 1739;     // 8 entries of 2 characters
constexpr std::size_t MultiPathBox = 1755;      // 8 bytes
constexpr std::size_t LongConnectorName = 1951; // 8 entries of 8 characters
constexpr std::uint8_t NoBox = 0xFF;
} // namespace DeviceField

// Both records hold 8 path entries, so every path loop stops at 8. Stopping there also keeps
// bit(p) within one byte.
constexpr std::size_t MaxPaths = 8;

// Alarm record bits: A (status), T (temperature), V (which are valid).
constexpr std::uint8_t FanValid = 0x01;
// Valid and status bits share values, such as FanValid and FanFailure both being 0x01. They go to
// different bytes, so they never collide.
constexpr std::uint8_t TemperatureValid = 0x02;
constexpr std::uint8_t PowerSupplyValid = 0x08;
constexpr std::uint8_t FanFailure = 0x01;
constexpr std::uint8_t PowerSupplyDegraded = 0x08;
constexpr std::uint8_t FanDegraded = 0x10;
constexpr std::uint8_t TemperatureWarning = 0x01;
constexpr std::uint8_t TemperatureCritical = 0x02;

// Gives an empty name when the adapter has no port by that name, so a path through an unknown port
// still gets its entry written.
std::string connectorName(const Adapter& adapter, const std::string& port)
{
    const AdapterPort* found = adapter.port(port);
    return found ? found->connectorName : std::string();
}

// A one-bit mask for path n, such as bit(3) = 0x08. For n of 8 or more the cast truncates the
// result to 0.
std::uint8_t bit(std::size_t n)
{
    return static_cast<std::uint8_t>(1u << n);
}

// One path's port, box and connector name at the offsets of a reply.
void writePath(std::vector<std::uint8_t>& reply, std::size_t portAt, std::size_t boxAt, std::size_t nameAt,
               std::size_t path, const Adapter& adapter, const std::string& port, std::uint8_t box)
{
    // A port takes 2 characters, a box 1 byte and a name 8 characters, so path p lands at portAt +
    // 2p, boxAt + p and nameAt + 8p. For example, path 3 of the box record goes to 432, 445 and
    // 1234.
    Io::writeText(reply, portAt + 2 * path, 2, port);
    Io::writeU8(reply, boxAt + path, box);
    Io::writeText(reply, nameAt + 8 * path, 8, connectorName(adapter, port));
}

// All three alarm bytes are always written, replacing what the command built. A part reported as
// NotReported leaves its valid bit and its status bits clear. Example: fan Failed, power supply
// NotReported and temperature Degraded give alarms 0x01, temperature 0x01 and valid 0x03.
void writeAlarms(std::vector<std::uint8_t>& reply, const EnclosureHealth& health)
{
    std::uint8_t alarms = 0;
    std::uint8_t temperature = 0;
    std::uint8_t valid = 0;
    if (health.fan != PartHealth::NotReported)
    {
        valid |= FanValid;
        alarms |= health.fan == PartHealth::Degraded ? FanDegraded : 0;
        alarms |= health.fan == PartHealth::Failed ? FanFailure : 0;
    }
    if (health.powerSupply != PartHealth::NotReported)
    {
        valid |= PowerSupplyValid;
        // Any reported power supply state other than Ok, failed included, sets the single degraded
        // bit. No separate failure bit is written.
        alarms |= health.powerSupply != PartHealth::Ok ? PowerSupplyDegraded : 0;
    }
    if (health.temperature != PartHealth::NotReported)
    {
        valid |= TemperatureValid;
        temperature |= health.temperature == PartHealth::Degraded ? TemperatureWarning : 0;
        temperature |= health.temperature == PartHealth::Failed ? TemperatureCritical : 0;
    }
    Io::writeU8(reply, BusField::AlarmStatus, alarms);
    Io::writeU8(reply, BusField::TemperatureStatus, temperature);
    Io::writeU8(reply, BusField::ValidAlarmBits, valid);
}

} // namespace

void writeBoxRecord(std::vector<std::uint8_t>& reply, const Machine& machine, const Adapter& adapter,
                    const Enclosure& enclosure)
{
    namespace F = BusField;
    writeAlarms(reply, enclosure.health);
    // When the flag is false the word is left as built, not cleared. When it is true, the other
    // bits the command set survive the OR.
    if (enclosure.cablingNotRecommended)
    {
        Io::writeLe16(
            reply, F::ConnectionFlags,
            static_cast<std::uint16_t>(Io::readLe16(reply, F::ConnectionFlags) | F::CablingNotRecommended));
    }

    // A SEP that is restarting is not listed.
    std::size_t listed = 0;
    for (const EnclosureModule& module : enclosure.modules)
    {
        // A module whose SEP id names no target is skipped like an absent SEP. listed is both the
        // count and the next free slot.
        const Target* sep = machine.target(module.sep);
        if (sep && machine.isPresent(*sep) && listed < F::MaxDevices)
        {
            Io::writeU8(reply, F::SepDeviceTypes + listed, F::SepType);
            Io::writeLe16(reply, F::SepDeviceNumbers + 2 * listed, sep->deviceIndex);
            ++listed;
        }
    }
    // The backplane takes the slot after the listed SEPs, with device number 0, but only when a
    // slot is free. With two SEPs, its type goes to 327 and its number to 345. Its version, type
    // and product fields are written only when a backplane exists.
    if (enclosure.backplane && listed < F::MaxDevices)
    {
        const BackplaneController& backplane = *enclosure.backplane;
        Io::writeU8(reply, F::SepDeviceTypes + listed, F::BackplaneControllerType);
        Io::writeLe16(reply, F::SepDeviceNumbers + 2 * listed, 0);
        ++listed;
        Io::writeU8(reply, F::BackplaneApplicationVersion, backplane.applicationVersion);
        Io::writeU8(reply, F::BackplaneBootloaderVersion, backplane.bootloaderVersion);
        Io::writeU8(reply, F::BackplaneType, F::BackplaneControllerType);
        Io::writeU8(reply, F::BackplaneInBootloader, backplane.inBootloader ? 1 : 0);
        Io::writeText(reply, F::BackplaneProduct, 16, backplane.product);
    }
    // The count includes the backplane's entry when it was listed.
    Io::writeU8(reply, F::SepCount, static_cast<std::uint8_t>(listed));

    std::uint8_t present = 0;
    std::uint8_t failed = 0;
    // Only the first 8 modules get path entries. A failed module sets its bit in the failure map
    // only, not in the present map. The connector map is the union of the two: modules 0 ok and 1
    // failed give present 0x01, failed 0x02 and connector map 0x03.
    for (std::size_t p = 0; p < std::min(enclosure.modules.size(), MaxPaths); ++p)
    {
        const EnclosureModule& module = enclosure.modules[p];
        (module.failed ? failed : present) |= bit(p);
        writePath(reply, F::MultiPathPort, F::MultiPathBox, F::LongConnectorName, p, adapter, module.port,
                  module.box);
    }
    // An active module index of 8 or more gives an empty active map. ActivePathNumber is still
    // written from the cast index.
    const std::uint8_t active = enclosure.activeModule < MaxPaths ? bit(enclosure.activeModule) : 0;
    // The box is reached through the active path's port.
    if (enclosure.activeModule < enclosure.modules.size())
    {
        // This is written only when the active index names an existing module; otherwise the built
        // value stays.
        Io::writeText(reply, F::PhysicalPort, 2, enclosure.modules[enclosure.activeModule].port);
    }
    Io::writeU8(reply, F::RedundantPathPresentMap, present);
    Io::writeU8(reply, F::RedundantPathFailureMap, failed);
    Io::writeU8(reply, F::ActivePathNumber, static_cast<std::uint8_t>(enclosure.activeModule));
    Io::writeU8(reply, F::ActiveConnectorMap, active);
    Io::writeU8(reply, F::ConnectorMap, static_cast<std::uint8_t>(present | failed));
}

void writeDevicePaths(std::vector<std::uint8_t>& reply, const Machine& machine, const Adapter& adapter,
                      const Target& device)
{
    namespace F = DeviceField;
    // A device with an empty enclosure id, or whose id the machine does not resolve, gets box
    // index NoBox.
    const Enclosure* enclosure = device.enclosure.empty() ? nullptr : machine.enclosure(device.enclosure);
    Io::writeU8(reply, F::BoxIndex, enclosure ? enclosure->boxIndex : F::NoBox);

    std::uint8_t present = 0;
    std::uint8_t failed = 0;
    std::size_t active = 0;
    // Every path up to 8 is marked present, failed ones included, unlike in the box record. For a
    // SEP, or for a device with no enclosure, no path is marked failed and the active number stays
    // 0. Example: a drive with 2 paths in an enclosure whose module 1 failed and whose active
    // module is 0 gives present 0x03, failed 0x02 and active 0.
    for (std::size_t p = 0; p < std::min(device.paths.size(), MaxPaths); ++p)
    {
        const TargetPath& path = device.paths[p];
        present |= bit(p);
        if (enclosure && device.kind != DeviceKind::Sep)
        {
            // A drive's paths follow the enclosure's modules.
            if (p < enclosure->modules.size() && enclosure->modules[p].failed)
            {
                failed |= bit(p);
            }
            // Each pass sets the same value. A device with no paths keeps active 0.
            active = enclosure->activeModule;
        }
        writePath(reply, F::MultiPathPort, F::MultiPathBox, F::LongConnectorName, p, adapter, path.port,
                  path.box);
    }
    Io::writeU8(reply, F::RedundantPathPresentMap, present);
    Io::writeU8(reply, F::RedundantPathFailureMap, failed);
    Io::writeU8(reply, F::ActivePathNumber, static_cast<std::uint8_t>(active));
}

} // namespace Platform::Sim
