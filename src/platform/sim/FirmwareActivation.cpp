// The online firmware activation of the RAID controllers.
#include "platform/sim/FirmwareActivation.h"

#include "platform/Clock.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/ControllerFirmwareStore.h"
#include "platform/sim/ControllerInfoHandlers.h"
#include "platform/sim/Machine.h"

#include <vector>

namespace Platform::Sim
{

namespace
{

namespace Io = Platform::StorageIo;
namespace A = Bmic::Activation;

// Every validate, initiate, abort and status reply is 16 bytes, zero past the fields written.
constexpr std::size_t AnswerSize = 16;
constexpr std::chrono::nanoseconds Minute = std::chrono::minutes(1);

// Counts as running: states Flushing through Resetting (1 to 6) and a pending initiation.
// LastAttemptAborted, InitiateDelaying and NotRunning do not.
bool running(std::uint8_t state)
{
    return (state >= A::Flushing && state <= A::Resetting) || state == A::InitiatePending;
}

CdbResult answer(std::uint8_t responseCode, std::uint8_t byte1, std::uint8_t byte2)
{
    std::vector<std::uint8_t> reply(AnswerSize, 0);
    Io::writeU8(reply, 0, responseCode);
    Io::writeU8(reply, 1, byte1);
    Io::writeU8(reply, 2, byte2);
    return CdbResult::good(std::move(reply));
}

// Low reason byte into reply byte 1, high byte into byte 2. For example, Running | InvalidHeader =
// 0x2400 gives code 1, byte 1 0x00 and byte 2 0x24. No reasons gives an all-zero reply with code
// 0.
CdbResult refusal(std::uint16_t reasons)
{
    return answer(reasons == 0 ? 0 : 1, static_cast<std::uint8_t>(reasons & 0xFF),
                  static_cast<std::uint8_t>(reasons >> 8));
}

} // namespace

FirmwareActivation::State& FirmwareActivation::current(const Adapter& controller)
{
    // Only the first call for a controller seeds its state from the topology; later changes to the
    // topology's activation values no longer reach the status.
    auto [it, added] = m_states.try_emplace(controller.id);
    State& state = it->second;
    if (added)
    {
        const ControllerState::Activation& topology = controller.controllerState.activation;
        state.status =
            Status{topology.state, topology.percentComplete, topology.delaySet, topology.delayRemaining};
    }
    // A zero delayStart means no timer runs. A pending state taken from the topology or put by
    // putInState therefore never runs out; only an accepted initiation starts the clock.
    if (state.status.state == A::InitiatePending && state.delayStart != std::chrono::nanoseconds{})
    {
        const std::chrono::nanoseconds elapsed = Platform::Clock::monotonic() - state.delayStart;
        const std::chrono::nanoseconds delay = state.status.delaySet * Minute;
        if (elapsed >= delay)
        {
            activate(controller, state);
        }
        else
        {
            // Remaining minutes rounded up: a 5-minute delay with 2 minutes 30 seconds elapsed
            // leaves 2.5 minutes, reported as 3. At 4 minutes 59 seconds elapsed it is still 1.
            state.status.delayRemaining =
                static_cast<std::uint16_t>((delay - elapsed + Minute - std::chrono::nanoseconds(1)) / Minute);
        }
    }
    return state;
}

// The store's waiting image becomes the running one. The status goes back to its defaults
// (NotRunning, zero percent and delays), and clearing delayStart stops the timer.
void FirmwareActivation::activate(const Adapter& controller, State& state)
{
    m_store.activate(controller.id);
    state.status = Status{};
    state.delayStart = {};
}

std::uint16_t FirmwareActivation::refusalReasons(const Adapter& controller, const State& state) const
{
    const ControllerState::Activation& topology = controller.controllerState.activation;
    // The topology's fixed reasons are combined with the ones that depend on the state now, so
    // several bits can be set at once.
    std::uint16_t reasons = topology.refusalReasons;
    if (!topology.enabled)
    {
        reasons |= A::NotEnabled;
    }
    if (running(state.status.state))
    {
        reasons |= A::Running;
    }
    if (!m_store.activationPending(controller.id))
    {
        reasons |= A::InvalidHeader;
    }
    return reasons;
}

FirmwareActivation::Status FirmwareActivation::status(const Adapter& controller)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return current(controller).status;
}

