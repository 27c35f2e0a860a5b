/*
 * Serves the three controller commands of deferred drive updates and runs queued updates when a
 * controller reboots. writeSegment gathers segments per controller id and drive. With the last
 * segment, checkedLength validates the layout and CRC-32s, and the image is kept trimmed to its
 * end. setStatus queues that image and seeds its status record, and senseStatus reads the record
 * back. reboot hands each queued image to runProgram, which sends its SCSI instructions to the
 * drive through the machine's CDB handlers and writes the outcome into the record. All per-drive
 * state sits in one map behind m_mutex.
 */
#include "platform/sim/DeferredDriveUpdates.h"

#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/Machine.h"

#include <zlib.h>

#include <algorithm>

namespace Platform::Sim
{

namespace
{

// Sense key and additional sense codes of the refusals that go beyond INVALID FIELD IN CDB.
constexpr std::uint8_t IllegalRequest = 0x05;
constexpr std::uint8_t InvalidFieldInParameterList = 0x26;
constexpr std::uint8_t CommandSequenceError = 0x2C;

// Image layout: a 48-byte header, the status section at 48 (44 bytes), the request section at 92
// (112 bytes), then one 40-byte record per instruction and an optional payload; checkedLength
// demands exactly these values.
constexpr std::uint32_t Signature = 0x436C4272;
constexpr std::size_t HeaderSize = 48;
constexpr std::size_t StatusOffset = 48;
constexpr std::size_t StatusSize = 44;
constexpr std::size_t RequestOffset = 92;
constexpr std::size_t RequestSize = 112;
constexpr std::size_t RecordSize = 40;
// The only value setStatus accepts in the first four bytes of its data.
constexpr std::uint32_t QueueOnNextReboot = 2;

// Reads four bytes little-endian; the caller keeps at + 3 inside the span.
std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

void putLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// zlib CRC-32 started from 0; an empty span gives 0, so an image without payload must carry 0 as
// its payload CRC.
std::uint32_t crcOf(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::uint16_t driveOf(const BmicCall& call)
{
    return Bmic::driveNumber(call.index, call.extension);
}

// The length of the image at the start of the bytes when its layout and
// checksums hold; none otherwise.
std::optional<std::size_t> checkedLength(std::span<const std::uint8_t> bytes)
{
    // The size check comes first so that every fixed-offset read below stays inside the bytes.
    if (bytes.size() < RequestOffset + RequestSize || le32(bytes, 0) != Signature ||
        le32(bytes, 4) != HeaderSize || le32(bytes, 12) != StatusOffset || le32(bytes, 16) != StatusSize ||
        le32(bytes, 24) != RequestOffset)
    {
        return std::nullopt;
    }
    // Read as 64-bit so the sums below cannot wrap: a count of 3 needs a request size of 112 + 3 *
    // 40 = 232, ending at 92 + 232 = 324.
    const std::uint64_t requestSize = le32(bytes, 28);
    const std::uint64_t count = le32(bytes, RequestOffset + 104);
    if (le32(bytes, RequestOffset + 100) != RequestSize || le32(bytes, RequestOffset + 108) != RecordSize ||
        requestSize != RequestSize + RecordSize * count || RequestOffset + requestSize > bytes.size())
    {
        return std::nullopt;
    }
    // The payload, if any, must start right behind the last record; offset 0 means no payload, and
    // then its size must be 0 too.
    const std::uint64_t dataOffset = le32(bytes, 36);
    const std::uint64_t dataSize = le32(bytes, 40);
    const std::uint64_t end = dataOffset == 0 ? RequestOffset + requestSize : dataOffset + dataSize;
    if ((dataOffset != 0 && dataOffset != RequestOffset + requestSize) ||
        (dataOffset == 0 && dataSize != 0) || end > bytes.size())
    {
        return std::nullopt;
    }
    // The header CRC at 8 covers bytes 12 to 47, which hold the three other CRCs.
    const bool crcsHold = le32(bytes, 20) == crcOf(bytes.subspan(StatusOffset, StatusSize)) &&
                          le32(bytes, 32) == crcOf(bytes.subspan(RequestOffset, requestSize)) &&
                          le32(bytes, 44) == crcOf(bytes.subspan(dataOffset, dataSize)) &&
                          le32(bytes, 8) == crcOf(bytes.subspan(12, HeaderSize - 12));
    // The answer is where the image ends; the rest of the last segment is padding that
    // writeSegment cuts off.
    return crcsHold ? std::optional<std::size_t>(end) : std::nullopt;
}

// Bytes 48 to 203, the status and request sections, form the 156-byte status record.
std::vector<std::uint8_t> recordOf(std::span<const std::uint8_t> image)
{
    std::vector<std::uint8_t> record(image.begin() + StatusOffset,
                                     image.begin() + RequestOffset + RequestSize);
    return record;
}

// Runs the image's program on the drive; writes the outcome into the record.
void runProgram(Machine& machine, Adapter& adapter, Target* drive, std::span<const std::uint8_t> image,
                std::vector<std::uint8_t>& record)
{
    const std::uint32_t count = le32(image, RequestOffset + 104);
    const std::uint32_t dataOffset = le32(image, 36);
    const std::span<const std::uint8_t> payload =
        dataOffset == 0 ? std::span<const std::uint8_t>() : image.subspan(dataOffset, le32(image, 40));
    std::uint32_t status = DeferredDriveUpdates::Done;
    for (std::uint32_t i = 0; i < count && status == DeferredDriveUpdates::Done; ++i)
    {
        const std::size_t at = RequestOffset + RequestSize + RecordSize * i;
        const std::span<const std::uint8_t> instruction = image.subspan(at, RecordSize);
        // Byte 0 is the record's type; only 'S' records reach the drive.
        if (instruction[0] != 'S')
        {
            continue; // controller actions: a pause, a bus device reset
        }
        CdbResult result = CdbResult::checkCondition(0x02, 0x04, 0x00); // not ready: no drive
        if (drive != nullptr && machine.isPresent(*drive))
        {
            // The CDB starts at byte 24 with its length in byte 23, capped at 16 so it stays
            // inside the 40-byte record.
            const std::span<const std::uint8_t> cdb =
                instruction.subspan(24, std::min<std::size_t>(instruction[23], 16));
            // A slice that is empty or runs past the payload sends no data instead of failing,
            // e.g. offset 100 and length 50 on a 120-byte payload.
            const std::uint32_t sliceOffset = le32(instruction, 8);
            const std::uint32_t sliceLength = le32(instruction, 12);
            std::span<const std::uint8_t> data;
            if (sliceLength != 0 && std::uint64_t{sliceOffset} + sliceLength <= payload.size())
            {
                data = payload.subspan(sliceOffset, sliceLength);
            }
            const CdbHandler handler =
                cdb.empty() ? CdbHandler() : machine.handlers().cdb(drive->kind, cdb[0]);
            const CdbCall call{
                machine, adapter, *drive, cdb, data.empty() ? DataDirection::None : DataDirection::Out,
                data,    0};
            result = handler ? handler(call) : CdbResult::invalidOpcode();
        }
        // Any nonzero SCSI status fails the record; if byte 2 bit 0 is clear, the loop ends. Sense
        // key, ASC and ASCQ then come from fixed-format sense bytes 2, 12 and 13.
        const bool mayFail = (instruction[2] & 0x01) != 0;
        if (result.scsiStatus != 0 && !mayFail)
        {
            status = DeferredDriveUpdates::Failed;
            putLe32(record, 4, 1);
            putLe32(record, 32, static_cast<std::uint32_t>(at));
            record[40] = result.scsiStatus;
            if (result.sense.size() >= 14)
            {
                record[41] = static_cast<std::uint8_t>(result.sense[2] & 0x0F);
                record[42] = result.sense[12];
                record[43] = result.sense[13];
            }
        }
    }
    // Written in every case, replacing the value recordOf copied from the image.
    putLe32(record, 8, status);
}

} // namespace

// The accessors copy under the lock and give empty or false for a controller and drive never seen.
std::vector<std::uint32_t> DeferredDriveUpdates::segmentIndexWords(const std::string& controllerId,
                                                                   std::uint16_t drive) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_updates.find(Key(controllerId, drive));
    return it == m_updates.end() ? std::vector<std::uint32_t>() : it->second.indexWords;
}

std::vector<std::uint8_t> DeferredDriveUpdates::image(const std::string& controllerId,
                                                      std::uint16_t drive) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_updates.find(Key(controllerId, drive));
    return it == m_updates.end() ? std::vector<std::uint8_t>() : it->second.image;
}

