#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Sim
{

class HandlerTable;

// SMP REPORT GENERAL and DISCOVER of the expanders, whether the frame came
// through CSMI directly or carried in a controller command.
//
// How an expander's phys are cabled: phy (bay - 1) holds the drive of that
// bay; the four phys from the one a downstream expander's path names lead to
// that expander; the link to where the expander itself hangs (the adapter
// port, or the expander before it) uses the four phys below the last four,
// the link of a second path the four below those; a device on a bay phy wins
// over a link. The phy after the last real one is the virtual phy that
// carries the expander's own SEP, so REPORT GENERAL counts one phy more than
// the expander has.
namespace Smp
{
constexpr std::uint8_t ReportGeneral = 0x00;
constexpr std::uint8_t Discover = 0x10;

// Function results.
constexpr std::uint8_t Accepted = 0x00;
constexpr std::uint8_t PhyDoesNotExist = 0x10;
constexpr std::uint8_t InvalidRequestFrameLength = 0x13;

// Offsets in the response frame after its first four bytes (the frame's
// own byte numbers minus 4).
constexpr std::size_t GeneralNumberOfPhys = 9 - 4;
constexpr std::size_t GeneralEnclosureIdentifier = 12 - 4; // 8
constexpr std::size_t GeneralResponseSize = 32 - 4;
constexpr std::size_t DiscoverPhyIdentifier = 9 - 4;
constexpr std::size_t DiscoverAttachedDeviceType = 12 - 4; // bits 4..6
constexpr std::size_t DiscoverLinkRate = 13 - 4;
constexpr std::size_t DiscoverInitiatorProtocols = 14 - 4;
constexpr std::size_t DiscoverTargetProtocols = 15 - 4;
constexpr std::size_t DiscoverSasAddress = 16 - 4;         // 8
constexpr std::size_t DiscoverAttachedSasAddress = 24 - 4; // 8
constexpr std::size_t DiscoverAttachedPhyIdentifier = 32 - 4;
constexpr std::size_t DiscoverVirtualPhy = 43 - 4; // bit 7
constexpr std::size_t DiscoverResponseSize = 64 - 4;
// Byte 9 of the request frame.
constexpr std::size_t DiscoverRequestPhy = 9 - 4;

constexpr std::uint8_t EndDevice = 0x10;
constexpr std::uint8_t EdgeExpander = 0x20;
constexpr std::uint8_t TargetSata = 0x01;
constexpr std::uint8_t TargetSmp = 0x02;
constexpr std::uint8_t TargetSsp = 0x08;
constexpr std::uint8_t InitiatorAll = 0x0E; // SSP, STP and SMP initiator
constexpr std::uint8_t VirtualPhyBit = 0x80;
constexpr std::uint8_t LinkRate6G = 0x0A;
} // namespace Smp

void installSmpHandlers(HandlerTable& table);

} // namespace Platform::Sim