// Going through current first lets a delay that has already run out activate before the new state
// is written over it.
void FirmwareActivation::putInState(const Adapter& controller, std::uint8_t state,
                                    std::uint8_t percentComplete)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Status& status = current(controller).status;
    status.state = state;
    status.percentComplete = percentComplete;
}

// Looked up with find rather than current, so asking about a controller never seen gives 0 without
// creating its state.
std::uint16_t FirmwareActivation::lastDelay(const std::string& controllerId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(controllerId);
    return it == m_states.end() ? 0 : it->second.lastDelay;
}

unsigned FirmwareActivation::initiations(const std::string& controllerId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(controllerId);
    return it == m_states.end() ? 0 : it->second.initiations;
}

unsigned FirmwareActivation::aborts(const std::string& controllerId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(controllerId);
    return it == m_states.end() ? 0 : it->second.aborts;
}

CdbResult FirmwareActivation::serve(const BmicCall& call)
{
    const Adapter& controller = call.cdb.adapter;
    const ControllerState::Activation& topology = controller.controllerState.activation;
    // Checked before the lock is taken and before any state is created for the controller.
    if (!topology.supported)
    {
        return CdbResult::invalidField();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    State& state = current(controller);
    switch (call.index)
    {
    case A::Validate:
        return call.write ? CdbResult::invalidField() : refusal(refusalReasons(controller, state));
    case A::Initiate:
    {
        // The written data must hold at least the two-byte little-endian delay in minutes; shorter
        // data is an invalid field.
        if (!call.write || call.cdb.dataOut.size() < 2)
        {
            return CdbResult::invalidField();
        }
        const std::uint16_t reasons = refusalReasons(controller, state);
        if (reasons != 0)
        {
            return refusal(reasons);
        }
        // lastDelay and the initiation count change only for an initiation that was accepted.
        const std::uint16_t delay = Io::readLe16(call.cdb.dataOut, 0);
        state.lastDelay = delay;
        ++state.initiations;
        if (delay == 0)
        {
            activate(controller, state);
        }
        else
        {
            state.status = Status{A::InitiatePending, 0, delay, delay};
            state.delayStart = Platform::Clock::monotonic();
        }
        return refusal(0);
    }
    case A::Status:
    {
        if (call.write)
        {
            return CdbResult::invalidField();
        }
        // Layout: byte 0 the state, byte 1 the percentage, bytes 2-3 the delay set and bytes 4-5
        // the minutes remaining, both little-endian.
        std::vector<std::uint8_t> reply(AnswerSize, 0);
        Io::writeU8(reply, 0, state.status.state);
        Io::writeU8(reply, 1, state.status.percentComplete);
        Io::writeLe16(reply, 2, state.status.delaySet);
        Io::writeLe16(reply, 4, state.status.delayRemaining);
        return CdbResult::good(std::move(reply));
    }
    case A::Abort:
    {
        if (!call.write)
        {
            return CdbResult::invalidField();
        }
        // Abort has its own checks, in this order: enabled, running, not too late. The topology's
        // refusal reasons and the store play no part.
        if (!topology.enabled)
        {
            return answer(1, A::AbortNotEnabled, 0);
        }
        const std::uint8_t now = state.status.state;
        if (!running(now))
        {
            return answer(1, A::AbortNotRunning, 0);
        }
        // From FinalCheck to Resetting (3 to 6) it is too late; Flushing, state 2 and a pending
        // initiation can still be aborted.
        if (now >= A::FinalCheck && now <= A::Resetting)
        {
            return answer(1, A::AbortTooLate, 0);
        }
        ++state.aborts;
        // The store is not touched, so the flashed image keeps waiting and a later initiate can
        // still succeed.
        state.status = Status{A::LastAttemptAborted, 0, 0, 0};
        state.delayStart = {};
        return answer(0, 0, 0);
    }
    default:
        return CdbResult::invalidField();
    }
}

void installFirmwareActivationHandlers(HandlerTable& table)
{
    // Every call goes to the one FirmwareActivation of the machine that received it, which keeps
    // per-controller state across calls.
    table.addBmic(DeviceKind::RaidController, ControllerInfo::OnlineFirmwareActivation,
                  [](const BmicCall& call) { return call.cdb.machine.firmwareActivation().serve(call); });
}

} // namespace Platform::Sim
