// Firmware images handed to the RAID controllers in pieces and flashed.
#include "platform/sim/ControllerFirmwareStore.h"

#include "platform/sim/Adapter.h"
#include "platform/sim/Machine.h"

#include <algorithm>

namespace Platform::Sim
{

namespace
{

// The sense key and additional sense codes of the refusals built here beyond CdbResult's
// ready-made ones.
constexpr std::uint8_t IllegalRequest = 0x05;
constexpr std::uint8_t InvalidFieldInParameterList = 0x26;
constexpr std::uint8_t CommandSequenceError = 0x2C;

} // namespace

// Copies the state under the lock; an unknown controller gets an empty default State without an
// entry being inserted.
ControllerFirmwareStore::State ControllerFirmwareStore::stateOf(const std::string& controllerId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(controllerId);
    return it == m_states.end() ? State() : it->second;
}

std::vector<std::uint32_t> ControllerFirmwareStore::collectedIndexWords(const std::string& controllerId) const
{
    return stateOf(controllerId).indexWords;
}

std::vector<std::uint8_t> ControllerFirmwareStore::collectedImage(const std::string& controllerId) const
{
    return stateOf(controllerId).collected;
}

std::vector<std::uint8_t> ControllerFirmwareStore::flashedImage(const std::string& controllerId) const
{
    return stateOf(controllerId).flashed;
}

std::optional<std::uint32_t> ControllerFirmwareStore::flashIndex(const std::string& controllerId) const
{
    return stateOf(controllerId).flashIndex;
}

unsigned ControllerFirmwareStore::flashes(const std::string& controllerId) const
{
    return stateOf(controllerId).flashes;
}

unsigned ControllerFirmwareStore::frees(const std::string& controllerId) const
{
    return stateOf(controllerId).frees;
}

bool ControllerFirmwareStore::activationPending(const std::string& controllerId) const
{
    return stateOf(controllerId).pending;
}

// Does nothing without a pending flash, so activating twice after one flash copies the image only
// once.
void ControllerFirmwareStore::activate(const std::string& controllerId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    State& state = m_states[controllerId];
    if (state.pending)
    {
        state.running = state.flashed;
        state.pending = false;
    }
}

std::vector<std::uint8_t> ControllerFirmwareStore::runningImage(const std::string& controllerId) const
{
    return stateOf(controllerId).running;
}

// Counts down per controller: 1 refuses the very next piece and 0 disarms. Arming again replaces
// the earlier count.
void ControllerFirmwareStore::refusePiece(const std::string& controllerId, unsigned nthFromNow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states[controllerId].refuseIn = nthFromNow;
}

CdbResult ControllerFirmwareStore::collect(const BmicCall& call)
{
    // Only a write carries a piece; a read is refused before the refusal countdown or the
    // collection is touched.
    if (!call.write)
    {
        return CdbResult::invalidField();
    }
    // For example, index 0x0100FF01 gives number 0x01 | 0x00 << 8 = 1 and count 0xFF | 0x01 << 8 =
    // 511, that is, piece 1 of 511.
    const auto number = static_cast<std::uint16_t>((call.index & 0xFF) | (call.index >> 16 & 0xFF) << 8);
    const auto count = static_cast<std::uint16_t>((call.index >> 8 & 0xFF) | (call.index >> 24 & 0xFF) << 8);
    // The piece is the shorter of the requested transfer length and the data actually sent.
    const std::span<const std::uint8_t> piece =
        call.cdb.dataOut.first(std::min<std::size_t>(call.length, call.cdb.dataOut.size()));

    std::lock_guard<std::mutex> lock(m_mutex);
    State& state = m_states[call.cdb.adapter.id];
    // The countdown runs on every collect call, before validation. The refused piece is not
    // recorded, and the countdown ends at 0, so later pieces are served normally.
    if (state.refuseIn != 0 && --state.refuseIn == 0)
    {
        return CdbResult::checkCondition(IllegalRequest, InvalidFieldInParameterList, 0);
    }
    const bool first = state.indexWords.empty();
    const bool last = number == count;
    // A piece is in order when its number is one past the pieces held and, after the first, its
    // count matches the one stored. With two pieces held, only number 3 of the same count is
    // accepted. Number 0 never matches.
    const bool inOrder = number == state.indexWords.size() + 1 && (first || count == state.count);
    // An image of 40000 bytes goes as three pieces of 16384, 16384 and 7232 bytes. A last piece
    // may also be a full 16384 bytes, but it may not be empty.
    const bool fits = last ? !piece.empty() && piece.size() <= Bmic::CollectPieceSize
                           : piece.size() == Bmic::CollectPieceSize;
    // Once all n pieces are held, any further piece has number n + 1 > n or is out of order. A new
    // image therefore needs Free Collected Buffer first.
    if (count == 0 || number > count || !inOrder || !fits)
    {
        return CdbResult::invalidField();
    }
    state.count = count;
    state.indexWords.push_back(call.index);
    state.collected.insert(state.collected.end(), piece.begin(), piece.end());
    return CdbResult::good();
}

// Forgets only the collection; flashed, running, pending and flashIndex stay. The frees count
// grows even when nothing was collected.
CdbResult ControllerFirmwareStore::freeCollected(const BmicCall& call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    State& state = m_states[call.cdb.adapter.id];
    state.indexWords.clear();
    state.collected.clear();
    state.count = 0;
    ++state.frees;
    return CdbResult::good();
}

CdbResult ControllerFirmwareStore::flash(const BmicCall& call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    State& state = m_states[call.cdb.adapter.id];
    // Requires a complete collection: a count was set and exactly that many pieces are held, so a
    // free or an unfinished upload makes the flash a sequence error.
    if (state.count == 0 || state.indexWords.size() != state.count)
    {
        return CdbResult::checkCondition(IllegalRequest, CommandSequenceError, 0);
    }
    // The collection is copied and stays, so flashing again without a new upload flashes the same
    // image and counts again.
    state.flashed = state.collected;
    state.flashIndex = call.index;
    // An earlier flashed image that was never activated is replaced, and the one pending flag now
    // stands for the new image.
    state.pending = true;
    ++state.flashes;
    return CdbResult::good();
}

void installControllerFirmwareHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Bmic::CollectBuffer,
                  [](const BmicCall& call) { return call.cdb.machine.controllerFirmware().collect(call); });
    table.addBmic(Controller, Bmic::FreeCollectedBuffer,
                  [](const BmicCall& call)
                  { return call.cdb.machine.controllerFirmware().freeCollected(call); });
    table.addBmic(Controller, Bmic::FlashControllerFirmware,
                  [](const BmicCall& call) { return call.cdb.machine.controllerFirmware().flash(call); });
}

} // namespace Platform::Sim
