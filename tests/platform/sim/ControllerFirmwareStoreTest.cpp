// A simulated RAID controller collecting a firmware image in pieces and
// flashing it: what it takes and what it refuses, whatever the sender.
#include "SimTestSupport.h"

#include "platform/sim/ControllerFirmwareStore.h"
#include "platform/sim/Driver.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace Platform::Sim;
using namespace SimTest;
namespace Ciss = Io::CissPassThrough;

// Every piece before the last must be exactly this long, and the last no longer.
constexpr std::size_t Piece = Bmic::CollectPieceSize;

// One piece: its number, the count it claims and its length.
struct Sent
{
    std::uint16_t number;
    std::uint16_t count;
    std::size_t length;
};

// The low bytes of number and count fill bytes 0 and 1 of the index word, and their high bytes
// fill bytes 2 and 3. Number 1 with count 2 gives 0x00000201; number 0x0102 with count 0x0304
// gives 0x03010402.
std::uint32_t pieceIndex(std::uint16_t number, std::uint16_t count)
{
    return static_cast<std::uint32_t>(number & 0xFF) | static_cast<std::uint32_t>(count & 0xFF) << 8 |
           static_cast<std::uint32_t>(number >> 8) << 16 | static_cast<std::uint32_t>(count >> 8) << 24;
}

struct StoreCase
{
    const char* name;
    std::vector<Sent> pieces;
    std::vector<bool> taken; // per piece
    bool flashed;
};

void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

class SimControllerFirmware : public ::testing::TestWithParam<StoreCase>
{
protected:
    // Sends one controller command; answers its SCSI status.
    std::uint8_t send(std::uint8_t opcode, std::uint32_t index, const Bytes& data, bool write)
    {
        // A command with no data is sent with no direction, and one with data as data out; its
        // length is also the transfer length in the command block.
        OpenNode node(*m_machine, m_machine->adapter("raid1")->nodePath);
        Bytes request = cissPassThrough(
            Address8{}, bmicCdb(write, opcode, index, static_cast<std::uint16_t>(data.size())),
            data.empty() ? Ciss::DirectionNone : Ciss::DirectionOut, data.size(), data);
        EXPECT_TRUE(node.miniport(request).success);
        return Io::readU8(request, Ciss::ScsiStatus);
    }

    std::shared_ptr<Machine> m_machine = Topology::builtIn();
};

TEST_P(SimControllerFirmware, TakesPiecesInOrderOnlyAndFlashesAWholeImage)
{
    const StoreCase& c = GetParam();
    // Freeing the collected buffer first makes every case start with nothing collected.
    ASSERT_EQ(send(Bmic::FreeCollectedBuffer, 0, {}, true), 0);
    Bytes image;
    for (std::size_t i = 0; i < c.pieces.size(); ++i)
    {
        const Sent& piece = c.pieces[i];
        // Each piece is filled with its position plus one, so the collected image shows which
        // pieces were taken and in what order.
        const Bytes data(piece.length, static_cast<std::uint8_t>(i + 1));
        const bool taken = send(Bmic::CollectBuffer, pieceIndex(piece.number, piece.count), data, true) == 0;
        EXPECT_EQ(taken, c.taken[i]) << "piece " << i;
        if (taken)
        {
            image.insert(image.end(), data.begin(), data.end());
        }
    }
    EXPECT_EQ(send(Bmic::FlashControllerFirmware, 0, {}, true) == 0, c.flashed);
    const ControllerFirmwareStore& store = m_machine->controllerFirmware();
    EXPECT_EQ(store.flashes("raid1"), c.flashed ? 1u : 0u);
    // The collected image keeps the taken pieces even when the flash is refused, and nothing
    // counts as flashed unless the flash is accepted.
    EXPECT_TRUE(store.collectedImage("raid1") == image);
    EXPECT_TRUE(store.flashedImage("raid1") == (c.flashed ? image : Bytes()));
}

// Pieces are numbered from 1 and must arrive in order with an unchanging count, and a flash needs
// all of them. In PieceOutOfOrder, piece 2 is refused and piece 1 taken, so the flash lacks piece
// 2. In CountChanges, the second piece claims a count of 3 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimControllerFirmware,
    ::testing::Values(StoreCase{"WholeImage", {{1, 2, Piece}, {2, 2, 5}}, {true, true}, true},
                      StoreCase{"NothingCollected", {}, {}, false},
                      StoreCase{"MissingLastPiece", {{1, 3, Piece}, {2, 3, Piece}}, {true, true}, false},
                      StoreCase{"PieceOutOfOrder", {{2, 2, 5}, {1, 2, Piece}}, {false, true}, false},
                      StoreCase{"CountChanges", {{1, 2, Piece}, {2, 3, Piece}}, {true, false}, false},
                      StoreCase{"ShortPieceBeforeTheLast", {{1, 2, 100}}, {false}, false},
                      StoreCase{"LastPieceTooLong", {{1, 1, Piece + 1}}, {false}, false},
                      StoreCase{"PieceZero", {{0, 1, 5}}, {false}, false}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

} // namespace
