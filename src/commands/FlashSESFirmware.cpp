/*
 * Downloads a firmware image to an enclosure as a series of WRITE BUFFER sends driven by send.
 * checkArguments validates the mode and image and, for S-record text, stores where the text starts
 * and where each record ends; sendSRecords reads those, so the check must run first. The image
 * then goes out as one send, as fixed-size chunks under the process-wide enclosure lock, or as
 * groups of whole records. Every piece passes through sendPiece and sendWithRetry, whose
 * m_answered flag tells sendPiece whether to advance m_delivery.
 */
#include "commands/FlashSESFirmware.h"

#include "commands/DownloadArgumentStatus.h"
#include "commands/EnclosureDownloadLock.h"
#include "commands/SenseData.h"
#include "common/Log.h"
#include "common/ScopedMutexLock.h"
#include "common/Sleep.h"
#include "platform/SystemError.h"
#include "sysmod/ScsiRetry.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace
{

// S-record text never skips more line ends before its first record.
constexpr std::size_t MaxLeadingLineEnds = 2;
constexpr std::size_t MaxLineEndsAfterRecord = 2;

bool isLineEnd(std::uint8_t c)
{
    return c == '\r' || c == '\n';
}

bool isBlank(std::uint8_t c)
{
    return isLineEnd(c) || c == ' ' || c == '\t';
}

// For "\n\n\nS0..." this returns 2. The third line end is then read as a record start, which is
// not 'S' and is followed by more than blanks, so the text is refused.
std::size_t sRecordTextStart(std::span<const std::uint8_t> image)
{
    std::size_t at = 0;
    while (at < MaxLeadingLineEnds && at < image.size() && isLineEnd(image[at]))
    {
        ++at;
    }
    return at;
}

// Where each S-record from `at` on ends, the line ends that follow it (at
// most two) included. A record is 'S', a type character, two hexadecimal
// characters giving its byte count N, and 2 x N more characters. Nothing
// when a record is malformed or runs past the image, or there is none;
// blanks after the last record end the list.
std::optional<std::vector<std::size_t>> sRecordEnds(std::span<const std::uint8_t> image, std::size_t at)
{
    std::vector<std::size_t> ends;
    while (at < image.size())
    {
        if (image[at] != 'S')
        {
            // Only blanks remain: they close the list without joining any record, so no piece
            // sends them.
            if (std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at), image.end(), isBlank))
            {
                break;
            }
            return std::nullopt;
        }
        if (image.size() - at < 4)
        {
            return std::nullopt;
        }
        // The byte count: exactly two hexadecimal characters.
        const char* countText = reinterpret_cast<const char*>(image.data() + at + 2);
        unsigned count = 0;
        const auto [countEnd, error] = std::from_chars(countText, countText + 2, count, 16);
        // Both characters must be hexadecimal: a bad first character gives an error, and a bad
        // second one stops from_chars early, leaving countEnd short.
        if (error != std::errc() || countEnd != countText + 2)
        {
            return std::nullopt;
        }
        // For "S113..." the count is 0x13, so the record is 4 + 2 x 19 = 42 characters.
        const std::size_t length = 4 + 2 * std::size_t{count};
        if (length > image.size() - at)
        {
            return std::nullopt;
        }
        at += length;
        // A "\r\n" pair is taken into the record. A third line end is left over and then fails as
        // a record start unless only blanks remain.
        for (std::size_t i = 0; i < MaxLineEndsAfterRecord && at < image.size() && isLineEnd(image[at]); ++i)
        {
            ++at;
        }
        ends.push_back(at);
    }
    // An empty image or one of blanks only has no record and is refused.
    if (ends.empty())
    {
        return std::nullopt;
    }
    return ends;
}

// The INFORMATION field of fixed-format sense data; 0 for other formats.
std::uint32_t informationField(std::span<const std::uint8_t> sense)
{
    if (sense.size() < 7)
    {
        return 0;
    }
    const std::uint8_t format = sense[0] & 0x7F;
    if (format != SenseData::FixedCurrent && format != SenseData::FixedDeferred)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(sense[3]) << 24 | static_cast<std::uint32_t>(sense[4]) << 16 |
           static_cast<std::uint32_t>(sense[5]) << 8 | sense[6];
}

} // namespace

FlashSESFirmware::FlashSESFirmware(std::uint32_t mode, std::span<const std::uint8_t> image,
                                   std::uint32_t chunkSize, std::uint8_t bufferId)
    : SCSIWriteBuffer(mode, image, bufferId), m_mode(mode), m_image(image), m_chunkSize(chunkSize)
{
}

bool FlashSESFirmware::send(Interface::SysMod::SCSIDevice& device)
{
    // Reset first, so a refused download does not report how far an earlier one got.
    m_delivery = Delivery::Nothing;
    if (!checkArguments())
    {
        refuseDownloadArguments(m_request);
        return false;
    }
    switch (m_mode)
    {
    case ModeDownloadAndSave:
    case ModeActivate:
        sendPiece(device, true);
        break;
    case ModeVendorSpecific:
    case ModeOffsetsAndSave:
    case ModeOffsetsSaveDefer:
        sendChunked(device);
        break;
    case ModeSRecordsAndSave:
    case ModeSRecordsSaveDefer:
        sendSRecords(device);
        break;
    default:
        break;
    }
    // True even when a piece was refused: the outcome is what the last send left in the request.
    return true;
}

