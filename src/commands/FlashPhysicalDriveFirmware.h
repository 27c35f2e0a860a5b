#pragma once

#include "commands/SCSIWriteBuffer.h"

#include <cstdint>
#include <span>

// The download of a firmware image to a SCSI drive with WRITE BUFFER: modes
// 0x04, 0x05 and 0x0F as one command, modes 0x01, 0x06, 0x07 and 0x0E in
// pieces of the piece size at growing buffer offsets. No resends, no lock,
// no pauses; a refused piece ends the download and the send answers false.
//
// An unknown mode, an empty image (except for 0x0F), a piece size of 0 in a
// piece mode, or an image longer than the 24-bit CDB fields hold fail with
// the low-level status DownloadArgumentInvalid before anything is sent.
class FlashPhysicalDriveFirmware : public SCSIWriteBuffer
{
public:
    // The image is the caller's and must outlive the command.
    FlashPhysicalDriveFirmware(std::uint32_t mode, std::span<const std::uint8_t> image,
                               std::uint32_t pieceSize, std::uint8_t bufferId);

    bool send(Interface::SysMod::SCSIDevice& device) override;

    std::uint32_t mode() const { return m_mode; }

private:
    std::uint32_t m_mode;
    std::span<const std::uint8_t> m_image;
    std::uint32_t m_pieceSize;
};
