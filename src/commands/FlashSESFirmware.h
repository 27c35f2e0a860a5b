#pragma once

#include "commands/SCSIWriteBuffer.h"
#include "sysmod/ScsiRetry.h"

#include <cstdint>
#include <span>
#include <vector>

// The download of a firmware image to an enclosure processor with WRITE
// BUFFER, run as one command by ScsiCommand::execute (its send is the whole
// download). The mode value chooses how the image goes out:
//
//   0x05, 0x0F      one command with the image as given (0x0F: callers pass
//                   none), no lock, no pause
//   0x01, 0x07, 0x0E
//                   pieces of the chunk size at growing buffer offsets, each
//                   sent under EnclosureDownloadLock; 50 ms pause after each
//                   full piece (outside the lock), none after a final short
//                   piece
//   0x107, 0x10E    S-record text in CDB mode 0x07 or 0x0E, in pieces of
//                   whole records (up to 0x2C00 bytes, plus the record that
//                   crosses it), no lock, no pause
//
// Each piece is resent after UNIT ATTENTION (CHECK CONDITION with sense key
// 6), at once, up to 10 times, and after TASK SET FULL or BUSY, 50 ms later,
// up to 12000 times (Interface::SysMod::ScsiRetry); a piece answered with
// RECOVERED ERROR was taken; any other refusal ends the download. The request then holds
// the completion of the last piece sent, which execute reports; the
// INFORMATION field of a refused piece's sense data is kept.
//
// Arguments are checked before anything is sent: an unknown mode, an empty
// image (except for 0x0F), a chunk size of 0 in a chunked mode, an image
// whose length or offsets do not fit the 24-bit CDB fields, and S-record
// text with a malformed record (one that does not start with 'S', has no
// hexadecimal byte count, or runs past the end of the image) fail the
// download with the low-level status DownloadArgumentInvalid
// ("ATTR_VALUE_STATUS_ARGUMENT_INVALID"). Line ends and blanks after the last
// record are not records; the download ends before them.
class FlashSESFirmware : public SCSIWriteBuffer
{
public:
    static constexpr std::uint32_t ModeVendorSpecific = 0x01;
    static constexpr std::uint32_t ModeDownloadAndSave = 0x05;
    static constexpr std::uint32_t ModeOffsetsAndSave = 0x07;
    static constexpr std::uint32_t ModeOffsetsSaveDefer = 0x0E;
    static constexpr std::uint32_t ModeActivate = 0x0F;
    static constexpr std::uint32_t ModeSRecordsAndSave = 0x107;
    static constexpr std::uint32_t ModeSRecordsSaveDefer = 0x10E;

    static constexpr unsigned MaxUnitAttentionRetries = Interface::SysMod::MaxUnitAttentionRetries;
    static constexpr unsigned MaxQueueFullRetries = Interface::SysMod::MaxQueueFullRetries;
    static constexpr std::uint32_t PauseMs = Interface::SysMod::QueueFullPauseMs;
    static constexpr std::size_t SRecordPieceSize = 0x2C00;

    // How far the image got: no piece reached the device (the arguments were
    // refused, or the first piece's send failed without an answer), some did
    // and the download ended before the last, or the device answered the
    // last piece (whether it took it or refused it).
    enum class Delivery
    {
        Nothing,
        Partial,
        Whole,
    };

    // The image is the caller's and must outlive the command.
    FlashSESFirmware(std::uint32_t mode, std::span<const std::uint8_t> image, std::uint32_t chunkSize,
                     std::uint8_t bufferId);

    // The download; answers true unless it refused its arguments. Whether
    // it succeeded is what execute reads from the request.
    bool send(Interface::SysMod::SCSIDevice& device) override;
    // Sends the piece the request names, with the resends above. True when
    // it was taken; otherwise the INFORMATION field is kept, and a transport
    // that failed without any status leaves a low-level status in the
    // request, so the failure never reads as a clean completion.
    bool sendWithRetry(Interface::SysMod::SCSIDevice& device);
    // The INFORMATION field of the last refused piece (fixed-format sense
    // bytes 3 to 6; 0 for sense in another format); 0 until a piece is
    // refused.
    std::uint32_t failedInformation() const { return m_information; }
    // How far the last download got (Nothing before one is sent).
    Delivery delivery() const { return m_delivery; }

    std::uint32_t mode() const { return m_mode; }

private:
    // Checks the arguments (see above); for S-record text it also finds the
    // records.
    bool checkArguments();
    void sendChunked(Interface::SysMod::SCSIDevice& device);
    void sendSRecords(Interface::SysMod::SCSIDevice& device);
    // sendWithRetry for a piece, the last of the image or not, noting how far
    // the image got.
    bool sendPiece(Interface::SysMod::SCSIDevice& device, bool last);
    // Clears the request's outputs and the sense buffer before a send.
    void prepareSend();

    std::uint32_t m_mode;
    std::span<const std::uint8_t> m_image;
    std::uint32_t m_chunkSize;
    std::uint32_t m_information = 0;
    Delivery m_delivery = Delivery::Nothing;
    // The device answered the last send of sendWithRetry.
    bool m_answered = false;
    // S-record text: where the text starts (after up to two line ends) and
    // where each record ends, its line ends included; filled by the check.
    std::size_t m_textStart = 0;
    std::vector<std::size_t> m_recordEnds;
};
