#pragma once

#include "platform/sim/Connector.h"
#include "platform/sim/ControllerState.h"
#include "platform/sim/Device.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

// A four-part version as drivers and firmware report it.
struct Version4
{
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t build = 0;
    std::uint16_t release = 0;

    bool operator==(const Version4&) const = default;
};

// Controller state as the CSMI status request reports it.
enum class AdapterStatus : std::uint32_t
{
    Good = 1,
    Failed = 2,
    Offline = 3,
    PowerOff = 4,
};

// One external or internal connector of an adapter ("1E", "2I", ...) with the
// phys that make it up.
struct AdapterPort
{
    std::string name;
    std::string connectorName; // the long connector name (8 characters at most); empty: none
    std::vector<std::uint8_t> phys;
    Connector connector; // what a RAID controller reports of it beyond name and phys
};

// A storage adapter: its device node, what the configuration manager knows of
// it, what its driver reports through CSMI, and its ports.
class Adapter : public Device
{
public:
    using Device::Device;

    // Device node (storage-port interface path) and configuration manager
    // facts.
    std::string nodePath;
    std::string instanceId;
    std::string service; // driver service name, upper case
    std::string description;
    std::uint16_t pciVendor = 0;
    std::uint16_t pciDevice = 0;
    std::uint16_t subsystemVendor = 0;
    std::uint16_t subsystemId = 0;
    bool locationKnown = false;
    std::uint16_t pciSegment = 0;
    std::uint8_t pciBus = 0;
    std::uint8_t pciDeviceNumber = 0;
    std::uint8_t pciFunction = 0;
    std::uint32_t slot = 0; // UI number; 0 = not reported
    Version4 driverVersion;

    // What the driver and firmware report through CSMI.
    std::string driverName; // e.g. "simraid.sys"
    std::string driverDescription;
    Version4 firmwareVersion;
    Version4 biosVersion;
    AdapterStatus status = AdapterStatus::Good;
    std::uint16_t failureCode = 0;

    Address8 sasAddress{};
    std::vector<AdapterPort> ports;

    // Adapter-API controllers: the SCSI address of the virtual SEP node
    // through which the controller takes requests; absent when the node is
    // missing.
    std::optional<ScsiAddress> virtualSepAddress;

    // Array controllers: the most logical and physical devices the
    // controller supports, as its controller commands report them. Above 32
    // logical or 128 physical devices its replies carry extended maps.
    std::uint16_t maxLogicalDevices = 32;
    std::uint16_t maxPhysicalDevices = 128;
    // Array controllers: what the controller reports of its modes, features,
    // encryption, activation, cache and logical drives.
    ControllerState controllerState;
    ConnectorFeatures connectorFeatures;
    // Array controllers: the controller has a second (recovery) firmware ROM
    // image it can be told to switch to.
    bool recoveryRom = true;

    // Number of phys over all ports.
    std::size_t phyCount() const;
    // The port a phy belongs to; null when none.
    const AdapterPort* portOfPhy(std::uint8_t phy) const;
    const AdapterPort* port(const std::string& name) const;
    std::size_t portIndex(const std::string& name) const;
    // Whether the board carries a write-cache module: the catalogue says so
    // of the model its PCI ids name.
    bool hasWriteCacheModule() const;
};

} // namespace Platform::Sim
