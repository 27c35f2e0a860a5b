#pragma once

#include "platform/sim/HandlerTable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Sim
{

// The firmware downloads of the drives and tape drives of one machine
// (Machine::driveFirmware), by WRITE BUFFER (0x3B; CDB byte 1 the mode,
// bytes 3-5 the buffer offset and 6-8 the length, most significant first).
//
// SATA drives take the same downloads by ATA DOWNLOAD MICROCODE (0x92) in
// ATA PASS-THROUGH(16): byte 4 the subcommand, bytes 6 and 8 the block count
// and 10 and 12 the block offset (512-byte blocks, low byte first).
// Subcommand 0x07 is mode 0x05's, 0x03 mode 0x07's, 0x0E mode 0x0E's and
// 0x0F mode 0x0F's.
//
// A drive assembles an image (FirmwareImage.h) from its pieces: a piece at
// offset 0 starts a download, every further piece must continue exactly
// where the last one ended in the same mode, else it is refused (INVALID
// FIELD IN CDB) and the download stays as it was. Modes 0x04 and 0x05 take the
// whole image in one piece; modes 0x06, 0x07, 0x0D and 0x0E take pieces
// until the image header's length is reached. The complete image is checked (header,
// length, checksum and the product id against the drive's own); a bad one
// is refused (ILLEGAL REQUEST, INVALID FIELD IN PARAMETER LIST) and dropped.
// Modes 0x04 to 0x07 run the new revision at once; 0x0D and 0x0E keep it
// until mode 0x0F activates it (0x0F without one: COMMAND SEQUENCE ERROR).
// Other modes are refused. Safe to use from several threads.
class DriveFirmware
{
public:
    // One WRITE BUFFER a drive took, as its CDB said.
    struct Piece
    {
        bool ata = false; // DOWNLOAD MICROCODE: the mode is its subcommand
        std::uint8_t mode = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    std::vector<Piece> pieces(const std::string& driveId) const;
    // The last complete image the drive accepted.
    std::vector<std::uint8_t> receivedImage(const std::string& driveId) const;
    bool activationPending(const std::string& driveId) const;

    CdbResult writeBuffer(const CdbCall& call);
    CdbResult downloadMicrocode(const CdbCall& call);

private:
    enum class Kind
    {
        Refused,
        Whole,      // the image in one piece, run at once
        Pieces,     // run after the last piece
        Deferred,   // kept for the activation
        Activation, // runs the kept image
    };

    struct State
    {
        std::vector<Piece> pieces;
        Kind kind = Kind::Refused;
        std::vector<std::uint8_t> assembled;
        std::vector<std::uint8_t> received;
        std::string deferredRevision;
    };

    CdbResult take(const CdbCall& call, const Piece& piece, Kind kind);

    mutable std::mutex m_mutex;
    std::map<std::string, State, std::less<>> m_states;
};

// WRITE BUFFER on drives and tape drives.
void installDriveFirmwareHandlers(HandlerTable& table);

} // namespace Platform::Sim
