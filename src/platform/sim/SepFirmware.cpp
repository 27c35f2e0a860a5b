/*
 * Simulates WRITE BUFFER microcode downloads to enclosure processors (SEPs). writeBuffer parses
 * the CDB, counts down any armed refusal or power-loss fault, and passes the command to answer.
 * answer routes it by mode to a one-shot download, an activation, or piece for offset-based
 * pieces. Pieces gather into a per-SEP Download, holding either the whole image or, in digest-only
 * mode, just the header with a running checksum and digest. complete or digestPiece checks the
 * finished image against its header and the SEP's product, and accept then activates it at once or
 * defers it. An activation and a power loss both go through restart, which sets the revision,
 * takes the SEP offline and applies any armed address or location change. Each Download has its
 * own mutex, held for a whole command; m_mutex guards the map of downloads and the restart time.
 */
#include "platform/sim/SepFirmware.h"

#include "catalogue/EnclosureCatalogue.h"
#include "platform/StorageIoRecords.h"
#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"

#include <algorithm>
#include <cstdlib>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

// Sense keys and additional sense codes for the fixed-format sense built here. TaskSetFull is a
// SCSI status byte, not a sense code.
constexpr std::uint8_t IllegalRequest = 0x05;
constexpr std::uint8_t UnitAttention = 0x06;
constexpr std::uint8_t AscPowerOnOrReset = 0x29;
constexpr std::uint8_t TaskSetFull = 0x28;
constexpr std::uint8_t AscInvalidFieldInParameterList = 0x26;

// WRITE BUFFER carries its buffer offset in CDB bytes 3..5 and its parameter list length in bytes
// 6..8. writeBuffer checks the CDB length before either is read.
std::uint32_t readBe24(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 | bytes[offset + 2];
}

// CHECK CONDITION, ILLEGAL REQUEST, COMMAND SEQUENCE ERROR with the
// INFORMATION field of fixed-format sense data set (and marked valid).
CdbResult refused(std::uint32_t information)
{
    CdbResult result = CdbResult::checkCondition(IllegalRequest, WriteBuffer::AscCommandSequenceError, 0x00);
    // Setting the VALID bit makes the host read bytes 3..6 as INFORMATION. writeBuffer puts the
    // refused command's buffer offset there; an activation with nothing pending puts 0.
    result.sense[0] |= 0x80;
    Io::writeBe32(result.sense, 3, information);
    return result;
}

// An image the SEP cannot run (corrupt, or made for another model): CHECK
// CONDITION, ILLEGAL REQUEST, INVALID FIELD IN PARAMETER LIST, as an
// enclosure answers an invalid microcode image. When the bad field is a byte
// of this command's parameter data, the sense-key specific bytes point at it
// (SKSV set, C/D clear: a byte of the parameter data; bit pointer not valid),
// as far as their 16 bits reach.
CdbResult invalidImage(std::optional<std::size_t> fieldInData = std::nullopt)
{
    CdbResult result = CdbResult::checkCondition(IllegalRequest, AscInvalidFieldInParameterList, 0x00);
    // Byte 15 = 0x80 sets SKSV alone, so C/D and the bit-pointer-valid flag stay zero; bytes
    // 16..17 hold the byte offset. A field outside this command's data, or past 0xFFFF, leaves
    // these bytes clear.
    if (fieldInData && *fieldInData <= 0xFFFF)
    {
        result.sense[15] = 0x80;
        Io::writeBe16(result.sense, 16, static_cast<std::uint16_t>(*fieldInData));
    }
    return result;
}

// Byte `at` of the download as a byte of the parameter data of the command
// that brought [start, start + length); none when that command did not bring
// it.
std::optional<std::size_t> inPiece(std::size_t at, std::size_t start, std::size_t length)
{
    // Example: the piece [1000, 1600) holds download byte 1200 at data byte 200, while bytes 900
    // and 1600 give none. Comparing at - start avoids forming start + length.
    if (at < start || at - start >= length)
    {
        return std::nullopt;
    }
    return at - start;
}

// Counts a command down to an armed fault; true when this one hits it.
bool hits(unsigned& countDown)
{
    // A count of 0 means nothing is armed and is left alone. An armed n hits the n-th command:
    // refuseCommand(id, 2) lets one WRITE BUFFER through and refuses the second, after which the
    // count stays 0.
    return countDown != 0 && --countDown == 0;
}

