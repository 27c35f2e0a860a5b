#pragma once

#include <cstdint>

namespace Interface::SysMod
{

// Direction of the data of a request, the first field of every request.
namespace TransferKind
{
constexpr std::uint32_t DataIn = 0;   // from the device
constexpr std::uint32_t DataOut = 2;  // to the device
constexpr std::uint32_t DataBoth = 4; // both ways
constexpr std::uint32_t NoData = 5;
} // namespace TransferKind

} // namespace Interface::SysMod
