#pragma once

#include <cstdint>
#include <span>

namespace Platform::Sim
{

class Adapter;
class HandlerTable;

// The controller commands through which a RAID controller reports its state
// (ControllerState): feature pages (0x61), expansion ability (0x59), cache
// configuration (0xC1), controller parameters (0x64), the encryption reports
// (0x1E by sub-code in the index: 1, 3, 6, 7, 8, 9, 10 and 13; refused while
// the controller has no encryption), surface status (0x70) and monitoring
// status (0x72); the online firmware activation status (0xD4, index 3) is
// FirmwareActivation's. The logical drive commands are
// ArrayConfigHandlers'.
namespace ControllerInfo
{
constexpr std::uint8_t SenseEncryption = 0x1E;
constexpr std::uint8_t SenseExpansionAbility = 0x59;
constexpr std::uint8_t SenseControllerParameters = 0x64;
constexpr std::uint8_t SenseSurfaceStatus = 0x70;
constexpr std::uint8_t SenseMonitoringStatus = 0x72;
constexpr std::uint8_t SenseCacheConfiguration = 0xC1;
// Served by FirmwareActivation.
constexpr std::uint8_t OnlineFirmwareActivation = 0xD4;
} // namespace ControllerInfo

// Writes the state's flags into an Identify Controller reply the identity
// handler built: modes, zoning and dual domain (for a controller without
// feature pages), encryption state and feature bits, and whether the
// controller answers Sense Feature Pages.
void applyControllerState(const Adapter& adapter, std::span<std::uint8_t> identify);

void installControllerInfoHandlers(HandlerTable& table);

} // namespace Platform::Sim