Fault writeBufferFault(const std::string& sepId, int count, FaultType type)
{
    // Aims the fault only at this SEP's SCSI requests with the WRITE BUFFER opcode; count is
    // passed through unchanged.
    Fault fault;
    fault.type = type;
    fault.device = sepId;
    fault.request = RequestKind::Scsi;
    fault.opcode = WriteBuffer::Opcode;
    fault.count = count;
    return fault;
}

} // namespace

void SepFirmware::Download::drop()
{
    // Forgets only the download under way. The deferred activation, received image and digest,
    // restart count, armed countdowns and identity change all survive. assembled keeps its bytes,
    // and filled = 0 marks them stale.
    underWay = false;
    mode = 0;
    start = 0;
    filled = 0;
    imageLength = 0;
    payloadSum = 0;
    digestOnly = false;
    digest = 0;
}

void SepFirmware::setRestartTime(std::chrono::nanoseconds time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_restartTime = time;
}

std::chrono::nanoseconds SepFirmware::restartTime() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_restartTime;
}

// 0 disarms. Creates the SEP's Download if it has none, so this can be armed before any command
// arrives.
void SepFirmware::refuseCommand(const std::string& sepId, unsigned n)
{
    Download& d = download(sepId);
    std::lock_guard<std::mutex> lock(d.mutex);
    d.refuseIn = n;
}

// The hit command is still answered as usual. Afterwards the SEP restarts with its old revision,
// and both any pending deferred activation and any download under way are discarded.
void SepFirmware::losePowerAfter(const std::string& sepId, unsigned n)
{
    Download& d = download(sepId);
    std::lock_guard<std::mutex> lock(d.mutex);
    d.powerLossIn = n;
}

Fault SepFirmware::unitAttention(const std::string& sepId, int count)
{
    Fault fault = writeBufferFault(sepId, count, FaultType::ScsiStatus);
    // These builders only describe faults for the machine to inject and change no download state;
    // they differ in fault type, status and sense.
    fault.sense = CdbResult::checkCondition(UnitAttention, AscPowerOnOrReset, 0x00).sense;
    return fault;
}

Fault SepFirmware::taskSetFull(const std::string& sepId, int count)
{
    Fault fault = writeBufferFault(sepId, count, FaultType::ScsiStatus);
    fault.scsiStatus = TaskSetFull;
    return fault;
}

Fault SepFirmware::transportFailure(const std::string& sepId, int count)
{
    return writeBufferFault(sepId, count, FaultType::TransportFailure);
}