bool DeferredDriveUpdates::queued(const std::string& controllerId, std::uint16_t drive) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_updates.find(Key(controllerId, drive));
    return it != m_updates.end() && it->second.queued;
}

// An unknown controller id runs nothing and keeps its queued flags.
void DeferredDriveUpdates::reboot(Machine& machine, const std::string& controllerId)
{
    Adapter* adapter = machine.adapter(controllerId);
    if (adapter == nullptr)
    {
        return;
    }
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> programs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [key, update] : m_updates)
        {
            // Clearing queued while still under the lock makes each queued image run once, even if
            // reboot is called again during the run.
            if (key.first == controllerId && update.queued)
            {
                update.queued = false;
                programs.emplace_back(key.second, update.image);
            }
        }
    }
    // The drives answer outside the lock: their handlers may take their own.
    for (auto& [drive, image] : programs)
    {
        // The record restarts from the image's own sections, so it reports only this run; a null
        // drive yields the not-ready failure.
        std::vector<std::uint8_t> record = recordOf(image);
        runProgram(machine, *adapter, Bmic::physicalDevice(machine, *adapter, drive), image, record);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_updates[Key(controllerId, drive)].record = std::move(record);
    }
}

CdbResult DeferredDriveUpdates::writeSegment(const BmicCall& call)
{
    // Index word: bits 0-7 must be 0, 8-15 hold the segment number and 16-23 the count; 0x00030200
    // is segment 2 of 3.
    const auto number = static_cast<std::uint8_t>(call.index >> 8);
    const auto count = static_cast<std::uint8_t>(call.index >> 16);
    const std::span<const std::uint8_t> segment = call.cdb.dataOut;
    std::lock_guard<std::mutex> lock(m_mutex);
    Update& update = m_updates[Key(call.cdb.adapter.id, driveOf(call))];
    // Segment 1 resets the gathered state before any check, so even a refused segment 1 drops a
    // partial image.
    if (number == 1)
    {
        update.indexWords.clear();
        update.segments.clear();
        update.count = count;
    }
    // After segments 1 and 2 of 3, only 3 of 3 fits; after a finished image, only a new segment 1
    // does.
    const bool inOrder = number == update.indexWords.size() + 1 && count == update.count;
    // A refusal keeps the segments gathered so far, so the same number may be sent again.
    if (!call.write || (call.index & 0xFF) != 0 || count == 0 || number > count || !inOrder ||
        segment.size() != Bmic::DeferredUpdateSegmentSize)
    {
        return CdbResult::invalidField();
    }
    update.indexWords.push_back(call.index);
    update.segments.insert(update.segments.end(), segment.begin(), segment.end());
    if (number < count)
    {
        return CdbResult::good();
    }
    const std::optional<std::size_t> length = checkedLength(update.segments);
    // Cleared after the move because a moved-from vector's contents are unspecified; either
    // outcome leaves nothing gathered.
    std::vector<std::uint8_t> segments = std::move(update.segments);
    update.segments.clear();
    if (!length)
    {
        // A bad image keeps any earlier checked image and its queued flag.
        return CdbResult::checkCondition(IllegalRequest, InvalidFieldInParameterList, 0);
    }
    // Trims the padding: an image ending at 40000 in two segments keeps 40000 of 65536 bytes.
    segments.resize(*length);
    update.image = std::move(segments);
    return CdbResult::good();
}

