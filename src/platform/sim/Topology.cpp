/*
 * Builds a simulated Machine from a JSON topology document, refusing the document through fail
 * with a place label such as "adapter 2" whenever a value is missing, malformed or out of range.
 * Topology::fromJson parses the text and hands it to a Builder, whose machine() reads the time
 * scale and document-wide costs, records every adapter's given slot, builds each adapter in list
 * order and adds the faults last. Each adapter adds its enclosures (two targets per module, an
 * expander and a SEP, then the bay drives), its directly cabled devices, its logical drives and
 * its external controllers, in that order, so device indexes follow that order. The Builder's SAS
 * address, world wide id and serial counters run across the whole document. The device index and
 * the per-port enclosure chains restart at each adapter. fromFile reads a file and names it in
 * every refusal.
 */
#include "platform/sim/Topology.h"

#include "catalogue/ControllerCatalogue.h"
#include "platform/DriverServiceNames.h"
#include "platform/sim/ArrayLayout.h"
#include "platform/sim/ConnectorTopology.h"
#include "platform/sim/ExternalControllers.h"
#include "platform/sim/Machine.h"
#include "platform/sim/TopologyJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace Platform::Sim
{
namespace
{

using Json = nlohmann::json;
using namespace TopologyJson;

// Identity a topology leaves out, per adapter kind.
struct KindDefaults
{
    // PCI device and subsystem ids used when the adapter's "pci" section leaves them out.
    std::uint16_t device;
    std::uint16_t subsystemId;
    // Default driver service name of the adapter.
    std::string_view service;
    // Default adapter description; with " Driver" appended it is also the default driver
    // description.
    const char* description;
    const char* driverName;
    // Default product string passed to identity for the adapter.
    const char* product;
};

// Default PCI vendor and subsystem vendor of every adapter.
constexpr std::uint16_t SimVendor = 0xEF10;
// Default vendor text of adapters, devices and enclosures.
constexpr const char* SimVendorText = "SIMSTOR";
// Interface class string appended after '#' to each adapter's default device node path.
constexpr const char* StoragePortInterface = "{2accfe60-c130-11d2-b082-00a0c91efb8b}";

// The RAID controller and the host bus adapter take their PCI ids from the controller catalogue;
// the other kinds use the fixed ids below.
KindDefaults kindDefaults(DeviceKind kind)
{
    using namespace Platform::DriverServiceNames;
    switch (kind)
    {
    case DeviceKind::RaidController:
    {
        const Catalogue::PciIds ids = Catalogue::simulatedRaidController();
        return {ids.deviceId,  ids.subsystemId, ArrayController, "Simulated RAID Controller",
                "simraid.sys", "SR-9300"};
    }
    case DeviceKind::PqiController:
        return {0x0A02, 0x4002, SmartPqi, "Simulated PQI RAID Controller", "smartpqi.sys", "SR-9400"};
    case DeviceKind::AdapterApiController:
        return {0x0A03, 0x4003, AdapterApi, "Simulated Adapter RAID Controller", "archba.sys", "SR-7100"};
    case DeviceKind::CsmiHba:
    {
        const Catalogue::PciIds ids = Catalogue::simulatedHostBusAdapter();
        return {ids.deviceId, ids.subsystemId, CsmiHba, "Simulated SAS Host Bus Adapter",
                "simsas.sys", "SH-8E"};
    }
    // NVMe devices and any other kind share these defaults; adapter() only calls this for kinds
    // that pass isAdapterKind.
    case DeviceKind::NvmeDevice:
    default:
        return {0x0C01, 0x6001, StorNvme, "Simulated NVMe Controller", "stornvme.sys", "SN-100"};
    }
}

Version4 version(const Json& object, const char* key, const Version4& fallback, const std::string& where)
{
    if (!object.contains(key))
    {
        return fallback;
    }
    const std::string t = text(object, key, "", where);
    unsigned parts[4] = {0, 0, 0, 0};
    char tail = 0;
    if (std::sscanf(t.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4 ||
        parts[0] > 0xFFFF || parts[1] > 0xFFFF || parts[2] > 0xFFFF || parts[3] > 0xFFFF)
    {
        fail(where, std::string("\"") + key + "\" must read major.minor.build.release");
    }
    return Version4{static_cast<std::uint16_t>(parts[0]), static_cast<std::uint16_t>(parts[1]),
                    static_cast<std::uint16_t>(parts[2]), static_cast<std::uint16_t>(parts[3])};
}

// A list of numbers from 0 to 255; the fallback when the key is absent.
std::vector<std::uint8_t> byteList(const Json& o, const char* key, std::vector<std::uint8_t> fallback,
                                   const std::string& where)
{
    // An empty list is kept as an empty vector and does not fall back. Negative or fractional
    // values fail is_number_unsigned and are refused.
    if (!o.contains(key))
    {
        return fallback;
    }
    std::vector<std::uint8_t> values;
    const Json& list = o.at(key);
    if (!list.is_array())
    {
        fail(where, "\"" + std::string(key) + "\" must be a list of numbers");
    }
    for (const Json& value : list)
    {
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFF)
        {
            fail(where, "\"" + std::string(key) + "\" must be a list of numbers from 0 to 255");
        }
        values.push_back(static_cast<std::uint8_t>(value.get<std::uint64_t>()));
    }
    return values;
}

// The parts of the "controller" section the later controller topics read:
// cache memory, port modes, SSD caching, power, surroundings, parameters,
// surface analysis, monitoring and management interfaces.
void readControllerTopics(const Json& c, ControllerState& state, const std::string& where)
{
    // Each helper caps the value at its type's maximum through number's limit argument, so the
    // cast cannot truncate. The callers below pass the field's current value as fallback, so an
    // absent key keeps what controllerState or the type's initializer already set.
    const auto u8 = [&where](const Json& o, const char* key, std::uint8_t fallback)
    { return static_cast<std::uint8_t>(number(o, key, fallback, 0xFF, where)); };
    const auto u16 = [&where](const Json& o, const char* key, std::uint16_t fallback)
    { return static_cast<std::uint16_t>(number(o, key, fallback, 0xFFFF, where)); };
    const auto u32 = [&where](const Json& o, const char* key, std::uint32_t fallback)
    { return static_cast<std::uint32_t>(number(o, key, fallback, 0xFFFFFFFF, where)); };

    // An absent "cache" section reads as an empty object, so every lookup below falls back.
    // controllerState reads other keys of the same section before this runs.
    const Json k = c.value("cache", Json::object());
    ControllerState::Cache& cache = state.cache;
    cache.totalMemory = u16(k, "totalMemory", cache.totalMemory);
    cache.readMemory = u16(k, "readMemory", cache.readMemory);
    cache.writeMemory = u16(k, "writeMemory", cache.writeMemory);
    cache.nonBatteryBackedMemory = u16(k, "nonBatteryBackedMemory", cache.nonBatteryBackedMemory);
    cache.memoryShift = u8(k, "memoryShift", cache.memoryShift);
    cache.percentRead = u8(k, "percentRead", cache.percentRead);
    cache.percentWrite = u8(k, "percentWrite", cache.percentWrite);
    cache.defaultPercentRead = u8(k, "defaultPercentRead", cache.defaultPercentRead);
    cache.defaultPercentWrite = u8(k, "defaultPercentWrite", cache.defaultPercentWrite);
    cache.parityReadErrors = u16(k, "parityReadErrors", cache.parityReadErrors);
    cache.parityWriteErrors = u16(k, "parityWriteErrors", cache.parityWriteErrors);

    // The fallback is an empty list, not the current value, so an absent key leaves no port modes.
    state.portModes = byteList(c, "portModes", {}, where);
    state.portModeSupport = u8(c, "portModeSupport", state.portModeSupport);

    const Json f = c.value("driveFeatures", Json::object());
    ControllerState::DriveFeatures& drives = state.driveFeatures;
    // Records whether the section exists at all; every flag below defaults to false either way.
    drives.reported = c.contains("driveFeatures");
    drives.wearGauge = flag(f, "wearGauge", false, where);
    drives.authentication = flag(f, "authentication", false, where);
    drives.largeDrives = flag(f, "largeDrives", false, where);
    drives.exposureHint = flag(f, "exposureHint", false, where);
    drives.sanitize = flag(f, "sanitize", false, where);
    drives.sanitizeLocks = flag(f, "sanitizeLocks", false, where);
    drives.rapidParity = flag(f, "rapidParity", false, where);

    const Json d = c.value("ssdCaching", Json::object());
    ControllerState::SsdCaching& ssd = state.ssdCaching;
    // Support defaults to true as soon as the section holds any key, so {"version": 2} alone
    // implies support; an explicit "supported": false still wins.
    ssd.supported = flag(d, "supported", !d.empty(), where);
    ssd.version = u8(d, "version", ssd.version);
    ssd.levels = u8(d, "levels", ssd.levels);
    ssd.lineSizes = u8(d, "lineSizes", ssd.lineSizes);
    ssd.memoryAvailable = u32(d, "memoryAvailable", ssd.memoryAvailable);
    ssd.memoryUsed = u32(d, "memoryUsed", ssd.memoryUsed);
    // Limited to 4 instead of the 255 the u8 helper would allow.
    ssd.algorithms = static_cast<std::uint8_t>(number(d, "algorithms", ssd.algorithms, 4, where));

    const Json p = c.value("power", Json::object());
    ControllerState::Power& power = state.power;
    power.supported = flag(p, "supported", !p.empty(), where);
    power.modes = u8(p, "modes", power.modes);
    power.survival = u8(p, "survival", power.survival);
    power.defaultQuery = flag(p, "defaultQuery", power.defaultQuery, where);
    power.operational = u32(p, "operational", power.operational);
    power.configured = u32(p, "configured", power.configured);
    power.defaultMode = u8(p, "default", power.defaultMode);
    power.warnings = u32(p, "warnings", power.warnings);
    power.boardPower = u32(p, "boardPower", power.boardPower);

    state.chassisSerial = text(c, "chassisSerial", state.chassisSerial, where);
    state.cacheSerial = text(c, "cacheSerial", state.cacheSerial, where);
    state.hbaFirmwareRevision = text(c, "hbaFirmwareRevision", state.hbaFirmwareRevision, where);
    state.hbaOptionRomRevision = text(c, "hbaOptionRomRevision", state.hbaOptionRomRevision, where);
    state.driverVersion = text(c, "driverVersion", state.driverVersion, where);
    // Read as a full 64-bit value, with no cap below ~0.
    state.portName = number(c, "portName", state.portName, ~0ULL, where);
    state.controllerTemperature = u8(c, "controllerTemperature", state.controllerTemperature);
    state.cacheModuleTemperature = u8(c, "cacheModuleTemperature", state.cacheModuleTemperature);
    state.supercapTemperature = u8(c, "supercapTemperature", state.supercapTemperature);
    state.postPromptTimeout = u8(c, "postPromptTimeout", state.postPromptTimeout);
    state.rebuildPriority = u8(c, "rebuildPriority", state.rebuildPriority);
    state.expandPriority = u8(c, "expandPriority", state.expandPriority);
    state.queueDepth = u16(c, "queueDepth", state.queueDepth);
    state.driveWriteCache = flag(c, "driveWriteCache", state.driveWriteCache, where);
    state.surfaceDelay = u16(c, "surfaceDelay", state.surfaceDelay);
    state.maxParallelScans = u8(c, "maxParallelScans", state.maxParallelScans);
    state.currentParallelScans = u8(c, "currentParallelScans", state.currentParallelScans);
    state.mnpDelay = u16(c, "mnpDelay", state.mnpDelay);
    state.i2cAddress = u8(c, "i2cAddress", state.i2cAddress);
    state.i2cConfiguration = u8(c, "i2cConfiguration", state.i2cConfiguration);
    state.mctp = flag(c, "mctp", state.mctp, where);
    state.mctpEndpoint = u8(c, "mctpEndpoint", state.mctpEndpoint);
}

// The controller's temperature sensors and the faults of their reply.
void readControllerSensors(const Json& c, ControllerSensors& state, const std::string& where)
{
    // Without the key, supported stays false and the list stays empty. A present but empty list
    // sets supported with zero sensors.
    if (!c.contains("sensors"))
    {
        return;
    }
    if (!c["sensors"].is_array())
    {
        fail(where, "\"sensors\" must be a list of sensors");
    }
    state.supported = true;
    for (const Json& s : c["sensors"])
    {
        if (!s.is_object())
        {
            fail(where, "each sensor must be an object");
        }
        ControllerSensor sensor;
        sensor.location = static_cast<std::uint8_t>(number(s, "location", 0, 0xFF, where));
        sensor.current = static_cast<std::uint32_t>(number(s, "current", 0, 0xFFFFFFFF, where));
        // The maximum defaults to the sensor's current reading, so {"current": 40} yields a
        // maximum of 40.
        sensor.maximum = static_cast<std::uint32_t>(number(s, "maximum", sensor.current, 0xFFFFFFFF, where));
        sensor.temperatureValid = static_cast<std::uint16_t>(number(s, "temperatureValid", 1, 0xFFFF, where));
        state.sensors.push_back(sensor);
    }
    // reportedCount changes only when the key is given, so it can differ from the number of
    // sensors listed.
    if (c.contains("sensorCount"))
    {
        state.reportedCount = static_cast<std::uint32_t>(number(c, "sensorCount", 0, 0xFFFFFFFF, where));
    }
}

// The "health" section of a drive or an NVMe device.
DriveHealth driveHealth(const Json& object, const std::string& where)
{
    // Starts from DriveHealth's own defaults, which every absent key keeps.
    DriveHealth health;
    // An absent section reads as an empty object, so all fields fall back.
    const Json h = object.value("health", Json::object());
    if (!h.is_object())
    {
        fail(where, "\"health\" must be an object");
    }
    health.powerOnHours = number(h, "powerOnHours", health.powerOnHours, ~0ULL, where);
    health.enduranceUsed =
        static_cast<std::uint16_t>(number(h, "enduranceUsed", health.enduranceUsed, 0xFFFF, where));
    health.logFull = flag(h, "logFull", health.logFull, where);
    health.powerCycles =
        static_cast<std::uint32_t>(number(h, "powerCycles", health.powerCycles, 0xFFFFFFFF, where));
    if (h.contains("temperature"))
    {
        const Json& t = h["temperature"];
        // Fractional values fail is_number_integer, so 25.5 is refused while -10 is accepted.
        if (!t.is_number_integer() || t.get<std::int64_t>() < -273 || t.get<std::int64_t>() > 300)
        {
            fail(where, "\"temperature\" must be a whole number of degrees Celsius from -273 to 300");
        }
        health.temperature = static_cast<std::int16_t>(t.get<std::int64_t>());
    }
    health.wearoutTrip = flag(h, "wearoutTrip", health.wearoutTrip, where);
    health.criticalWarning =
        static_cast<std::uint8_t>(number(h, "criticalWarning", health.criticalWarning, 0xFF, where));
    return health;
}

// The "controller" section of an array controller; cabledDualDomain: one of
// its enclosures is cabled to two ports, so dual domain is its default.
ControllerState controllerState(const Json& c, bool cabledDualDomain, const std::string& where)
{
    // cabledDualDomain only seeds the default; a "dualDomain" key overrides it.
    if (!c.is_object())
    {
        fail(where, "\"controller\" must be an object");
    }
    ControllerState state;
    // Feature pages default to on; most other flags in this section default to off.
    state.featurePages = flag(c, "featurePages", true, where);
    // An absent mode means raid; any other unknown text is refused below.
    const std::string mode = text(c, "mode", "raid", where);
    if (mode == "raid")
    {
        state.mode = ControllerState::Mode::Raid;
    }
    else if (mode == "hba")
    {
        state.mode = ControllerState::Mode::Hba;
    }
    else if (mode == "mixed")
    {
        state.mode = ControllerState::Mode::Mixed;
    }
    else if (mode == "unknown")
    {
        state.mode = ControllerState::Mode::Unknown;
    }
    else
    {
        fail(where, "\"mode\" must be raid, hba, mixed or unknown");
    }
    state.zoning = flag(c, "zoning", false, where);
    state.dualDomain = flag(c, "dualDomain", cabledDualDomain, where);
    state.longConnectorNames = flag(c, "longConnectorNames", false, where);

    const Json e = c.value("encryption", Json::object());
    // As with SSD caching, a non-empty section implies support unless "supported" says otherwise.
    state.encryption.supported = flag(e, "supported", !e.empty(), where);
    state.encryption.enabled = flag(e, "enabled", false, where);
    state.encryption.standalone = flag(e, "standalone", false, where);
    state.encryption.localKeySet = flag(e, "localKeySet", false, where);
    state.encryption.firmwareLocked = flag(e, "firmwareLocked", false, where);
    state.encryption.bootPasswordSet = flag(e, "bootPasswordSet", false, where);
    state.encryption.locked = flag(e, "locked", false, where);
    state.encryption.recoveryQuestion = text(e, "recoveryQuestion", "", where);

    const Json a = c.value("activation", Json::object());
    state.activation.supported = flag(a, "supported", !a.empty(), where);
    state.activation.enabled = flag(a, "enabled", false, where);
    // The activation state defaults to 255 rather than 0.
    state.activation.state = static_cast<std::uint8_t>(number(a, "state", 255, 0xFF, where));
    // Percent complete is capped at 100.
    state.activation.percentComplete = static_cast<std::uint8_t>(number(a, "percentComplete", 0, 100, where));
    state.activation.delaySet = static_cast<std::uint16_t>(number(a, "delaySet", 0, 0xFFFF, where));
    state.activation.delayRemaining =
        static_cast<std::uint16_t>(number(a, "delayRemaining", 0, 0xFFFF, where));
    state.activation.refusalReasons =
        static_cast<std::uint16_t>(number(a, "refusalReasons", 0, 0xFFFF, where));

    const Json n = c.value("nvram", Json::object());
    // The "ids" fallback is the state's initial list, while write-protected ids fall back to an
    // empty list.
    state.nvramIds = byteList(n, "ids", state.nvramIds, where);
    state.writeProtectedNvramIds = byteList(n, "writeProtected", {}, where);

    const Json k = c.value("cache", Json::object());
    // Cache defaults: board present, status 1, one battery and one charged battery, backup power
    // status 3. Batteries are capped at 16.
    state.cache.boardPresent = flag(k, "boardPresent", true, where);
    state.cache.status = static_cast<std::uint32_t>(number(k, "status", 1, 0xFFFFFFFF, where));
    state.cache.disableCode = static_cast<std::uint16_t>(number(k, "disableCode", 0, 0xFFFF, where));
    state.cache.batteries = static_cast<std::uint16_t>(number(k, "batteries", 1, 16, where));
    state.cache.chargedBatteries =
        static_cast<std::uint16_t>(number(k, "chargedBatteries", 1, 0xFFFF, where));
    state.cache.failedBatteries = static_cast<std::uint16_t>(number(k, "failedBatteries", 0, 0xFFFF, where));
    state.cache.backupPowerStatus = static_cast<std::uint8_t>(number(k, "backupPowerStatus", 3, 0xFF, where));
    state.requery = flag(c, "requery", false, where);
    state.deferredUpdateVersion = text(c, "deferredUpdateVersion", "", where);
    const Json i = c.value("identify", Json::object());
    state.identify.duration = static_cast<std::uint32_t>(number(i, "duration", 0, 0xFFFFFFFF, where));
    state.identify.elapsed = static_cast<std::uint32_t>(number(i, "elapsed", 0, 0xFFFFFFFF, where));
    // Each entry is a device number from 0 to 65535; the list is kept in the given order, with
    // duplicates allowed.
    const Json devices = i.value("devices", Json::array());
    if (!devices.is_array())
    {
        fail(where, "\"identify\" lists its \"devices\" by device number");
    }
    for (const Json& device : devices)
    {
        if (!device.is_number_unsigned() || device.get<std::uint64_t>() > 0xFFFF)
        {
            fail(where, "an identifying device is a device number from 0 to 65535");
        }
        state.identify.devices.push_back(static_cast<std::uint16_t>(device.get<std::uint64_t>()));
    }
    // These two readers run after the fields above, and readControllerTopics reads only keys of
    // the "cache" section not read here.
    readControllerTopics(c, state, where);
    readControllerSensors(c, state.sensors, where);
    return state;
}

// Keeps only the low 16 bits and prints four uppercase hex digits, padded with zeros: 0xEF10 gives
// "EF10" and 0x10000 gives "0000".
std::string hex4(std::uint32_t value)
{
    char out[16];
    std::snprintf(out, sizeof(out), "%04X", value & 0xFFFF);
    return out;
}

// Lowercases ASCII letters only; all other bytes pass through unchanged.
std::string lower(std::string t)
{
    for (char& c : t)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return t;
}

void applyCosts(Machine& machine, const Json& object, const std::string& deviceId, const std::string& where)
{
    if (!object.contains("costMs"))
    {
        return;
    }
    const Json& costs = object["costMs"];
    if (!costs.is_object())
    {
        fail(where, "\"costMs\" must be an object");
    }
    for (const auto& [key, value] : costs.items())
    {
        if (!value.is_number() || value.get<double>() < 0)
        {
            fail(where, "cost \"" + key + "\" must be a number of milliseconds");
        }
        auto cost = std::chrono::nanoseconds(static_cast<std::int64_t>(value.get<double>() * 1e6));
        if (key == "default")
        {
            machine.setCost(deviceId, std::nullopt, cost);
            continue;
        }
        auto kind = requestKindFromName(key);
        if (!kind)
        {
            fail(where, "unknown request kind \"" + key + "\" in \"costMs\"");
        }
        machine.setCost(deviceId, kind, cost);
    }
}

class Builder
{
public:
    // Holds a reference to the machine it fills, so the machine must outlive the Builder.
    explicit Builder(Machine& machine) : m_machine(machine) {}

    // Order matters: slots are collected before any adapter is built, so a derived slot skips
    // slots given to later adapters. Faults come after all adapters, so a fault's "device" must
    // name a device already added.
    void machine(const Json& document)
    {
        if (!document.is_object())
        {
            fail("topology", "the document must be a JSON object");
        }
        // Any number from 0 upward is accepted, including fractions and 0.
        if (document.contains("timeScale"))
        {
            if (!document["timeScale"].is_number() || document["timeScale"].get<double>() < 0)
            {
                fail("topology", "\"timeScale\" must be a number not below 0");
            }
            m_machine.setTimeScale(document["timeScale"].get<double>());
        }
        applyCosts(m_machine, document, std::string(), "topology");
        const Json adapters = document.value("adapters", Json::array());
        if (!adapters.is_array())
        {
            fail("topology", "\"adapters\" must be a list");
        }
        givenSlots(adapters);
        for (const Json& a : adapters)
        {
            adapter(a);
        }
        const Json faults = document.value("faults", Json::array());
        if (!faults.is_array())
        {
            fail("topology", "\"faults\" must be a list");
        }
        for (const Json& f : faults)
        {
            fault(f);
        }
    }

private:
    // The enclosure chain on one port of the current adapter; m_chains holds one per port name.
    struct PortChain
    {
        std::string lastExpander; // the expander the next enclosure on this port hangs on
        // The box number of the last enclosure placed on this port; the next enclosure defaults to
        // one above it.
        std::uint8_t boxes = 0;
    };

    // The slots the topology gives, each to one adapter; 0 is no slot.
    void givenSlots(const Json& adapters)
    {
        // Maps each given slot to the adapter id that claimed it, to name both adapters when a
        // slot is given twice. Non-object entries are skipped here and refused later by adapter().
        std::map<std::uint64_t, std::string> owners;
        unsigned index = 0;
        for (const Json& a : adapters)
        {
            const std::string where = "adapter " + std::to_string(++index);
            if (!a.is_object() || !a.contains("slot"))
            {
                continue;
            }
            const std::uint64_t slot = number(a, "slot", 0, 0xFFFFFFFF, where);
            // A slot of 0 means no slot: it is neither recorded nor checked for duplicates.
            // adapter() still stores 0 for such an adapter instead of deriving one.
            if (slot == 0)
            {
                continue;
            }
            const std::string id = text(a, "id", "", where);
            const auto [owner, added] = owners.emplace(slot, id);
            if (!added)
            {
                fail(where, "slot " + std::to_string(slot) + " is given to both adapter \"" + owner->second +
                                "\" and adapter \"" + id + "\"");
            }
            m_takenSlots.insert(static_cast<std::uint32_t>(slot));
        }
    }

    // An adapter without a slot of its own: its place in the list, or the
    // next number above it that no adapter holds.
    std::uint32_t derivedSlot(unsigned index)
    {
        // Starts at the adapter's 1-based list position and climbs past taken slots. For adapters
        // [no slot, slot 1, no slot], the first tries 1, finds it taken and gets 2, and the third
        // gets 3.
        std::uint32_t slot = index + 1;
        while (m_takenSlots.count(slot) != 0)
        {
            ++slot;
        }
        // Recorded so that a later derived slot cannot reuse it.
        m_takenSlots.insert(slot);
        return slot;
    }

    // Ids share one namespace across devices and enclosures of the whole machine, and only ids
    // already added to the machine are checked.
    void unique(const std::string& id, const std::string& where)
    {
        if (id.empty())
        {
            fail(where, "\"id\" must not be empty");
        }
        if (m_machine.device(id) || m_machine.enclosure(id))
        {
            fail(where, "the id \"" + id + "\" is used twice");
        }
    }

    // The argument steps by four per call (4, 8, 12, and so on), and the counter is never reset
    // between adapters.
    Address8 nextSasAddress() { return companyAddress(++m_sasCounter * 4); }
    // World wide ids: NAA 3, but where the field asks for a company id (a
    // drive's, a logical drive's) in that NAA, after the SAS addresses'
    // range of the company's numbers.
    Address8 nextWwid(std::uint8_t naa = NaaLocallyAssigned)
    {
        // One counter serves both forms, so the third world wide id drawn with a company NAA
        // becomes companyAddress(WwidBase + 3, naa).
        ++m_wwidCounter;
        return naa == NaaLocallyAssigned ? locallyAssignedAddress(m_wwidCounter)
                                         : companyAddress(WwidBase + m_wwidCounter, naa);
    }
    // The prefix is followed by the shared counter in six digits, so "DRV" with counter 7 gives
    // "DRV000007". Because callers pass this as a default argument, the counter advances even when
    // the topology gives a serial.
    std::string nextSerial(const char* prefix)
    {
        char out[32];
        std::snprintf(out, sizeof(out), "%s%06u", prefix, ++m_serialCounter);
        return out;
    }

    // The fallback is computed by the caller before this runs, so a counter used for it advances
    // even when the key is present.
    Address8 address(const Json& object, const char* key, Address8 fallback, const std::string& where)
    {
        if (!object.contains(key))
        {
            return fallback;
        }
        auto parsed = addressFromHex(text(object, key, "", where));
        if (!parsed)
        {
            fail(where, std::string("\"") + key + "\" must be 16 hexadecimal digits");
        }
        return *parsed;
    }

    // withWwid off leaves the wwid all zero unless the topology gives one. The length limits are
    // the widths of the INQUIRY vendor, product and revision fields.
    void identity(Device& device, const Json& object, const std::string& product, const std::string& revision,
                  const char* serialPrefix, const std::string& where, bool withWwid,
                  std::uint8_t naa = NaaLocallyAssigned)
    {
        device.vendor = text(object, "vendor", SimVendorText, where);
        device.product = text(object, "product", product, where);
        device.revision = text(object, "revision", revision, where);
        device.serial = text(object, "serial", nextSerial(serialPrefix), where);
        device.wwid = address(object, "wwid", withWwid ? nextWwid(naa) : Address8{}, where);
        if (device.vendor.size() > 8 || device.product.size() > 16 || device.revision.size() > 4)
        {
            fail(where, "vendor, product and revision hold at most 8, 16 and 4 characters");
        }
    }

    void adapter(const Json& a)
    {
        // The label uses the next index before it is incremented, so the first adapter is "adapter
        // 1".
        const std::string where = "adapter " + std::to_string(m_adapterIndex + 1);
        if (!a.is_object())
        {
            fail(where, "must be an object");
        }
        const std::string id = text(a, "id", "", where);
        unique(id, where);
        auto kind = deviceKindFromName(text(a, "kind", "", where));
        if (!kind || !isAdapterKind(*kind))
        {
            fail(where, "\"kind\" must be raidController, pqiController, adapterApiController, csmiHba or "
                        "nvmeDevice");
        }
        const KindDefaults d = kindDefaults(*kind);
        const unsigned index = m_adapterIndex++;
        auto adapter = std::make_unique<Adapter>(id, *kind);
        Adapter& ad = *adapter;
        // The empty default revision is replaced just below by "4.11"; both calls read the same
        // "revision" key, so its length check still applies.
        identity(ad, a, d.product, "", "PSC", where, false);
        ad.revision = text(a, "revision", "4.11", where);

        const Json pci = a.value("pci", Json::object());
        ad.pciVendor = static_cast<std::uint16_t>(number(pci, "vendor", SimVendor, 0xFFFF, where));
        ad.pciDevice = static_cast<std::uint16_t>(number(pci, "device", d.device, 0xFFFF, where));
        ad.subsystemVendor =
            static_cast<std::uint16_t>(number(pci, "subsystemVendor", SimVendor, 0xFFFF, where));
        ad.subsystemId = static_cast<std::uint16_t>(number(pci, "subsystemId", d.subsystemId, 0xFFFF, where));

        char unique[32];
        // Builds a per-adapter suffix from the list index: index 0 gives "4&1C0F2A30&0&0010" and
        // index 1 gives "4&1C0F2A31&0&0020"; the last two digits wrap modulo 100.
        std::snprintf(unique, sizeof(unique), "4&%08X&0&00%02u", 0x1C0F2A30u + index, (index + 1) * 10 % 100);
        // The subsystem id comes before the subsystem vendor; the PQI defaults give
        // "PCI\VEN_EF10&DEV_0A02&SUBSYS_4002EF10".
        const std::string hardware = "PCI\\VEN_" + hex4(ad.pciVendor) + "&DEV_" + hex4(ad.pciDevice) +
                                     "&SUBSYS_" + hex4(ad.subsystemId) + hex4(ad.subsystemVendor);
        ad.instanceId = text(a, "instanceId", hardware + "\\" + unique, where);
        // The default node is the lowercased instance id behind the 4-character "\\?\" prefix.
        // Every backslash after index 3 becomes '#', so the prefix keeps its own backslashes and
        // "pci\ven_...\4&..." becomes "pci#ven_...#4&...".
        std::string defaultNode = "\\\\?\\" + lower(ad.instanceId);
        for (char& c : defaultNode)
        {
            if (c == '\\' && &c > &defaultNode[3])
            {
                c = '#';
            }
        }
        ad.nodePath = text(a, "node", defaultNode + "#" + StoragePortInterface, where);
        // Device node paths must differ between adapters.
        if (m_machine.adapterByNode(ad.nodePath))
        {
            fail(where, "the device node \"" + ad.nodePath + "\" is used twice");
        }
        ad.service = text(a, "service", std::string(d.service), where);
        ad.description = text(a, "description", d.description, where);

        // An explicit null marks the location as unknown. An absent location uses defaults, with
        // the bus at 3 plus the list index, so the second adapter sits on bus 4.
        if (a.contains("location") && a["location"].is_null())
        {
            ad.locationKnown = false;
        }
        else
        {
            const Json location = a.value("location", Json::object());
            ad.locationKnown = true;
            ad.pciSegment = static_cast<std::uint16_t>(number(location, "segment", 0, 0xFFFF, where));
            ad.pciBus = static_cast<std::uint8_t>(number(location, "bus", 3 + index, 0xFF, where));
            // The device number and function are capped at 31 and 7, the PCI limits.
            ad.pciDeviceNumber = static_cast<std::uint8_t>(number(location, "device", 0, 0x1F, where));
            ad.pciFunction = static_cast<std::uint8_t>(number(location, "function", 0, 7, where));
        }
        // A given slot is used as it is, including 0; only adapters without the key derive one.
        ad.slot = a.contains("slot") ? static_cast<std::uint32_t>(number(a, "slot", 0, 0xFFFFFFFF, where))
                                     : derivedSlot(index);

        const Json driver = a.value("driver", Json::object());
        ad.driverName = text(driver, "name", d.driverName, where);
        ad.driverDescription = text(driver, "description", std::string(d.description) + " Driver", where);
        ad.driverVersion = version(driver, "version", Version4{10, 4, 2, 7}, where);
        ad.firmwareVersion = version(a, "firmware", Version4{4, 11, 0, 0}, where);
        ad.biosVersion = version(a, "bios", Version4{1, 2, 0, 0}, where);

        // The status text maps to four states; anything else is refused.
        const std::string status = text(a, "status", "ok", where);
        if (status == "ok")
        {
            ad.status = AdapterStatus::Good;
        }
        else if (status == "failed")
        {
            ad.status = AdapterStatus::Failed;
        }
        else if (status == "offline")
        {
            ad.status = AdapterStatus::Offline;
        }
        else if (status == "powerOff")
        {
            ad.status = AdapterStatus::PowerOff;
        }
        else
        {
            fail(where, "\"status\" must be ok, failed, offline or powerOff");
        }
        ad.failureCode = static_cast<std::uint16_t>(number(a, "failureCode", 0, 0xFFFF, where));
        ad.sasAddress = address(a, "sasAddress", nextSasAddress(), where);
        // True when any enclosure lists more than one port. Non-object entries count as no ports
        // here and are refused in enclosure().
        bool cabledDualDomain = false;
        for (const Json& enclosure : a.value("enclosures", Json::array()))
        {
            const Json cabled =
                enclosure.is_object() ? enclosure.value("ports", Json::array()) : Json::array();
            cabledDualDomain = cabledDualDomain || (cabled.is_array() && cabled.size() > 1);
        }
        // Read for every adapter kind, including host bus adapters and NVMe devices.
        ad.controllerState = controllerState(a.value("controller", Json::object()), cabledDualDomain, where);
        ad.health = driveHealth(a, where);

        // Without a "ports" key, adapters other than NVMe devices get two 4-phy ports, 1E and 2E.
        // An explicit empty list, or an NVMe device without the key, gets no ports.
        Json ports = a.value("ports", Json::array());
        if (!a.contains("ports") && *kind != DeviceKind::NvmeDevice)
        {
            ports = Json::parse(R"([{"name": "1E", "phys": 4}, {"name": "2E", "phys": 4}])");
        }
        if (!ports.is_array())
        {
            fail(where, "\"ports\" must be a list");
        }
        // Phys are numbered consecutively across ports in list order: 1E with 4 phys and 2E with 4
        // phys get phys 0 to 3 and 4 to 7.
        std::uint8_t nextPhy = 0;
        for (const Json& p : ports)
        {
            AdapterPort port;
            port.name = text(p, "name", "", where);
            port.connectorName = text(p, "connectorName", port.name, where);
            if (port.connectorName.size() > 8)
            {
                fail(where, "a connector name holds at most 8 characters");
            }
            // A port defaults to one phy, and each port is limited to 32 phys.
            const auto phys = number(p, "phys", 1, 32, where);
            // A non-null ad.port(name) means an earlier port already took this name.
            if (port.name.empty() || phys == 0 || ad.port(port.name))
            {
                fail(where, "each port needs a name of its own and at least one phy");
            }
            for (std::uint64_t i = 0; i < phys; ++i)
            {
                port.phys.push_back(nextPhy++);
            }
            ad.ports.push_back(std::move(port));
        }
        // The 32-phy limit applies to all ports together as well as to each port.
        if (ad.phyCount() > 32)
        {
            fail(where, "an adapter has at most 32 phys");
        }
        readConnectors(a, ad, where);

        // Only this kind gets a virtual SEP address. It defaults to path 1, target 0, lun 0, and
        // "virtualSepNode": false leaves it unset.
        if (*kind == DeviceKind::AdapterApiController)
        {
            if (a.value("virtualSepNode", true))
            {
                const Json sep = a.value("virtualSepAddress", Json::object());
                ad.virtualSepAddress =
                    ScsiAddress{static_cast<std::uint8_t>(number(sep, "path", 1, 0xFF, where)),
                                static_cast<std::uint8_t>(number(sep, "target", 0, 0xFF, where)),
                                static_cast<std::uint8_t>(number(sep, "lun", 0, 0xFF, where))};
            }
        }

        // Absent limits keep the Adapter's own initial values.
        ad.maxLogicalDevices =
            static_cast<std::uint16_t>(number(a, "maxLogicalDevices", ad.maxLogicalDevices, 0xFFFF, where));
        ad.maxPhysicalDevices =
            static_cast<std::uint16_t>(number(a, "maxPhysicalDevices", ad.maxPhysicalDevices, 0xFFFF, where));
        if (a.contains("recoveryRom") && !a["recoveryRom"].is_boolean())
        {
            fail(where, "\"recoveryRom\" must be true or false");
        }
        ad.recoveryRom = a.value("recoveryRom", ad.recoveryRom);

        // The Adapter object stays on the heap when the pointer moves, so `ad` still refers to it
        // after the machine takes ownership.
        m_machine.addAdapter(std::move(adapter));
        applyCosts(m_machine, a, id, where);
        // Box chains and device indexes restart for each adapter, while address and serial
        // counters carry on.
        m_chains.clear();
        m_deviceIndex = 0;

        // Enclosures come first, so their expanders, SEPs and bay drives take the lowest device
        // indexes, followed by direct devices, logical drives and external controllers.
        for (const Json& e : list(a, "enclosures", where))
        {
            enclosure(ad, e);
        }
        for (const Json& dev : list(a, "devices", where))
        {
            directDevice(ad, dev);
        }
        for (const Json& ld : list(a, "logicalDrives", where))
        {
            logicalDrive(ad, ld);
        }
        for (const Json& external : list(a, "externalControllers", where))
        {
            externalController(ad, external);
        }
    }

    // Gives the target its adapter and the next device index, derives its default addresses, then
    // hands it to the machine.
    Target& addTarget(Adapter& adapter, std::unique_ptr<Target> target, const Json& object,
                      const std::string& where)
    {
        target->adapter = &adapter;
        target->deviceIndex = m_deviceIndex++;
        // Physical devices: bus (1-based) in byte 7, target in byte 6.
        target->lunAddress = Address8{};
        // Byte 6 holds the low byte of the index and byte 7 the high byte plus one, masked to 6
        // bits. Index 5 gives 5 and 1, and index 300 gives 44 and 2.
        target->lunAddress[6] = static_cast<std::uint8_t>(target->deviceIndex & 0xFF);
        target->lunAddress[7] = static_cast<std::uint8_t>(((target->deviceIndex >> 8) + 1) & 0x3F);
        // Expanders and SEPs pass an empty object, so only devices read from the topology can
        // replace the derived LUN address.
        target->lunAddress = address(object, "lunAddress", target->lunAddress, where);
        // Only the low byte of the index becomes the target number; path and lun stay 0.
        target->scsiAddress = ScsiAddress{0, static_cast<std::uint8_t>(target->deviceIndex & 0xFF), 0};
        // Copied before the move, because target is empty afterwards.
        const std::string id = target->id;
        Target& added = m_machine.addTarget(std::move(target));
        applyCosts(m_machine, object, id, where);
        return added;
    }

    void enclosure(Adapter& adapter, const Json& e)
    {
        // Enclosures are numbered across the whole machine, not per adapter, so the first
        // enclosure of a second adapter after two others is "enclosure 3", with default id
        // "<adapter>.enc3".
        const std::string where =
            "enclosure " + std::to_string(m_machine.enclosures().size() + 1) + " of " + adapter.id;
        if (!e.is_object())
        {
            fail(where, "must be an object");
        }
        Enclosure enclosure;
        enclosure.id =
            text(e, "id", adapter.id + ".enc" + std::to_string(m_machine.enclosures().size() + 1), where);
        unique(enclosure.id, where);
        enclosure.adapter = adapter.id;
        enclosure.vendor = text(e, "vendor", SimVendorText, where);
        enclosure.product = text(e, "product", "DE-12", where);
        enclosure.serial = text(e, "serial", nextSerial("ENC"), where);
        enclosure.wwid = address(e, "wwid", nextWwid(), where);
        // An enclosure has 12 bays by default and at most 32.
        enclosure.bays = static_cast<std::uint8_t>(number(e, "bays", 12, 32, where));

        // The default lists the adapter's first port. With no ports, the empty name fails the port
        // lookup below.
        Json ports =
            e.value("ports", Json::array({adapter.ports.empty() ? std::string() : adapter.ports[0].name}));
        if (!ports.is_array() || ports.empty() || ports.size() > 2)
        {
            fail(where, "\"ports\" must list one port (single domain) or two (dual domain)");
        }
        const Json sepModel = e.value("sep", Json::object());
        const Json expanderModel = e.value("expander", Json::object());
        // Module A serves the first listed port and module B the second.
        static const char* const moduleNames[] = {"A", "B"};
        for (std::size_t m = 0; m < ports.size(); ++m)
        {
            const std::string portName = ports[m].is_string() ? ports[m].get<std::string>() : std::string();
            const AdapterPort* port = adapter.port(portName);
            if (!port)
            {
                fail(where, "no adapter port \"" + portName + "\"");
            }
            // operator[] creates the chain on the first enclosure cabled to this port.
            PortChain& chain = m_chains[portName];
            EnclosureModule module;
            module.name = moduleNames[m];
            module.port = portName;
            // The default box is one above the last on this port, so the first enclosure on 1E is
            // box 1 and the next is box 2. An explicit box also moves the chain, so box 5 makes
            // the next default 6. The same "box" key applies to both modules of a dual-domain
            // enclosure.
            module.box = static_cast<std::uint8_t>(number(e, "box", chain.boxes + 1, 0xFF, where));
            chain.boxes = module.box;

            auto expander =
                std::make_unique<Target>(enclosure.id + ".expander" + module.name, DeviceKind::Expander);
            identity(*expander, expanderModel, "SX-36 EXP", "0130", "EXP", where, false);
            expander->vendor = text(expanderModel, "vendor", SimVendorText, where);
            // An expander has 36 phys by default and at most 128.
            expander->phyCount = static_cast<std::uint8_t>(number(expanderModel, "phys", 36, 128, where));
            // Each bay uses one expander phy and the last four feed the next enclosure, so 12 bays
            // need at least 16 phys.
            if (expander->phyCount < enclosure.bays + 4)
            {
                fail(where, "the expander needs a phy per bay and four for the next enclosure");
            }
            TargetPath upstream;
            upstream.port = portName;
            upstream.adapterPhy = port->phys.front();
            // The first enclosure on a port hangs on the adapter itself (empty expander). Each
            // later one hangs on the previous expander.
            upstream.expander = chain.lastExpander;
            if (!chain.lastExpander.empty())
            {
                const Target* previous = m_machine.target(chain.lastExpander);
                // A later enclosure uses the first of the previous expander's four reserved phys:
                // phy 32 of a 36-phy expander.
                upstream.expanderPhy = static_cast<std::uint8_t>(previous->phyCount - 4);
            }
            // Each module's expander gets its own SAS address, so a dual-domain enclosure has two.
            upstream.sasAddress = nextSasAddress();
            upstream.box = module.box;
            expander->paths.push_back(upstream);
            expander->enclosure = enclosure.id;
            expander->locationPort = portName;
            expander->box = module.box;
            Target& exp = addTarget(adapter, std::move(expander), Json::object(), where);
            module.expander = exp.id;

            auto sep = std::make_unique<Target>(enclosure.id + ".sep" + module.name, DeviceKind::Sep);
            identity(*sep, sepModel, "DE-12 SEP", "1.40", "SEP", where, true);
            TargetPath sepPath = upstream;
            sepPath.expander = exp.id;
            // The virtual phy is numbered one past the last real phy: phy 36 on a 36-phy expander.
            // The SEP keeps the upstream port, adapter phy and box.
            sepPath.expanderPhy = exp.phyCount; // the expander's virtual phy
            sepPath.virtualPhy = true;
            sepPath.sasAddress = nextSasAddress();
            sep->paths.push_back(sepPath);
            sep->enclosure = enclosure.id;
            Target& sepTarget = addTarget(adapter, std::move(sep), Json::object(), where);
            module.sep = sepTarget.id;

            // The next enclosure on this port chains behind this expander. In dual domain each
            // port's chain advances on its own.
            chain.lastExpander = exp.id;
            enclosure.modules.push_back(module);
        }
        // The enclosure's location is that of its first module.
        enclosure.locationPort = enclosure.modules.front().port;
        enclosure.box = enclosure.modules.front().box;
        // Runs before the enclosure is added to the machine, so it compares the box index only
        // with earlier enclosures.
        enclosureState(enclosure, e, where);
        for (const EnclosureModule& module : enclosure.modules)
        {
            // The location of a SEP is that of its enclosure; its path tells
            // the port it is reached through.
            Target* sep = m_machine.target(module.sep);
            sep->locationPort = enclosure.locationPort;
            sep->box = enclosure.box;
        }

        // Bay drives are added while the enclosure is still local; their ids collect in
        // enclosure.drives before it moves into the machine.
        for (const Json& drive : list(e, "drives", where))
        {
            bayDevice(adapter, enclosure, drive, where);
        }
        m_machine.addEnclosure(std::move(enclosure));
    }

    // Maps a part's state text to PartHealth, with "ok" when the key is absent. No value follows
    // the final fail, so fail does not return.
    static PartHealth partHealth(const Json& object, const char* key, const std::string& where)
    {
        const std::string state = text(object, key, "ok", where);
        if (state == "ok")
        {
            return PartHealth::Ok;
        }
        if (state == "degraded")
        {
            return PartHealth::Degraded;
        }
        if (state == "failed")
        {
            return PartHealth::Failed;
        }
        if (state == "notReported")
        {
            return PartHealth::NotReported;
        }
        fail(where, std::string("\"") + key + "\" must be ok, degraded, failed or notReported");
    }

    // The box index, health, paths and backplane of an enclosure.
    void enclosureState(Enclosure& enclosure, const Json& e, const std::string& where)
    {
        // Defaults to one above the highest box index among this adapter's earlier enclosures,
        // starting at 1. Existing indexes 1 and 4 give 5.
        std::uint8_t nextIndex = 1;
        for (const Enclosure& other : m_machine.enclosures())
        {
            if (other.adapter == enclosure.adapter)
            {
                nextIndex = static_cast<std::uint8_t>(std::max<unsigned>(nextIndex, other.boxIndex + 1u));
            }
        }
        // Box indexes go up to 0xFE and must differ within one adapter.
        enclosure.boxIndex = static_cast<std::uint8_t>(number(e, "boxIndex", nextIndex, 0xFE, where));
        for (const Enclosure& other : m_machine.enclosures())
        {
            if (other.adapter == enclosure.adapter && other.boxIndex == enclosure.boxIndex)
            {
                fail(where, "the box index " + std::to_string(enclosure.boxIndex) + " is used twice");
            }
        }

        const Json health = e.value("health", Json::object());
        if (!health.is_object())
        {
            fail(where, "\"health\" must be an object");
        }
        enclosure.health.fan = partHealth(health, "fan", where);
        enclosure.health.powerSupply = partHealth(health, "powerSupply", where);
        enclosure.health.temperature = partHealth(health, "temperature", where);

        // The active path is a module index, so a single-domain enclosure accepts only 0.
        enclosure.activeModule =
            static_cast<std::size_t>(number(e, "activePath", 0, enclosure.modules.size() - 1, where));
        // Each entry marks the module at that index as failed; out-of-range or non-integer entries
        // are refused.
        for (const Json& failed : list(e, "failedPaths", where))
        {
            if (!failed.is_number_unsigned() || failed.get<std::size_t>() >= enclosure.modules.size())
            {
                fail(where, "\"failedPaths\" lists path numbers of the enclosure");
            }
            enclosure.modules[failed.get<std::size_t>()].failed = true;
        }
        enclosure.cablingNotRecommended = e.value("cablingNotRecommended", false);

        // Only a present section creates a backplane; otherwise the enclosure keeps its initial
        // backplane value.
        if (e.contains("backplane"))
        {
            const Json& b = e["backplane"];
            if (!b.is_object())
            {
                fail(where, "\"backplane\" must be an object");
            }
            BackplaneController backplane;
            backplane.applicationVersion =
                static_cast<std::uint8_t>(number(b, "application", 1, 0xFF, where));
            backplane.bootloaderVersion = static_cast<std::uint8_t>(number(b, "bootloader", 1, 0xFF, where));
            backplane.inBootloader = b.value("inBootloader", false);
            backplane.product = text(b, "product", "BP-PIC", where);
            if (backplane.product.size() > 16)
            {
                fail(where, "a backplane product holds at most 16 characters");
            }
            enclosure.backplane = backplane;
        }
    }

    void bayDevice(Adapter& adapter, Enclosure& enclosure, const Json& object, const std::string& where)
    {
        // Bays are capped at the enclosure's bay count, and 0 is refused next, so the valid range
        // is 1 to bays.
        const auto bay = static_cast<std::uint8_t>(number(object, "bay", 0, enclosure.bays, where));
        if (bay == 0)
        {
            fail(where, "each drive needs a bay between 1 and the number of bays");
        }
        const std::string id = text(object, "id", enclosure.id + ".bay" + std::to_string(bay), where);
        unique(id, where);
        // A bay defaults to a disk drive and cannot hold a SEP or an expander.
        auto kind = deviceKindFromName(text(object, "kind", "drive", where));
        if (!kind || (*kind != DeviceKind::Drive && *kind != DeviceKind::TapeDrive))
        {
            fail(where, "a bay holds a drive or a tapeDrive");
        }
        auto target = std::make_unique<Target>(id, *kind);
        drive(*target, object, where);
        // One path per module, so a drive in a dual-domain enclosure is dual-ported with two SAS
        // addresses.
        for (const EnclosureModule& module : enclosure.modules)
        {
            TargetPath path;
            path.port = module.port;
            path.adapterPhy = adapter.port(module.port)->phys.front();
            path.expander = module.expander;
            // Bay 1 sits on expander phy 0, bay 12 on phy 11.
            path.expanderPhy = static_cast<std::uint8_t>(bay - 1);
            path.sasAddress = nextSasAddress();
            path.box = module.box;
            target->paths.push_back(path);
        }
        target->enclosure = enclosure.id;
        // The location follows the enclosure (its first module), whatever path is active.
        target->locationPort = enclosure.locationPort;
        target->box = enclosure.box;
        target->bay = bay;
        enclosure.drives.push_back(id);
        addTarget(adapter, std::move(target), object, where);
    }

    // Fills a disk or tape drive's identity, capacity and health from the object; drives get a
    // world wide id with a company id.
    void drive(Target& target, const Json& object, const std::string& where)
    {
        const bool tape = target.kind == DeviceKind::TapeDrive;
        identity(target, object, tape ? "ST-700" : "SD-1200", tape ? "A120" : "0103", tape ? "TAP" : "DRV",
                 where, true, NaaRegistered);
        // Tapes default to 0 blocks, and disks to a fixed default capacity.
        target.blockCount = number(object, "blocks", tape ? 0 : 2344225968ULL, ~0ULL, where);
        // The block size is capped at 65536.
        target.blockSize = static_cast<std::uint32_t>(number(object, "blockSize", 512, 65536, where));
        // Tapes are never zoned; the key is not even read for them.
        target.zoned = !tape && flag(object, "zoned", false, where);
        target.inquiryVersion = static_cast<std::uint8_t>(number(object, "inquiryVersion", 6, 0xFF, where));
        // The field stays empty without the key, which means the drive has no Extended INQUIRY
        // Data page.
        if (object.contains("activateMicrocode"))
        {
            target.activateMicrocode =
                static_cast<std::uint8_t>(number(object, "activateMicrocode", 0, 3, where));
        }
        target.health = driveHealth(object, where);
        // Tapes keep the default persona.
        if (!tape)
        {
            target.persona = readDrivePersona(object, where);
        }
    }

    void directDevice(Adapter& adapter, const Json& object)
    {
        const std::string where = "device of " + adapter.id;
        if (!object.is_object())
        {
            fail(where, "must be an object");
        }
        // Only the kinds left after the excluded ones reach the build below: drives, tape drives,
        // SEPs and expanders.
        auto kind = deviceKindFromName(text(object, "kind", "drive", where));
        if (!kind || isAdapterKind(*kind) || *kind == DeviceKind::LogicalDrive ||
            *kind == DeviceKind::ExternalController)
        {
            fail(where, "\"kind\" must be drive, tapeDrive, sep or expander");
        }
        // The default id uses the next device index: after three targets, the device is
        // "<adapter>.dev4".
        const std::string id =
            text(object, "id", adapter.id + ".dev" + std::to_string(m_deviceIndex + 1), where);
        unique(id, where);
        const std::string portName =
            text(object, "port", adapter.ports.empty() ? "" : adapter.ports[0].name, where);
        const AdapterPort* port = adapter.port(portName);
        if (!port)
        {
            fail(where, "no adapter port \"" + portName + "\"");
        }
        // "phy" indexes within the port, so phy 2 on port 2E (phys 4 to 7) becomes adapter phy 6.
        const auto phy = number(object, "phy", 0, port->phys.size() - 1, where);
        auto target = std::make_unique<Target>(id, *kind);
        if (*kind == DeviceKind::Drive || *kind == DeviceKind::TapeDrive)
        {
            drive(*target, object, where);
        }
        else if (*kind == DeviceKind::Sep)
        {
            identity(*target, object, "DE-12 SEP", "1.40", "SEP", where, true);
        }
        else
        {
            identity(*target, object, "SX-36 EXP", "0130", "EXP", where, false);
            target->phyCount = static_cast<std::uint8_t>(number(object, "phys", 36, 128, where));
        }
        // The path has no expander, since the device is cabled to the adapter. It gets no
        // enclosure, box or bay.
        TargetPath path;
        path.port = portName;
        path.adapterPhy = port->phys[phy];
        path.sasAddress = address(object, "sasAddress", nextSasAddress(), where);
        target->paths.push_back(path);
        target->locationPort = portName;
        addTarget(adapter, std::move(target), object, where);
    }

    void logicalDrive(Adapter& adapter, const Json& object)
    {
        const std::string where = "logical drive of " + adapter.id;
        // Only the three array controller kinds may have logical drives.
        if (adapter.kind != DeviceKind::RaidController && adapter.kind != DeviceKind::PqiController &&
            adapter.kind != DeviceKind::AdapterApiController)
        {
            fail(where, "only array controllers have logical drives");
        }
        const auto number16 = static_cast<std::uint16_t>(number(object, "number", 0, 0xFFFF, where));
        const std::string id = text(object, "id", adapter.id + ".ld" + std::to_string(number16), where);
        unique(id, where);
        auto target = std::make_unique<Target>(id, DeviceKind::LogicalDrive);
        identity(*target, object, "SR-LD", "4.11", "LD", where, true, NaaRegisteredExtended);
        target->logicalDriveNumber = number16;
        // The controller keeps per-number logical drive state; the target itself keeps only the
        // number.
        ControllerState::LogicalDrive& state = adapter.controllerState.logicalDrives[number16];
        state.unitStatus = static_cast<std::uint8_t>(number(object, "unitStatus", 0, 0xFF, where));
        state.configurationVersion =
            static_cast<std::uint8_t>(number(object, "configurationVersion", 10, 0xFF, where));
        // Both readers receive the machine, which already holds this adapter's enclosures and
        // direct devices.
        state.layout = readArrayLayout(object, m_machine, adapter, where);
        state.details = readLogicalDriveDetails(object, m_machine, adapter, where);
        target->blockCount = number(object, "blocks", 1171743728ULL, ~0ULL, where);
        target->blockSize = static_cast<std::uint32_t>(number(object, "blockSize", 512, 65536, where));
        Target& added = addTarget(adapter, std::move(target), object, where);
        // Logical drives are addressed by number, as "BMIC:" addresses are.
        added.lunAddress = Address8{static_cast<std::uint8_t>(number16 & 0xFF),
                                    static_cast<std::uint8_t>(number16 >> 8),
                                    0x00,
                                    0x40,
                                    0,
                                    0,
                                    0,
                                    0};
    }

    // An external array controller with its volumes (ExternalControllers.h).
    void externalController(Adapter& adapter, const Json& object)
    {
        const std::string where = "external controller of " + adapter.id;
        // As with logical drives, only array controllers qualify.
        if (adapter.kind != DeviceKind::RaidController && adapter.kind != DeviceKind::PqiController &&
            adapter.kind != DeviceKind::AdapterApiController)
        {
            fail(where, "only array controllers reach external controllers");
        }
        auto controller = std::make_unique<ExternalController>(
            text(object, "id", adapter.id + ".ext" + std::to_string(m_deviceIndex + 1), where));
        unique(controller->id, where);
        // The callback draws from the same SAS address counter as every other device.
        ExternalControllers::read(*controller, adapter, object, where, [this] { return nextSasAddress(); });
        // Runs after read, so the identity keys set vendor, product, revision, serial and wwid
        // last.
        identity(*controller, object, "XA-2000", "3.20", "EXT", where, true);
        Target& added = addTarget(adapter, std::move(controller), object, where);
        // The cast holds because addTarget returns the object just added, which was made as an
        // ExternalController.
        ExternalControllers::place(static_cast<ExternalController&>(added), where);
    }

    // Adds one fault to the machine, in document order; all adapters and devices already exist.
    void fault(const Json& object)
    {
        const std::string where = "fault";
        if (!object.is_object())
        {
            fail(where, "must be an object");
        }
        Fault f;
        auto type = faultTypeFromName(text(object, "type", "", where));
        if (!type)
        {
            fail(where,
                 "\"type\" must be busy, accessDenied, scsiStatus, transportFailure, timeout or returnCode");
        }
        f.type = *type;
        // "*" is the default and is not checked against devices; any other value must name an
        // added device or adapter.
        f.device = text(object, "device", "*", where);
        if (f.device != "*" && !m_machine.device(f.device))
        {
            fail(where, "no device \"" + f.device + "\"");
        }
        // Request and opcode stay unset unless their keys are given.
        if (object.contains("request"))
        {
            f.request = requestKindFromName(text(object, "request", "", where));
            if (!f.request)
            {
                fail(where, "unknown request kind");
            }
        }
        if (object.contains("opcode"))
        {
            f.opcode = static_cast<std::uint8_t>(number(object, "opcode", 0, 0xFF, where));
        }
        if (object.contains("count"))
        {
            const Json& count = object["count"];
            if (!count.is_number_integer() || count.get<long long>() < 1)
            {
                fail(where, "\"count\" must be a number above 0");
            }
            // Counts above 2^30 are capped there; without the key, the Fault keeps its own default
            // count.
            f.count = static_cast<int>(std::min<long long>(count.get<long long>(), 1 << 30));
        }
        // The SCSI status defaults to 0x02.
        f.scsiStatus = static_cast<std::uint8_t>(number(object, "status", 0x02, 0xFF, where));
        if (object.contains("sense"))
        {
            if (!object["sense"].is_array())
            {
                fail(where, "\"sense\" must be a list of bytes");
            }
            for (const Json& b : object["sense"])
            {
                // Checked before each push, so a 253rd byte is refused.
                if (!b.is_number_unsigned() || b.get<unsigned>() > 0xFF || f.sense.size() >= 252)
                {
                    fail(where, "\"sense\" must be a list of at most 252 bytes");
                }
                f.sense.push_back(static_cast<std::uint8_t>(b.get<unsigned>()));
            }
        }
        // The return code defaults to 1117.
        f.error = static_cast<std::uint32_t>(number(object, "error", 1117, 0xFFFFFFFF, where));
        m_machine.faults().add(f);
    }

    Machine& m_machine;
    unsigned m_adapterIndex = 0;
    // World wide ids with the company id start half-way up its 36 bits.
    static constexpr std::uint64_t WwidBase = 0x800000000ULL;
    // Never reset between adapters, so addresses stay unique across the machine.
    std::uint64_t m_sasCounter = 0;
    std::uint64_t m_wwidCounter = 0;
    // Shared by every serial prefix, so numbers interleave: DRV000003 can follow SEP000002.
    unsigned m_serialCounter = 0;
    // The index the next target of the current adapter receives; adapter() resets it to 0.
    std::uint16_t m_deviceIndex = 0;
    std::map<std::string, PortChain> m_chains;
    // Slots given in the topology and those derived so far.
    std::set<std::uint32_t> m_takenSlots;
};

} // namespace

std::shared_ptr<Machine> Topology::fromJson(std::string_view text)
{
    // Parses without exceptions; a syntax error yields a discarded value instead.
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded())
    {
        throw TopologyError("topology: not a valid JSON document");
    }
    auto machine = std::make_shared<Machine>();
    // The Builder is a temporary; the shared machine it filled is returned.
    Builder(*machine).machine(document);
    return machine;
}

std::shared_ptr<Machine> Topology::fromFile(const std::string& path)
{
    // Every refusal names the file.
    const std::string source = "topology " + path + ": ";
    // A failed open leaves errno set, and its text goes into the message.
    std::ifstream in(path);
    if (!in)
    {
        throw TopologyError(source + "cannot be read: " + std::strerror(errno));
    }
    std::stringstream content;
    content << in.rdbuf();
    try
    {
        return fromJson(content.str());
    }
    catch (const TopologyError& error)
    {
        std::string reason = error.what();
        const std::string unnamed = "topology: ";
        // Strips a leading "topology: " so the file name is not doubled: "topology: not a valid
        // JSON document" becomes "topology sim.json: not a valid JSON document". Other exception
        // types pass through unchanged.
        if (reason.rfind(unnamed, 0) == 0)
        {
            reason.erase(0, unnamed.size());
        }
        throw TopologyError(source + reason);
    }
}

std::shared_ptr<Machine> Topology::builtIn()
{
    // The built-in topology goes through the same parser and checks as any other document.
    return fromJson(builtInJson());
}

} // namespace Platform::Sim