// Empty for an unknown SEP, before any image is accepted, and after a digest-only acceptance,
// which clears it.
std::vector<std::uint8_t> SepFirmware::receivedImage(const std::string& sepId) const
{
    const Download* d = find(sepId);
    if (!d)
    {
        return {};
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->received;
}

// Both acceptance paths yield imageDigest of the full image, because digestPiece continues one
// digest from DigestStart across all pieces in order.
std::optional<std::uint64_t> SepFirmware::receivedDigest(const std::string& sepId) const
{
    const Download* d = find(sepId);
    if (!d)
    {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->receivedDigest;
}

namespace
{

// FNV-1a, 64 bits, continued from `digest`.
constexpr std::uint64_t DigestStart = 0xCBF29CE484222325ull;
// Feeding the bytes in pieces equals one pass: continueDigest(continueDigest(s, a), b) equals
// continueDigest(s, a then b). This is what lets digestPiece hash pieces as they arrive.
std::uint64_t continueDigest(std::uint64_t digest, std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes)
    {
        digest = (digest ^ byte) * 0x100000001B3ull;
    }
    return digest;
}

} // namespace

std::uint64_t SepFirmware::imageDigest(std::span<const std::uint8_t> image)
{
    return continueDigest(DigestStart, image);
}

void SepFirmware::setKeepsDigestsOnly(bool digestsOnly)
{
    // Read only when piece starts a download, so a change leaves downloads already under way in
    // their current mode.
    m_digestsOnly = digestsOnly;
}

// Counts header bytes and digest-only pieces too. Returns 0 again once a download completes or
// fails, since both drop it.
std::size_t SepFirmware::bytesAssembled(const std::string& sepId) const
{
    const Download* d = find(sepId);
    if (!d)
    {
        return 0;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->filled;
}

// True from a deferred accept until an activation, a power loss, or the start of a new download
// clears it.
bool SepFirmware::activationPending(const std::string& sepId) const
{
    const Download* d = find(sepId);
    if (!d)
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->deferred;
}

unsigned SepFirmware::restarts(const std::string& sepId) const
{
    const Download* d = find(sepId);
    if (!d)
    {
        return 0;
    }
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->restarts;
}

// The returned reference outlives the lock. Entries are held by unique_ptr and nothing here erases
// them, so a Download stays at one address while the map grows.
SepFirmware::Download& SepFirmware::download(const std::string& sepId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& slot = m_downloads[sepId];
    if (!slot)
    {
        slot = std::make_unique<Download>();
    }
    return *slot;
}

// Unlike download, this creates nothing, so the queries above return their defaults for an unseen
// SEP.
const SepFirmware::Download* SepFirmware::find(const std::string& sepId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_downloads.find(sepId);
    return it == m_downloads.end() ? nullptr : it->second.get();
}

CdbResult SepFirmware::writeBuffer(const CdbCall& call)
{
    if (call.cdb.size() < WriteBuffer::CdbLength)
    {
        return CdbResult::invalidField();
    }
    // The mode is the low five bits of byte 1.
    const std::uint8_t mode = call.cdb[1] & 0x1F;
    const std::uint32_t offset = readBe24(call.cdb, 3);
    const std::uint32_t length = readBe24(call.cdb, 6);
    if (call.dataOut.size() < length)
    {
        // The parameter list length promises more than the data phase holds.
        return CdbResult::invalidField();
    }
    // Data beyond the stated length is ignored. For example, a length of 512 with 600 bytes sent
    // uses the first 512.
    const std::span<const std::uint8_t> data = call.dataOut.first(length);

    Download& d = download(call.device.id);
    // Held for the rest of the command, so commands to one SEP run one at a time while different
    // SEPs proceed in parallel.
    std::lock_guard<std::mutex> lock(d.mutex);
    // Both countdowns advance on every command, the power-loss one first, whether or not the
    // command is refused.
    const bool powerLoss = hits(d.powerLossIn);
    Outcome outcome;
    if (hits(d.refuseIn))
    {
        // A refusal drops the download under way but keeps a pending deferred activation.
        d.drop();
        outcome.result = refused(offset);
    }
    else
    {
        outcome = answer(call, d, mode, offset, data);
    }
    // A power loss wins over an activation from the same command. The revision then stays as it
    // was, although the command's answer is still returned.
    if (powerLoss)
    {
        d.deferred = false;
        restart(call, d, nullptr);
    }
    else if (outcome.activate)
    {
        restart(call, d, &outcome.revision);
    }
    return outcome.result;
}

SepFirmware::Outcome SepFirmware::answer(const CdbCall& call, Download& d, std::uint8_t mode,
                                         std::uint32_t offset, std::span<const std::uint8_t> data)
{
    Outcome outcome;
    // Any mode other than those handled below is refused as an invalid field, without touching the
    // download.
    switch (mode)
    {
    case WriteBuffer::ModeDownloadAndSave:
    {
        // The whole image arrives in this one command. An offset other than 0 is refused before
        // anything is dropped, so a piece download under way survives that refusal.
        if (offset != 0)
        {
            outcome.result = CdbResult::invalidField();
            return outcome;
        }
        d.drop();
        d.deferred = false;
        std::vector<std::uint8_t> image(data.begin(), data.end());
        // brought maps image bytes one to one onto this command's data, so a bad header field can
        // be pointed at. Decoded S-records lose that mapping, so only a decode error, whose offset
        // lies in the raw text, gets a pointer.
        std::optional<DataSpan> brought = DataSpan{0, data.size()};
        if (FirmwareImage::looksLikeSRecords(data))
        {
            FirmwareImage::SRecordDecode decoded = FirmwareImage::fromSRecords(data);
            if (!decoded.bytes)
            {
                outcome.result = invalidImage(inPiece(decoded.badOffset, 0, data.size()));
                return outcome;
            }
            image = std::move(*decoded.bytes);
            brought.reset();
        }
        return complete(call, d, true, image, brought);
    }
    case WriteBuffer::ModeActivate:
        // Refused with INFORMATION 0 when nothing is deferred. Otherwise the deferred revision
        // goes back to writeBuffer, which restarts the SEP with it.
        if (!d.deferred)
        {
            outcome.result = refused(0);
            return outcome;
        }
        d.deferred = false;
        outcome.activate = true;
        outcome.revision = d.deferredRevision;
        return outcome;
    // Only ModeOffsetsAndSave activates on completion. Vendor-specific and save-defer pieces both
    // end in a deferred activation.
    case WriteBuffer::ModeVendorSpecific:
    case WriteBuffer::ModeOffsetsAndSave:
    case WriteBuffer::ModeOffsetsSaveDefer:
        return piece(call, d, mode, offset, data);
    default:
        outcome.result = CdbResult::invalidField();
        return outcome;
    }
}

SepFirmware::Outcome SepFirmware::piece(const CdbCall& call, Download& d, std::uint8_t mode,
                                        std::uint32_t offset, std::span<const std::uint8_t> data)
{
    Outcome outcome;
    // Offset 0 always starts afresh. S-record text can start a download at any offset when none is
    // under way, and d.start records that offset: a first piece of 300 bytes at 4096 means the
    // next piece must come at 4396.
    const bool starts = offset == 0 || (!d.underWay && FirmwareImage::looksLikeSRecords(data));
    if (starts)
    {
        d.drop();
        d.deferred = false;
        d.underWay = true;
        d.mode = mode;
        d.start = offset;
        // S-records are never digest-only, because decoding needs the whole text.
        d.digestOnly = m_digestsOnly && !FirmwareImage::looksLikeSRecords(data);
        d.digest = DigestStart;
    }
    else if (!d.underWay || mode != d.mode || offset != d.start + d.filled)
    {
        outcome.result = CdbResult::invalidField();
        return outcome;
    }
    if (d.digestOnly)
    {
        return digestPiece(call, d, data);
    }
    // Header bytes go into the store as they are; payload bytes are summed
    // while they are copied.
    const std::size_t before = d.filled;
    // assembled only grows here; bytes past filled left by earlier downloads are trimmed once the
    // image is complete.
    if (d.assembled.size() < before + data.size())
    {
        d.assembled.resize(before + data.size());
    }
    d.filled += data.size();
    const std::span<std::uint8_t> room = std::span<std::uint8_t>(d.assembled).subspan(before, data.size());
    // Example: with before = HeaderSize - 10 and a 100-byte piece, 10 bytes are copied plainly and
    // 90 are summed as payload.
    const std::size_t headerPart =
        before < FirmwareImage::HeaderSize ? std::min(FirmwareImage::HeaderSize - before, data.size()) : 0;
    std::copy_n(data.begin(), headerPart, room.begin());
    d.payloadSum += FirmwareImage::copyWithChecksum(data.subspan(headerPart), room.subspan(headerPart));
    const bool activateNow = mode == WriteBuffer::ModeOffsetsAndSave;
    const std::span<const std::uint8_t> assembled =
        std::span<const std::uint8_t>(d.assembled).first(d.filled);

    // Detected on all the bytes gathered so far. Decoding waits for the piece carrying the end
    // record, and a decode error gets a pointer only if it falls in that last piece.
    if (FirmwareImage::looksLikeSRecords(assembled))
    {
        if (!FirmwareImage::hasSRecordEnd(data))
        {
            return outcome;
        }
        FirmwareImage::SRecordDecode decoded = FirmwareImage::fromSRecords(assembled);
        d.drop();
        if (!decoded.bytes)
        {
            outcome.result = invalidImage(inPiece(decoded.badOffset, before, data.size()));
            return outcome;
        }
        // The decoded image has no byte mapping and no running sum, so verify sums the payload
        // itself.
        return complete(call, d, activateNow, *decoded.bytes, std::nullopt);
    }
    if (d.filled < FirmwareImage::HeaderSize)
    {
        return outcome;
    }
    // imageLength 0 means this download's header is not read yet. It is read once, then the buffer
    // is reserved to the full length.
    if (d.imageLength == 0)
    {
        const FirmwareImage::HeaderCheck header = FirmwareImage::readHeader(assembled);
        if (!header.header)
        {
            d.drop();
            outcome.result = invalidImage(inPiece(header.badField, before, data.size()));
            return outcome;
        }
        d.imageLength = header.header->imageLength();
        d.assembled.reserve(d.imageLength);
    }
    // Example: before 1000, a 600-byte piece and imageLength 1200 give filled 1600; the pointer is
    // 200, the first byte past the image.
    if (d.filled > d.imageLength)
    {
        // The first byte past the image's end is the bad one.
        outcome.result = invalidImage(inPiece(d.imageLength, before, data.size()));
        d.drop();
        return outcome;
    }
    if (d.filled < d.imageLength)
    {
        return outcome;
    }
    // Trims stale tail bytes. complete then swaps this buffer into received, leaving assembled
    // with the previous image's bytes.
    d.assembled.resize(d.filled);
    // The last piece's span lets header fields in it get pointers. The sum gathered while copying
    // goes to verify.
    outcome = complete(call, d, activateNow, d.assembled, DataSpan{before, data.size()}, d.payloadSum);
    d.drop();
    return outcome;
}

SepFirmware::Outcome SepFirmware::complete(const CdbCall& call, Download& d, bool activateNow,
                                           std::vector<std::uint8_t>& image, std::optional<DataSpan> brought,
                                           std::optional<std::uint32_t> payloadSum)
{
    Outcome outcome;
    const auto fieldInData = [&brought](std::size_t field)
    { return brought ? inPiece(field, brought->start, brought->length) : std::nullopt; };
    // On any refusal here received and receivedDigest keep the previous image's values, and
    // nothing is deferred.
    const FirmwareImage::HeaderCheck check =
        payloadSum ? FirmwareImage::verify(image, *payloadSum) : FirmwareImage::verify(image);
    if (!check.header)
    {
        outcome.result = invalidImage(fieldInData(check.badField));
        return outcome;
    }
    // An image made for another product fails even when its header and checksum are valid.
    if (check.header->productId != call.device.product)
    {
        outcome.result = invalidImage(fieldInData(FirmwareImage::Field::ProductId));
        return outcome;
    }
    // The swap moves the image in without copying; the caller's vector gets the old received
    // bytes.
    d.received.swap(image);
    d.receivedDigest = imageDigest(d.received);
    return accept(d, activateNow, *check.header);
}

SepFirmware::Outcome SepFirmware::digestPiece(const CdbCall& call, Download& d,
                                              std::span<const std::uint8_t> data)
{
    Outcome outcome;
    const std::size_t before = d.filled;
    const std::size_t headerPart =
        before < FirmwareImage::HeaderSize ? std::min(FirmwareImage::HeaderSize - before, data.size()) : 0;
    if (headerPart > 0)
    {
        // Only header bytes are stored. Payload bytes are summed and hashed, then discarded.
        d.assembled.resize(before + headerPart);
        std::copy_n(data.begin(), headerPart, d.assembled.begin() + static_cast<std::ptrdiff_t>(before));
    }
    d.payloadSum += FirmwareImage::checksum(data.subspan(headerPart));
    d.digest = continueDigest(d.digest, data);
    d.filled += data.size();
    if (d.filled < FirmwareImage::HeaderSize)
    {
        return outcome;
    }
    // Reread after every piece once complete; assembled then holds exactly HeaderSize bytes.
    const FirmwareImage::HeaderCheck header = FirmwareImage::readHeader(d.assembled);
    if (!header.header)
    {
        d.drop();
        outcome.result = invalidImage(inPiece(header.badField, before, data.size()));
        return outcome;
    }
    d.imageLength = header.header->imageLength();
    if (d.filled > d.imageLength)
    {
        outcome.result = invalidImage(inPiece(d.imageLength, before, data.size()));
        d.drop();
        return outcome;
    }
    if (d.filled < d.imageLength)
    {
        return outcome;
    }
    // Checksum first, then product. When the header came in an earlier piece, inPiece gives no
    // pointer.
    if (d.payloadSum != header.header->payloadChecksum)
    {
        d.drop();
        outcome.result = invalidImage(inPiece(FirmwareImage::Field::PayloadChecksum, before, data.size()));
        return outcome;
    }
    if (header.header->productId != call.device.product)
    {
        d.drop();
        outcome.result = invalidImage(inPiece(FirmwareImage::Field::ProductId, before, data.size()));
        return outcome;
    }
    d.received.clear();
    d.receivedDigest = d.digest;
    // Whether to activate comes from the download's mode, as in piece.
    outcome = accept(d, d.mode == WriteBuffer::ModeOffsetsAndSave, *header.header);
    d.drop();
    return outcome;
}

SepFirmware::Outcome SepFirmware::accept(Download& d, bool activateNow, const FirmwareImage::Header& header)
{
    Outcome outcome;
    // Activating now hands the revision to writeBuffer for restart. Otherwise it waits for a
    // ModeActivate command.
    if (activateNow)
    {
        outcome.activate = true;
        outcome.revision = header.revision;
    }
    else
    {
        d.deferred = true;
        d.deferredRevision = header.revision;
    }
    return outcome;
}

namespace
{

// Revisions parsed as numbers are compared against this threshold; crossing it shifts the SEP's
// addresses by AddressShift.
constexpr float AddressShiftRevision = 1.42f;
constexpr int AddressShift = 8;

bool isZero(const Address8& address)
{
    return std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; });
}

// A new SAS address: its first path's, and its WWID when it has one (the
// address a controller reports for it).
void setSasAddress(Target& sep, const Address8& address)
{
    // A zero WWID stays zero, so reportPhysical keeps reporting the first path's SAS address for
    // the SEP.
    if (!isZero(sep.wwid))
    {
        sep.wwid = address;
    }
    if (!sep.paths.empty())
    {
        sep.paths.front().sasAddress = address;
    }
}

// Moves the last byte of each address the SEP shows (no carry).
void shiftLastByte(Target& sep, int by)
{
    if (!isZero(sep.wwid))
    {
        sep.wwid.back() = static_cast<std::uint8_t>(sep.wwid.back() + by);
    }
    if (!sep.paths.empty())
    {
        Address8& address = sep.paths.front().sasAddress;
        address.back() = static_cast<std::uint8_t>(address.back() + by);
    }
}

bool isAddressShiftModel(const Target& sep)
{
    std::string product = sep.product;
    // Pads a shorter product id with trailing spaces to 16 characters before comparing; a longer
    // one is left unchanged.
    product.resize(std::max<std::size_t>(product.size(), 16), ' ');
    return product == Catalogue::addressShiftProductId();
}

void shiftAddressAcrossRevision(Target& sep, const std::string& before, const std::string& after)
{
    // Example: "1.40" to "1.50" adds 8 to the last byte, so 0xFC becomes 0x04. "1.50" to "1.40"
    // subtracts 8, and "1.43" to "1.50" changes nothing. Text without a leading number parses as
    // 0, which counts as at or below the threshold.
    const float from = std::strtof(before.c_str(), nullptr);
    const float to = std::strtof(after.c_str(), nullptr);
    if (from <= AddressShiftRevision && to > AddressShiftRevision)
    {
        shiftLastByte(sep, AddressShift);
    }
    else if (from > AddressShiftRevision && to <= AddressShiftRevision)
    {
        shiftLastByte(sep, -AddressShift);
    }
}

void applyIdentityChange(Target& sep, const SepFirmware::IdentityChange& change)
{
    // Only the parts that are set are applied. A new box is applied to the SEP and to every one of
    // its paths.
    if (change.sasAddress)
    {
        setSasAddress(sep, *change.sasAddress);
    }
    if (change.port)
    {
        sep.locationPort = *change.port;
    }
    if (change.box)
    {
        sep.box = *change.box;
        for (TargetPath& path : sep.paths)
        {
            path.box = *change.box;
        }
    }
}

} // namespace

