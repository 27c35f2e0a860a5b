#pragma once

#include "platform/sim/HandlerTable.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace Platform::Sim
{

class Adapter;
class ControllerFirmwareStore;

// The online firmware activation of the RAID controllers: one controller
// command (ControllerInfo::OnlineFirmwareActivation, 0xD4) whose index word
// chooses the function.
namespace Bmic
{
namespace Activation
{
constexpr std::uint32_t Validate = 1; // read: the 16-byte answer
constexpr std::uint32_t Initiate = 2; // write the delay, read the answer back
constexpr std::uint32_t Status = 3;   // read: state, percent, delays
constexpr std::uint32_t Abort = 4;    // write, read the answer back

// Activation states of the status report.
constexpr std::uint8_t Flushing = 1;
constexpr std::uint8_t FinalCheck = 3;
constexpr std::uint8_t Resetting = 6;
constexpr std::uint8_t InitiateDelaying = 0xFB;
constexpr std::uint8_t LastAttemptAborted = 0xFC;
constexpr std::uint8_t InitiatePending = 0xFD;
constexpr std::uint8_t NotRunning = 0xFF;

// Reasons of a refused validate or initiate: bit n of reply byte 1 is
// reason bit n, bit n of byte 2 reason bit 8 + n.
constexpr std::uint16_t NotEnabled = 0x0001;
constexpr std::uint16_t Running = 0x0400;
constexpr std::uint16_t InvalidHeader = 0x2000;

// Reasons of a refused abort (the answer's byte 1).
constexpr std::uint8_t AbortNotEnabled = 1;
constexpr std::uint8_t AbortNotRunning = 2;
constexpr std::uint8_t AbortTooLate = 3;
} // namespace Activation
} // namespace Bmic

// The state of each RAID controller's online firmware activation, starting
// from its topology ("controller" section, "activation"): whether it is
// supported and enabled, the state code, percentage and delays.
//
// - Validate answers whether an activation could start now: response code 0,
//   or 1 with reason bits: the topology's "refusalReasons", not enabled,
//   running (a pending initiation counts), and no flashed image waiting
//   (ControllerFirmwareStore) as an invalid header.
// - Initiate, refused for the same reasons (nothing changes), else starts
//   the activation after the delay it carries (minutes of virtual time):
//   state InitiatePending with the delay set and the minutes remaining
//   (rounded up), then, once the delay has run, the waiting image becomes
//   the running one and the state NotRunning. Without a delay that happens
//   at once.
// - Abort stops a pending initiation or an activation still flushing or
//   pausing background activity (state LastAttemptAborted; the image keeps
//   waiting); later states cannot be aborted. Its answer: 0, or 1 with the
//   reason (AbortNotEnabled, AbortNotRunning, AbortTooLate).
// - Status reports the state now.
//
// A controller without activation refuses every function (CHECK
// CONDITION, ILLEGAL REQUEST, INVALID FIELD IN CDB), as it refuses an index
// word that names none. Safe to use from several threads.
class FirmwareActivation
{
public:
    struct Status
    {
        std::uint8_t state = Bmic::Activation::NotRunning;
        std::uint8_t percentComplete = 0;
        std::uint16_t delaySet = 0;
        std::uint16_t delayRemaining = 0;
    };

    explicit FirmwareActivation(ControllerFirmwareStore& store) : m_store(store) {}

    Status status(const Adapter& controller);
    // Puts the controller's activation in a state with its progress, as a
    // controller found in the middle of an activation reports it; the delays
    // stay.
    void putInState(const Adapter& controller, std::uint8_t state, std::uint8_t percentComplete);
    // The delay the last initiation carried, and the count of initiations
    // and aborts the controller took.
    std::uint16_t lastDelay(const std::string& controllerId) const;
    unsigned initiations(const std::string& controllerId) const;
    unsigned aborts(const std::string& controllerId) const;

    // --- Serving -----------------------------------------------------------
    CdbResult serve(const BmicCall& call);

private:
    struct State
    {
        Status status;
        std::chrono::nanoseconds delayStart{};
        unsigned initiations = 0;
        unsigned aborts = 0;
        std::uint16_t lastDelay = 0;
    };

    // The controller's state brought up to now (a delay that has run out
    // activates); m_mutex held.
    State& current(const Adapter& controller);
    void activate(const Adapter& controller, State& state);
    std::uint16_t refusalReasons(const Adapter& controller, const State& state) const;

    ControllerFirmwareStore& m_store;
    mutable std::mutex m_mutex;
    std::map<std::string, State, std::less<>> m_states;
};

// The handler of the activation command on RAID controllers.
void installFirmwareActivationHandlers(HandlerTable& table);

} // namespace Platform::Sim
