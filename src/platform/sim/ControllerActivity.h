#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace Platform::Sim
{

// Controller commands (BMIC) that change how a RAID controller runs rather
// than what it reports; with pause and resume background activity (0x98,
// 0x99, BmicHandlers.h) they are served by the machine's ControllerActivity.
namespace Bmic
{
constexpr std::uint8_t ToggleActiveRom = 0xFC; // switch to the other firmware ROM image
constexpr std::uint8_t SoftReset = 0x40;       // restart the controller's firmware
// Pause and resume: bit 0 of the index word says whether hot-plug events go
// with background activity.
constexpr std::uint32_t HotPlugEventsFlag = 0x1;
} // namespace Bmic

// The running state of the RAID controllers of one machine: whether their
// background activity is paused (Machine::backgroundActivityPaused, shared
// with the pause and resume that CSMI sends for a device), whether they hold
// back hot-plug events, which of their two firmware ROM images is active, and
// how often they were told to toggle it or to reset.
//
// - Pause background activity pauses it; with the hot-plug flag the
//   controller also holds back hot-plug events. Without the flag the events
//   stay as they were.
// - Resume background activity resumes it; with the flag hot-plug events flow
//   again. Without it they stay as they were (held, when a pause held them).
// - Toggle active ROM switches a controller with a recovery ROM
//   (Adapter::recoveryRom) to its other image. A controller without one does
//   not know the command (CHECK CONDITION, ILLEGAL REQUEST, INVALID COMMAND
//   OPERATION CODE) and nothing changes.
// - Soft reset restarts the controller's firmware: background activity runs
//   and hot-plug events flow again; the active image stays.
//
// Refusals of any of these commands are armed as faults of the machine's
// injector (Bmic::checkCondition and the like); a refused command changes
// nothing. Safe to use from several threads.
class ControllerActivity
{
public:
    bool hotPlugEventsHeld(const std::string& controllerId) const;
    // 0: the first image, 1: the other one.
    unsigned activeRomImage(const std::string& controllerId) const;
    unsigned romToggles(const std::string& controllerId) const;
    unsigned softResets(const std::string& controllerId) const;

    // --- Serving -----------------------------------------------------------
    CdbResult pauseBackgroundActivity(const BmicCall& call);
    CdbResult resumeBackgroundActivity(const BmicCall& call);
    CdbResult toggleActiveRom(const BmicCall& call);
    CdbResult softReset(const BmicCall& call);

private:
    struct State
    {
        bool hotPlugEventsHeld = false;
        unsigned activeRomImage = 0;
        unsigned romToggles = 0;
        unsigned softResets = 0;
    };

    State stateOf(const std::string& controllerId) const;
    // Pause or resume; with the hot-plug flag the events go along.
    CdbResult setBackgroundActivity(const BmicCall& call, bool paused);

    mutable std::mutex m_mutex;
    std::map<std::string, State, std::less<>> m_states;
};

// The handlers of toggle active ROM and soft reset on RAID controllers (pause
// and resume are installed with the other controller commands).
void installControllerActivityHandlers(HandlerTable& table);

} // namespace Platform::Sim
