/*
 * Turns drive firmware downloads into per-drive state. writeBuffer and downloadMicrocode decode
 * their CDBs into a Piece and a Kind. take then records every piece, assembles and checks the
 * image, and changes the drive's running revision through the machine. The state is kept per
 * device id in m_states under m_mutex; the readers copy out the pieces, the last accepted image
 * and whether a deferred revision waits. installDriveFirmwareHandlers registers WRITE BUFFER for
 * drives and tape drives and wraps whatever ATA PASS-THROUGH(16) handler was installed before it.
 */
#include "platform/sim/DriveFirmware.h"

#include "platform/sim/FirmwareImage.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Target.h"

#include <algorithm>

namespace Platform::Sim
{

namespace
{

constexpr std::uint8_t WriteBufferOpcode = 0x3B;
constexpr std::size_t WriteBufferCdbLength = 10;
constexpr std::uint8_t DownloadAndActivate = 0x04;
constexpr std::uint8_t DownloadAndSave = 0x05;
constexpr std::uint8_t OffsetsAndActivate = 0x06;
constexpr std::uint8_t OffsetsAndSave = 0x07;
constexpr std::uint8_t OffsetsSelectDefer = 0x0D;
constexpr std::uint8_t OffsetsSaveDefer = 0x0E;
constexpr std::uint8_t Activate = 0x0F;

// ATA DOWNLOAD MICROCODE in ATA PASS-THROUGH(16).
constexpr std::uint8_t AtaPassThrough16 = 0x85;
constexpr std::size_t AtaPassThroughCdbLength = 16;
constexpr std::uint8_t AtaDownloadMicrocode = 0x92;
constexpr std::uint8_t AtaOffsetsAndSave = 0x03;
constexpr std::uint8_t AtaDownloadAndSave = 0x07;
constexpr std::uint8_t AtaOffsetsSaveForFuture = 0x0E;
constexpr std::uint8_t AtaActivate = 0x0F;
constexpr std::uint32_t AtaBlock = 512;

constexpr std::uint8_t IllegalRequest = 0x05;
constexpr std::uint8_t InvalidFieldInParameterList = 0x26;
constexpr std::uint8_t CommandSequenceError = 0x2C;

// Reads three bytes most significant first: 0x01 0x02 0x03 at `at` gives 0x010203. Callers pass
// offsets inside the 10 bytes that writeBuffer checks.
std::uint32_t be24(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 | bytes[at + 2];
}

} // namespace

std::vector<DriveFirmware::Piece> DriveFirmware::pieces(const std::string& driveId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_states.find(driveId);
    return it == m_states.end() ? std::vector<Piece>() : it->second.pieces;
}

std::vector<std::uint8_t> DriveFirmware::receivedImage(const std::string& driveId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_states.find(driveId);
    return it == m_states.end() ? std::vector<std::uint8_t>() : it->second.received;
}

bool DriveFirmware::activationPending(const std::string& driveId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_states.find(driveId);
    return it != m_states.end() && !it->second.deferredRevision.empty();
}

CdbResult DriveFirmware::writeBuffer(const CdbCall& call)
{
    if (call.cdb.size() < WriteBufferCdbLength)
    {
        return CdbResult::invalidField();
    }
    // The mode is the low five bits of byte 1; the upper three bits are ignored.
    const auto mode = static_cast<std::uint8_t>(call.cdb[1] & 0x1F);
    Kind kind = Kind::Refused;
    switch (mode)
    {
    case DownloadAndActivate:
    case DownloadAndSave:
        kind = Kind::Whole;
        break;
    case OffsetsAndActivate:
    case OffsetsAndSave:
        kind = Kind::Pieces;
        break;
    case OffsetsSelectDefer:
    case OffsetsSaveDefer:
        kind = Kind::Deferred;
        break;
    case Activate:
        kind = Kind::Activation;
        break;
    default:
        break;
    }
    // Unknown modes still go to take, as Refused, so the piece is recorded before the refusal.
    return take(call, Piece{false, mode, be24(call.cdb, 3), be24(call.cdb, 6)}, kind);
}

CdbResult DriveFirmware::downloadMicrocode(const CdbCall& call)
{
    // There is no CDB length check here. The installed pass-through wrapper calls this only after
    // checking for 16 bytes.
    const auto subcommand = call.cdb[4];
    // Example: byte 6 at 0x10 and byte 8 at 0x00 make 16 blocks, which the piece records as 8192
    // bytes.
    const std::uint32_t blocks = call.cdb[6] | std::uint32_t{call.cdb[8]} << 8;
    const std::uint32_t offset = call.cdb[10] | std::uint32_t{call.cdb[12]} << 8;
    Kind kind = Kind::Refused;
    switch (subcommand)
    {
    case AtaDownloadAndSave:
        kind = Kind::Whole;
        break;
    case AtaOffsetsAndSave:
        kind = Kind::Pieces;
        break;
    case AtaOffsetsSaveForFuture:
        kind = Kind::Deferred;
        break;
    case AtaActivate:
        kind = Kind::Activation;
        break;
    default:
        break;
    }
    return take(call, Piece{true, subcommand, offset * AtaBlock, blocks * AtaBlock}, kind);
}

CdbResult DriveFirmware::take(const CdbCall& call, const Piece& piece, Kind kind)
{
    const std::span<const std::uint8_t> data =
        call.dataOut.first(std::min<std::size_t>(piece.length, call.dataOut.size()));
    std::unique_lock<std::mutex> lock(m_mutex);
    State& state = m_states[call.device.id];
    // Every call is logged before any check, refused ones included, so pieces() also shows refused
    // commands.
    state.pieces.push_back(piece);
    if (kind == Kind::Refused)
    {
        return CdbResult::invalidField();
    }
    if (kind == Kind::Activation)
    {
        // An activation with no kept revision is a sequence error. A successful one clears the
        // kept revision, so a second 0x0F also fails.
        if (state.deferredRevision.empty())
        {
            return CdbResult::checkCondition(IllegalRequest, CommandSequenceError, 0);
        }
        const std::string revision = std::exchange(state.deferredRevision, std::string());
        // The mutex is released before setRevision, so the machine call runs without this object's
        // lock held.
        lock.unlock();
        call.machine.setRevision(call.device, revision);
        return CdbResult::good();
    }
    // A continuation must start exactly at the assembled size and use the kind that started the
    // download. For example, after a first piece of 4096 bytes the next one must have offset 4096.
    const bool continues = piece.offset != 0 && piece.offset == state.assembled.size() && kind == state.kind;
    // These refusals leave assembled and kind as they were, so a bad piece does not end a download
    // in progress. An empty piece is refused even at offset 0.
    if ((piece.offset != 0 && !continues) || (kind == Kind::Whole && piece.offset != 0) || data.empty())
    {
        return CdbResult::invalidField();
    }
    // Any piece at offset 0 restarts the download and discards a partial one of any kind.
    if (piece.offset == 0)
    {
        state.assembled.clear();
        state.kind = kind;
    }
    state.assembled.insert(state.assembled.end(), data.begin(), data.end());

    const FirmwareImage::HeaderCheck header = FirmwareImage::readHeader(state.assembled);
    // A whole-image mode is complete after its one piece. Piece modes wait until the header can be
    // read and the assembled bytes reach its image length; any bytes beyond it are kept.
    const bool complete =
        kind == Kind::Whole || (header.header && state.assembled.size() >= header.header->imageLength());
    if (!complete)
    {
        return CdbResult::good();
    }
    const FirmwareImage::HeaderCheck check = FirmwareImage::verify(state.assembled);
    // The image is moved out and assembled is emptied whether verification passes or not. A bad
    // image is thus dropped, and the next download must start again at offset 0.
    std::vector<std::uint8_t> image = std::move(state.assembled);
    state.assembled.clear();
    if (!check.header || check.header->productId != call.device.product)
    {
        return CdbResult::checkCondition(IllegalRequest, InvalidFieldInParameterList, 0);
    }
    // Only a verified image whose product id matches the drive replaces the last received image.
    state.received = std::move(image);
    if (kind == Kind::Deferred)
    {
        // A deferred image keeps only its revision until activation; a later deferred download
        // replaces it.
        state.deferredRevision = check.header->revision;
        return CdbResult::good();
    }
    lock.unlock();
    call.machine.setRevision(call.device, check.header->revision);
    return CdbResult::good();
}

void installDriveFirmwareHandlers(HandlerTable& table)
{
    for (const DeviceKind kind : {DeviceKind::Drive, DeviceKind::TapeDrive})
    {
        table.addCdb(kind, WriteBufferOpcode,
                     [](const CdbCall& call) { return call.machine.driveFirmware().writeBuffer(call); });
    }
    // SATA drives take DOWNLOAD MICROCODE; other ATA commands go on as before.
    const CdbHandler ataPassThrough = table.cdb(DeviceKind::Drive, AtaPassThrough16);
    // The wrapper captures the handler installed before it. It takes only DOWNLOAD MICROCODE (byte
    // 14) sent to a SATA target with a 16-byte CDB. Everything else goes to the captured handler,
    // or answers INVALID OPCODE when there is none.
    table.addCdb(DeviceKind::Drive, AtaPassThrough16,
                 [ataPassThrough](const CdbCall& call)
                 {
                     const auto* drive = dynamic_cast<const Target*>(&call.device);
                     if (drive == nullptr || !drive->isSata() || call.cdb.size() < AtaPassThroughCdbLength ||
                         call.cdb[14] != AtaDownloadMicrocode)
                     {
                         return ataPassThrough ? ataPassThrough(call) : CdbResult::invalidOpcode();
                     }
                     return call.machine.driveFirmware().downloadMicrocode(call);
                 });
}

} // namespace Platform::Sim
