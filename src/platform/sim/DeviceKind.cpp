/*
 * Maps each DeviceKind to its text name and back, and tells which kinds are adapters.
 */
#include "platform/sim/DeviceKind.h"

#include <array>
#include <utility>

namespace Platform::Sim
{
namespace
{

// Both lookups scan this one array in order. A kind missing here is named "unknown" and cannot be
// parsed, and each name must stay unique.
constexpr std::array<std::pair<DeviceKind, std::string_view>, 11> names{{
    {DeviceKind::RaidController, "raidController"},
    {DeviceKind::PqiController, "pqiController"},
    {DeviceKind::AdapterApiController, "adapterApiController"},
    {DeviceKind::CsmiHba, "csmiHba"},
    {DeviceKind::NvmeDevice, "nvmeDevice"},
    {DeviceKind::Sep, "sep"},
    {DeviceKind::Expander, "expander"},
    {DeviceKind::Drive, "drive"},
    {DeviceKind::TapeDrive, "tapeDrive"},
    {DeviceKind::LogicalDrive, "logicalDrive"},
    {DeviceKind::ExternalController, "externalController"},
}};

} // namespace

// Only these five kinds count as adapters; ExternalController and all others answer false.
bool isAdapterKind(DeviceKind kind)
{
    switch (kind)
    {
    case DeviceKind::RaidController:
    case DeviceKind::PqiController:
    case DeviceKind::AdapterApiController:
    case DeviceKind::CsmiHba:
    case DeviceKind::NvmeDevice:
        return true;
    default:
        return false;
    }
}

std::string_view deviceKindName(DeviceKind kind)
{
    for (const auto& [value, name] : names)
    {
        if (value == kind)
        {
            return name;
        }
    }
    return "unknown";
}

// The match is exact and case-sensitive: "Sep" gives none, "sep" gives DeviceKind::Sep.
std::optional<DeviceKind> deviceKindFromName(std::string_view name)
{
    for (const auto& [value, text] : names)
    {
        if (text == name)
        {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace Platform::Sim
