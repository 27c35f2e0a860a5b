#pragma once

#include <cstdint>

namespace Interface::SysMod
{

// How a device is reached: field 20 of its device path.
namespace ProtocolCode
{
constexpr std::uint32_t Ciss = 0;
constexpr std::uint32_t CissPqi = 1;
constexpr std::uint32_t Sis = 2;
constexpr std::uint32_t Csmi = 3;
constexpr std::uint32_t CsmiPqi = 4;
constexpr std::uint32_t Scsi = 5;
constexpr std::uint32_t EsxZkoa = 7;
constexpr std::uint32_t EsxPqi = 8;
// SPT_NONE: no usable protocol.
constexpr std::uint32_t None = 9;
} // namespace ProtocolCode

} // namespace Interface::SysMod
