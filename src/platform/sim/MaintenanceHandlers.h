#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Platform::Sim
{

// The maintenance state of the RAID controllers of one machine: for how long
// they blink the locator lights of which devices. Sense Maintenance (0x17)
// reports it and Set Maintenance (0x16) replaces it, in the controller's
// MAINTENANCE_OPERATION buffer (512 bytes, little-endian): the duration in
// tenths of a second at 0, the elapsed time at 4, one flag byte per device
// number (bit 0: blink) and the structure's lengths. Up to 128 physical
// devices (Adapter::maxPhysicalDevices) the flags are the first bytes of the
// 256 at offset 8; above that they follow the 512 bytes, one per device,
// located by the offset at 264, and the 256 bytes stay zero. The sensed
// buffer states its maximum device count at 266, its total length at 268 and
// its fixed length (512) at 272.
//
// A Set Maintenance whose flags lie outside what it sent (an extended offset
// of 0 or past its end) is refused as an invalid field and changes nothing.
// Refusals of either command are armed with Bmic::checkCondition. Safe to use
// from several threads.
namespace Bmic
{
constexpr std::uint8_t SetMaintenance = 0x16;
constexpr std::uint8_t SenseMaintenance = 0x17;
} // namespace Bmic

class ControllerMaintenance
{
public:
    struct State
    {
        std::uint32_t duration = 0; // tenths of a second
        std::uint32_t elapsed = 0;
        std::vector<std::uint8_t> flags; // per device number
    };

    // The controller's state; no flags before anything set it.
    State state(const std::string& controllerId) const;
    void setState(const std::string& controllerId, State state);
    // The device numbers whose blink flag is set.
    std::set<std::uint16_t> blinking(const std::string& controllerId) const;
    unsigned setCount(const std::string& controllerId) const;

    // --- Serving -----------------------------------------------------------
    CdbResult sense(const BmicCall& call) const;
    CdbResult set(const BmicCall& call);

private:
    // The controller's state, or before anything set it the one its
    // topology entry describes (ControllerState::identify).
    State stateOf(const Adapter& controller) const;

    mutable std::mutex m_mutex;
    std::map<std::string, State, std::less<>> m_states;
    std::map<std::string, unsigned, std::less<>> m_sets;
};

void installMaintenanceHandlers(HandlerTable& table);

} // namespace Platform::Sim