void SepFirmware::changeIdentityOnRestart(const std::string& sepId, IdentityChange change)
{
    Download& d = download(sepId);
    std::lock_guard<std::mutex> lock(d.mutex);
    // Replaces any change not yet applied. It takes effect at the next restart, by activation or
    // power loss, and is then cleared.
    d.identityChange = std::move(change);
}

void SepFirmware::restart(const CdbCall& call, Download& d, const std::string* revision)
{
    // The old revision is read before the new one is set, so the address shift sees both.
    d.drop();
    ++d.restarts;
    const std::string before = call.machine.revision(call.device);
    if (revision)
    {
        call.machine.setRevision(call.device, *revision);
    }
    // restartTime takes m_mutex while this Download's mutex is held. Nothing in this file takes a
    // Download's mutex while holding m_mutex.
    call.machine.takeOffline(call.device, restartTime());
    // The SEP is offline, so no device list shows it while it changes.
    if (auto* sep = dynamic_cast<Target*>(&call.device))
    {
        // A power loss passes no revision, so it never shifts addresses.
        if (revision && isAddressShiftModel(*sep))
        {
            shiftAddressAcrossRevision(*sep, before, *revision);
        }
        if (d.identityChange)
        {
            applyIdentityChange(*sep, *d.identityChange);
            d.identityChange.reset();
        }
    }
}

} // namespace Platform::Sim
