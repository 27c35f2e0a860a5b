#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Sim
{

// The controller commands that hand a RAID controller a new firmware image.
namespace Bmic
{
constexpr std::uint8_t CollectBuffer = 0xD2;       // one piece of the image (write)
constexpr std::uint8_t FreeCollectedBuffer = 0xD3; // forget the pieces collected
constexpr std::uint8_t FlashControllerFirmware = 0xF7;
// Every piece but the last is this long.
constexpr std::size_t CollectPieceSize = 16384;
} // namespace Bmic

// The firmware images the RAID controllers of a machine are given. A
// controller collects an image in numbered pieces and flashes what it
// collected when told to; the flashed image then waits until an online
// activation (FirmwareActivation) makes it the running one.
//
// - Collect Buffer: the index word holds the piece number j (from 1) and the
//   piece count n, each split into bytes: bits 0-7 j's low byte, 8-15 n's low
//   byte, 16-23 j's high byte, 24-31 n's high byte. The pieces must come in
//   order, 1 to n with one n, each but the last Bmic::CollectPieceSize bytes
//   long (the last 1 to that many); anything else is refused (CHECK
//   CONDITION, ILLEGAL REQUEST, INVALID FIELD IN CDB) and changes nothing.
// - Free Collected Buffer: the pieces are forgotten.
// - Flash Controller Firmware: with every piece collected, the collected
//   image is flashed (the index word is kept: 2 asks for the option the
//   library calls VAMO); before that it is refused (ILLEGAL REQUEST, COMMAND
//   SEQUENCE ERROR). The pieces stay collected until freed.
//
// A refusal of the n-th piece from now is armed with refusePiece (ILLEGAL
// REQUEST, INVALID FIELD IN PARAMETER LIST). Safe to use from several threads.
class ControllerFirmwareStore
{
public:
    // The index words of the pieces collected since the last free, in order,
    // and their bytes joined.
    std::vector<std::uint32_t> collectedIndexWords(const std::string& controllerId) const;
    std::vector<std::uint8_t> collectedImage(const std::string& controllerId) const;
    // The image flashed last, and the index word of that flash (none: no
    // flash yet).
    std::vector<std::uint8_t> flashedImage(const std::string& controllerId) const;
    std::optional<std::uint32_t> flashIndex(const std::string& controllerId) const;
    unsigned flashes(const std::string& controllerId) const;
    unsigned frees(const std::string& controllerId) const;
    // A flashed image not yet activated.
    bool activationPending(const std::string& controllerId) const;
    // The flashed image becomes the running one (an online activation ran).
    void activate(const std::string& controllerId);
    std::vector<std::uint8_t> runningImage(const std::string& controllerId) const;

    void refusePiece(const std::string& controllerId, unsigned nthFromNow);

    // --- Serving -----------------------------------------------------------
    CdbResult collect(const BmicCall& call);
    CdbResult freeCollected(const BmicCall& call);
    CdbResult flash(const BmicCall& call);

private:
    struct State
    {
        std::vector<std::uint32_t> indexWords;
        std::vector<std::uint8_t> collected;
        std::uint16_t count = 0;
        std::vector<std::uint8_t> flashed;
        std::optional<std::uint32_t> flashIndex;
        bool pending = false;
        std::vector<std::uint8_t> running;
        unsigned flashes = 0;
        unsigned frees = 0;
        unsigned refuseIn = 0; // 0: no refusal armed
    };

    State stateOf(const std::string& controllerId) const;

    mutable std::mutex m_mutex;
    std::map<std::string, State, std::less<>> m_states;
};

// The handlers of the three commands on RAID controllers.
void installControllerFirmwareHandlers(HandlerTable& table);

} // namespace Platform::Sim