CdbResult DeferredDriveUpdates::setStatus(const BmicCall& call)
{
    const std::span<const std::uint8_t> data = call.cdb.dataOut;
    if (!call.write || data.size() < 4)
    {
        return CdbResult::invalidField();
    }
    if (le32(data, 0) != QueueOnNextReboot)
    {
        return CdbResult::checkCondition(IllegalRequest, InvalidFieldInParameterList, 0);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // For a drive never seen, operator[] creates an empty entry, which the check below refuses.
    Update& update = m_updates[Key(call.cdb.adapter.id, driveOf(call))];
    if (update.image.empty())
    {
        return CdbResult::checkCondition(IllegalRequest, CommandSequenceError, 0);
    }
    // Queueing again is accepted and resets the record to the image's sections until a reboot
    // writes the outcome.
    update.queued = true;
    update.record = recordOf(update.image);
    return CdbResult::good();
}

CdbResult DeferredDriveUpdates::senseStatus(const BmicCall& call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_updates.find(Key(call.cdb.adapter.id, driveOf(call)));
    // Only setStatus and reboot create a record, so a drive that has only sent segments is
    // refused.
    if (call.write || it == m_updates.end() || !it->second.record)
    {
        return CdbResult::invalidField();
    }
    return CdbResult::good(*it->second.record);
}

// The handlers forward to the machine's DeferredDriveUpdates, so the state is kept per machine,
// keyed by controller id and drive.
void installDeferredUpdateHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, Bmic::WriteDeferredUpdate,
                  [](const BmicCall& call) { return call.cdb.machine.deferredUpdates().writeSegment(call); });
    table.addBmic(Controller, Bmic::SetDeferredUpdateStatus,
                  [](const BmicCall& call) { return call.cdb.machine.deferredUpdates().setStatus(call); });
    table.addBmic(Controller, Bmic::SenseDeferredUpdateStatus,
                  [](const BmicCall& call) { return call.cdb.machine.deferredUpdates().senseStatus(call); });
}

} // namespace Platform::Sim
