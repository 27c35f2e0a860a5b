#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The product rows the controller identification, the display names and the
// host bus adapter names are built from, as the product catalogue holds them.
namespace Operations::CatalogueRows
{

// A row of the identification table: a PCI identity and its controller.
struct ControllerIdentity
{
    std::uint16_t vendorId;
    std::uint16_t deviceId;
    std::uint16_t subsystemVendorId;
    std::uint16_t subsystemId;
    bool anySubsystem;
    std::string_view controllerName;
    std::string_view firmwareFamily;
    std::string_view oemId;
};

// A controller known by its subsystem value alone (subsystem vendor id << 16
// | subsystem id); a value listed twice takes its later row's name.
struct ControllerSubsystem
{
    std::uint32_t subsystem;
    std::string_view controllerName;
    std::string_view firmwareFamily;
    std::string_view oemId;
};

struct ControllerDisplayName
{
    std::string_view controllerName;
    std::string_view displayName;
};

// A host bus adapter model by its subsystem value.
struct HostBusAdapterName
{
    std::uint32_t subsystem;
    std::string_view marketingName;
    std::string_view codeName;
};

std::span<const ControllerIdentity> controllerIdentities();
std::span<const ControllerSubsystem> controllerSubsystems();
std::span<const ControllerDisplayName> controllerDisplayNames();
std::span<const HostBusAdapterName> hostBusAdapterNames();

} // namespace Operations::CatalogueRows
