#pragma once

#include "platform/sim/Address.h"
#include "platform/sim/Fault.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/HandlerTable.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Platform::Sim
{

// WRITE BUFFER as the SEPs take it.
namespace WriteBuffer
{
constexpr std::uint8_t Opcode = 0x3B;
constexpr std::size_t CdbLength = 10;
// Mode byte (CDB byte 1, low 5 bits).
constexpr std::uint8_t ModeVendorSpecific = 0x01;   // pieces with offsets, activated by ModeActivate
constexpr std::uint8_t ModeDownloadAndSave = 0x05;  // the whole image at once, activated at its end
constexpr std::uint8_t ModeOffsetsAndSave = 0x07;   // pieces with offsets, activated after the last
constexpr std::uint8_t ModeOffsetsSaveDefer = 0x0E; // pieces with offsets, activated by ModeActivate
constexpr std::uint8_t ModeActivate = 0x0F;         // activates a deferred image
constexpr std::uint8_t AscCommandSequenceError = 0x2C;
} // namespace WriteBuffer

// The firmware downloads of the SEPs of one machine (Machine::sepFirmware).
//
// A SEP assembles the pieces of a download in one buffer: a piece at offset 0
// starts a download (so does S-record text at any offset when none is under
// way), every further piece must continue exactly where the last one ended
// and use the same mode, else it is refused with INVALID FIELD IN CDB and the
// download stays as it was. The download is complete when the image header
// (FirmwareImage.h) says so, or, for S-record text, with its end record. The
// header is checked once its bytes are in, a complete image as a whole
// (length, checksum, and the product id against the SEP's own). An image that
// fails, data beyond the length the header gives, and S-record text with a bad
// record are refused as an enclosure refuses an invalid image: CHECK
// CONDITION, ILLEGAL REQUEST, INVALID FIELD IN PARAMETER LIST (0x26), and the
// download is dropped. When the bad place is a byte of the refused command's
// own data (a header field, the first byte past the image's end, the start of
// the bad record), the sense-key specific bytes hold its offset in that data
// as a field pointer (byte 15: SKSV set, C/D clear; bytes 16 and 17); a field
// of an earlier piece, or of an image decoded from S-record text, gets none.
// ModeActivate without a deferred image is a COMMAND SEQUENCE ERROR (0x2C),
// with INFORMATION 0.
//
// Activation restarts the SEP: it is gone from every device list and
// unreachable for the restart time (virtual), then back running the revision
// of the image (Machine::setRevision, kept in the state file when one is in
// use). A restart drops any download under way.
//
// The SEP keeps the last complete image it accepted (receivedImage; S-record
// text decoded to the image it carries), with its digest (receivedDigest).
// SEPs that keep digests only (setKeepsDigestsOnly, off by default) store the
// header of a binary image and a running digest of its bytes, as a SEP that
// writes each piece straight to its flash part: a machine of many SEPs then
// holds no copy of their images (receivedImage stays empty; S-record text is
// still assembled whole, as it must be decoded).
class SepFirmware
{
public:
    static constexpr std::chrono::nanoseconds DefaultRestartTime = std::chrono::seconds(30);

    void setRestartTime(std::chrono::nanoseconds time);
    std::chrono::nanoseconds restartTime() const;

    // --- Faults of a download -------------------------------------------
    // The n-th WRITE BUFFER the SEP gets from now on (1: the next one) is
    // refused with CHECK CONDITION, ILLEGAL REQUEST, ASC 0x2C and the piece's
    // buffer offset as INFORMATION; the download under way is dropped.
    void refuseCommand(const std::string& sepId, unsigned n);
    // The power fails right after the SEP answered the n-th WRITE BUFFER from
    // now on: the download under way and any deferred image are lost, an
    // activation that command asked for does not happen, and the SEP
    // restarts running the firmware it had.
    void losePowerAfter(const std::string& sepId, unsigned n);

    // Faults of the machine's injector (Machine::faults) that hit the next
    // `count` WRITE BUFFER commands for the SEP: CHECK CONDITION with UNIT
    // ATTENTION (power on or reset occurred), TASK SET FULL, or a failed I/O
    // control.
    static Fault unitAttention(const std::string& sepId, int count);
    static Fault taskSetFull(const std::string& sepId, int count);
    static Fault transportFailure(const std::string& sepId, int count);

    // --- Identity across a restart -------------------------------------
    // How a SEP shows itself after its next restart, each part only when
    // given: another SAS address (its first path's, and its WWID), another
    // port, another box (its own and that of each of its paths). The change
    // is made once, while the SEP is offline.
    //
    // Without a setting a SEP keeps its identity, except the catalogue's
    // address-shift model: its SAS address moves by 8 in the last byte (no
    // carry) when an activation takes its firmware across revision 1.42, up
    // when it was at or below, down when it was above.
    struct IdentityChange
    {
        std::optional<Address8> sasAddress;
        std::optional<std::string> port;
        std::optional<std::uint8_t> box;
    };
    void changeIdentityOnRestart(const std::string& sepId, IdentityChange change);

    // --- What a SEP received ---------------------------------------------
    // The last complete image it accepted; empty when none.
    std::vector<std::uint8_t> receivedImage(const std::string& sepId) const;
    // The digest of that image (imageDigest); none when none was accepted.
    std::optional<std::uint64_t> receivedDigest(const std::string& sepId) const;
    static std::uint64_t imageDigest(std::span<const std::uint8_t> image);
    // Downloads that start from now on keep only the header and a digest.
    void setKeepsDigestsOnly(bool digestsOnly);
    // Bytes of the download under way.
    std::size_t bytesAssembled(const std::string& sepId) const;
    bool activationPending(const std::string& sepId) const;
    unsigned restarts(const std::string& sepId) const;

    // --- Serving ---------------------------------------------------------
    // Answers one WRITE BUFFER CDB for a SEP.
    CdbResult writeBuffer(const CdbCall& call);

private:
    struct Download
    {
        mutable std::mutex mutex;
        bool underWay = false;
        std::uint8_t mode = 0;
        std::uint32_t start = 0; // buffer offset of the first piece
        // The SEP's store: the pieces in the order they came, in its first
        // `filled` bytes. Its room is kept from download to download (it
        // trades places with the last received image), so a download copies
        // each byte once and neither allocates nor clears anything once the
        // store has grown to the image.
        std::vector<std::uint8_t> assembled;
        std::size_t filled = 0;
        // From the image header, read once the first HeaderSize bytes are in
        // (0 before): the length the image will have.
        std::size_t imageLength = 0;
        // The checksum of the payload bytes assembled so far.
        std::uint32_t payloadSum = 0;
        // The download keeps only the header in `assembled` and the digest of
        // every byte so far.
        bool digestOnly = false;
        std::uint64_t digest = 0;
        std::optional<std::uint64_t> receivedDigest;
        bool deferred = false;
        std::string deferredRevision;
        std::vector<std::uint8_t> received;
        unsigned refuseIn = 0; // 0: no fault armed
        unsigned powerLossIn = 0;
        unsigned restarts = 0;
        std::optional<IdentityChange> identityChange;

        void drop();
    };

    // What one command asks of the SEP besides its answer.
    struct Outcome
    {
        CdbResult result;
        bool activate = false;
        std::string revision;
    };

    Download& download(const std::string& sepId);
    const Download* find(const std::string& sepId) const;

    Outcome answer(const CdbCall& call, Download& d, std::uint8_t mode, std::uint32_t offset,
                   std::span<const std::uint8_t> data);
    Outcome piece(const CdbCall& call, Download& d, std::uint8_t mode, std::uint32_t offset,
                  std::span<const std::uint8_t> data);
    // Where the data of the command being answered lies in the image it
    // completes.
    struct DataSpan
    {
        std::size_t start = 0;
        std::size_t length = 0;
    };
    // A complete image (S-record text already decoded): checked, kept (it
    // trades places with the last received image, which is left in `image`),
    // and activated or deferred. `brought` is where the last command's data
    // lies in the image (none for an image decoded from text); `payloadSum`
    // is the payload's checksum when it was kept running as the image
    // arrived.
    Outcome complete(const CdbCall& call, Download& d, bool activateNow, std::vector<std::uint8_t>& image,
                     std::optional<DataSpan> brought, std::optional<std::uint32_t> payloadSum = std::nullopt);
    // A piece of a download that keeps only the header and the digest; the
    // image is checked and accepted after its last piece.
    Outcome digestPiece(const CdbCall& call, Download& d, std::span<const std::uint8_t> data);
    // A checked image: activated or deferred.
    static Outcome accept(Download& d, bool activateNow, const FirmwareImage::Header& header);
    void restart(const CdbCall& call, Download& d, const std::string* revision);

    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<Download>, std::less<>> m_downloads;
    std::chrono::nanoseconds m_restartTime = DefaultRestartTime;
    std::atomic<bool> m_digestsOnly{false};
};

} // namespace Platform::Sim