bool FlashSESFirmware::checkArguments()
{
    // Every offset lies within the image length, so this one limit covers the offsets too.
    if (m_image.size() > MaxFieldValue)
    {
        return false;
    }
    switch (m_mode)
    {
    case ModeActivate:
        return true;
    case ModeDownloadAndSave:
        return !m_image.empty();
    case ModeVendorSpecific:
    case ModeOffsetsAndSave:
    case ModeOffsetsSaveDefer:
        return !m_image.empty() && m_chunkSize != 0;
    case ModeSRecordsAndSave:
    case ModeSRecordsSaveDefer:
    {
        // An empty image needs no separate check here, because sRecordEnds finds no record in it.
        m_textStart = sRecordTextStart(m_image);
        auto ends = sRecordEnds(m_image, m_textStart);
        if (!ends)
        {
            return false;
        }
        m_recordEnds = std::move(*ends);
        return true;
    }
    default:
        return false;
    }
}

void FlashSESFirmware::sendChunked(Interface::SysMod::SCSIDevice& device)
{
    std::size_t start = 0;
    std::size_t remaining = m_image.size();
    // With 2500 bytes and a chunk size of 1000, full pieces go at offsets 0 and 1000, then a short
    // last piece of 500 at 2000. With 2000 bytes, the second full piece is the last.
    while (remaining >= m_chunkSize)
    {
        setPiece(m_image.subspan(start, m_chunkSize), start);
        bool taken = false;
        {
            // The lock covers only the send, so the pause below is taken without holding it.
            Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(
                EnclosureDownloadLock);
            taken = sendPiece(device, remaining == m_chunkSize);
        }
        // The pause comes before the taken check, so a refused full piece is followed by it too.
        Common::sleep(PauseMs);
        start += m_chunkSize;
        remaining -= m_chunkSize;
        if (!taken)
        {
            return;
        }
    }
    if (remaining > 0)
    {
        setPiece(m_image.subspan(start), start);
        Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex> lock(
            EnclosureDownloadLock);
        sendPiece(device, true);
    }
}

void FlashSESFirmware::sendSRecords(Interface::SysMod::SCSIDevice& device)
{
    std::size_t start = m_textStart;
    std::size_t next = 0;
    while (next < m_recordEnds.size())
    {
        std::size_t end = start;
        // Records are added until the piece reaches SRecordPieceSize. With 42-character records,
        // 268 make 11256 bytes, still short of 0x2C00 (11264), so the 269th is added and the piece
        // ends at 11298.
        while (next < m_recordEnds.size() && end - start < SRecordPieceSize)
        {
            end = m_recordEnds[next++];
        }
        // Pieces start at m_textStart, so skipped leading line ends are never sent; the offset is
        // the position in the image.
        setPiece(m_image.subspan(start, end - start), start);
        if (!sendPiece(device, next == m_recordEnds.size()))
        {
            return;
        }
        start = end;
    }
}

bool FlashSESFirmware::sendPiece(Interface::SysMod::SCSIDevice& device, bool last)
{
    // When the device never answered, m_delivery is left unchanged, so a first piece lost this way
    // leaves Nothing.
    const bool taken = sendWithRetry(device);
    if (m_answered)
    {
        m_delivery = last ? Delivery::Whole : Delivery::Partial;
    }
    return taken;
}

bool FlashSESFirmware::sendWithRetry(Interface::SysMod::SCSIDevice& device)
{
    unsigned unitAttentions = 0;
    unsigned queueFulls = 0;
    for (;;)
    {
        // Each attempt starts from cleared statuses and sense, so a resend's checks read only its
        // own answer.
        prepareSend();
        m_answered = false;
        if (SCSIWriteBuffer::send(device))
        {
            m_answered = true;
            return true;
        }
        if (m_request.m_lowLevelError != 0)
        {
            break;
        }
        if (m_request.m_scsiStatus == 0 && m_request.m_commandStatus == 0)
        {
            // The transport failed without saying why: the request must still
            // show the failure, or execute would read the download as done.
            m_request.m_lowLevelError = Platform::SystemError::IoDevice;
            break;
        }
        m_answered = true;
        // Clearing the request makes it read as a clean completion, so the piece is reported as
        // done rather than as the CHECK CONDITION.
        if (Interface::SysMod::isRecoveredError(m_request.m_scsiStatus, senseData()))
        {
            // The device completed the piece and corrected something on the
            // way: it was taken.
            prepareSend();
            return true;
        }
        const Interface::SysMod::ScsiRetry retry =
            Interface::SysMod::scsiRetryOf(m_request.m_scsiStatus, senseData());
        if (retry == Interface::SysMod::ScsiRetry::AtOnce)
        {
            ++unitAttentions;
            Common::Log::print("Unit Attention %d Retrying Command\n", static_cast<int>(unitAttentions));
        }
        else if (retry == Interface::SysMod::ScsiRetry::AfterPause)
        {
            ++queueFulls;
            Common::Log::print("Queue Full %d Retrying Command\n", static_cast<int>(queueFulls));
            Common::sleep(PauseMs);
        }
        else
        {
            break;
        }
        // The counters are checked after being raised. With a limit of 10, the eleventh unit
        // attention ends the piece after ten resends.
        if (unitAttentions > MaxUnitAttentionRetries || queueFulls > MaxQueueFullRetries)
        {
            break;
        }
    }
    // The sense of the final answer is still held here, since nothing clears it after the last
    // send.
    m_information = informationField(senseData());
    return false;
}

void FlashSESFirmware::prepareSend()
{
    m_request.m_lowLevelError = 0;
    m_request.m_commandStatus = 0;
    m_request.m_scsiStatus = 0;
    clearSense();
}
