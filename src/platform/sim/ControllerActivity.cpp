// Background activity, hot-plug events, the active ROM image and soft resets
// of the RAID controllers.
#include "platform/sim/ControllerActivity.h"

#include "platform/sim/Adapter.h"
#include "platform/sim/Machine.h"

namespace Platform::Sim
{

// Answers a copy taken under the lock, so callers never hold a reference into the map. A
// controller never served gets a default State (nothing held, image 0, no counts) without an entry
// being inserted.
ControllerActivity::State ControllerActivity::stateOf(const std::string& controllerId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(controllerId);
    return it == m_states.end() ? State() : it->second;
}

// Each reader takes its own snapshot, so two reads in a row can disagree when another thread
// serves a command in between.
bool ControllerActivity::hotPlugEventsHeld(const std::string& controllerId) const
{
    return stateOf(controllerId).hotPlugEventsHeld;
}

unsigned ControllerActivity::activeRomImage(const std::string& controllerId) const
{
    return stateOf(controllerId).activeRomImage;
}

unsigned ControllerActivity::romToggles(const std::string& controllerId) const
{
    return stateOf(controllerId).romToggles;
}

unsigned ControllerActivity::softResets(const std::string& controllerId) const
{
    return stateOf(controllerId).softResets;
}

CdbResult ControllerActivity::pauseBackgroundActivity(const BmicCall& call)
{
    return setBackgroundActivity(call, true);
}

CdbResult ControllerActivity::resumeBackgroundActivity(const BmicCall& call)
{
    return setBackgroundActivity(call, false);
}

// The paused state lives in the Machine, shared with CSMI, while the hot-plug hold lives here. The
// hold follows paused only when the flag bit is set, so a resume without the flag keeps a hold
// that an earlier flagged pause set.
CdbResult ControllerActivity::setBackgroundActivity(const BmicCall& call, bool paused)
{
    const Adapter& controller = call.cdb.adapter;
    call.cdb.machine.setBackgroundActivityPaused(controller, paused);
    if ((call.index & Bmic::HotPlugEventsFlag) != 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states[controller.id].hotPlugEventsHeld = paused;
    }
    return CdbResult::good();
}

CdbResult ControllerActivity::toggleActiveRom(const BmicCall& call)
{
    const Adapter& controller = call.cdb.adapter;
    // Checked before the lock is taken, so a controller without a recovery ROM gets no map entry
    // and no toggle count.
    if (!controller.recoveryRom)
    {
        return CdbResult::invalidOpcode();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    State& state = m_states[controller.id];
    // XOR flips between 0 and 1; two toggles bring a controller back to image 0 with romToggles at
    // 2.
    state.activeRomImage ^= 1;
    ++state.romToggles;
    return CdbResult::good();
}

CdbResult ControllerActivity::softReset(const BmicCall& call)
{
    const Adapter& controller = call.cdb.adapter;
    // Resumes background activity in the Machine and releases the hold, but leaves activeRomImage
    // and romToggles alone.
    call.cdb.machine.setBackgroundActivityPaused(controller, false);
    std::lock_guard<std::mutex> lock(m_mutex);
    State& state = m_states[controller.id];
    state.hotPlugEventsHeld = false;
    ++state.softResets;
    return CdbResult::good();
}

// Each lambda looks the handling object up through the call's machine, so every machine serves its
// own controllers' state.
void installControllerActivityHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Bmic::ToggleActiveRom,
                  [](const BmicCall& call)
                  { return call.cdb.machine.controllerActivity().toggleActiveRom(call); });
    table.addBmic(Controller, Bmic::SoftReset,
                  [](const BmicCall& call) { return call.cdb.machine.controllerActivity().softReset(call); });
}

} // namespace Platform::Sim
