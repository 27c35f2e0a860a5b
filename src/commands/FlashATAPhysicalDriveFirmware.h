#pragma once

#include "commands/SCSIATADownloadMicrocode.h"

#include <cstdint>
#include <span>

// The download of a firmware image to an ATA drive with DOWNLOAD MICROCODE
// through ATA PASS-THROUGH: subcommands 0x07 and 0x0F as one command,
// 0x03 and 0x0E in pieces of the piece size (lengths and offsets in 512-byte
// blocks). No resends, no lock, no pauses; a refused piece ends the download
// and the send answers false.
//
// An unknown mode, an empty image (except for 0x0F), a piece size of 0 in a
// piece mode, an image or piece size that is not a whole number of blocks,
// or lengths and offsets beyond the 16-bit block fields fail with the
// low-level status DownloadArgumentInvalid before anything is sent.
class FlashATAPhysicalDriveFirmware : public SCSIATADownloadMicrocode
{
public:
    // The image is the caller's and must outlive the command.
    FlashATAPhysicalDriveFirmware(std::uint32_t mode, std::span<const std::uint8_t> image,
                                  std::uint32_t pieceSize);

    bool send(Interface::SysMod::SCSIDevice& device) override;

    std::uint32_t mode() const { return m_mode; }

private:
    bool argumentsValid() const;

    std::uint32_t m_mode;
    std::span<const std::uint8_t> m_image;
    std::uint32_t m_pieceSize;
};
