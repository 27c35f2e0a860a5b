#pragma once

#include <optional>
#include <string_view>

namespace Platform::Sim
{

// What a device of the simulated machine is. The first five are adapters
// (each has a device node of its own); the rest sit behind an adapter.
enum class DeviceKind
{
    RaidController,       // array controller under the controller pass-through signature
    PqiController,        // array controller reached through CSMI
    AdapterApiController, // array controller reached through the adapter API
    CsmiHba,              // CSMI SAS host bus adapter
    NvmeDevice,           // NVMe device
    Sep,                  // storage enclosure processor
    Expander,
    Drive,
    TapeDrive,
    LogicalDrive,
    ExternalController, // array controller of an external storage box (ExternalControllers.h)
};

bool isAdapterKind(DeviceKind kind);

// The names used in topology files and log lines ("raidController", "sep", ...).
std::string_view deviceKindName(DeviceKind kind);
std::optional<DeviceKind> deviceKindFromName(std::string_view name);

} // namespace Platform::Sim
