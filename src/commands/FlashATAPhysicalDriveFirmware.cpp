#include "commands/FlashATAPhysicalDriveFirmware.h"

#include "commands/DownloadArgumentStatus.h"
#include "commands/DownloadPieces.h"

namespace
{

constexpr std::uint32_t DownloadWithOffsets = 0x03;
constexpr std::uint32_t DownloadAndSave = 0x07;
constexpr std::uint32_t DownloadWithOffsetsDefer = 0x0E;
constexpr std::uint32_t Activate = 0x0F;

bool wholeBlocks(std::size_t bytes)
{
    return bytes % SCSIATADownloadMicrocode::BlockSize == 0;
}

} // namespace

FlashATAPhysicalDriveFirmware::FlashATAPhysicalDriveFirmware(std::uint32_t mode,
                                                             std::span<const std::uint8_t> image,
                                                             std::uint32_t pieceSize)
    : SCSIATADownloadMicrocode(mode, image), m_mode(mode), m_image(image), m_pieceSize(pieceSize)
{
}

bool FlashATAPhysicalDriveFirmware::argumentsValid() const
{
    if (m_mode == Activate)
    {
        return m_image.size() <= MaxBlocks * BlockSize && wholeBlocks(m_image.size());
    }
    // An empty image is refused, never sent as no piece at all: a download
    // of nothing would answer success.
    if (m_image.empty() || !wholeBlocks(m_image.size()))
    {
        return false;
    }
    switch (m_mode)
    {
    case DownloadAndSave:
        return m_image.size() <= MaxBlocks * BlockSize;
    case DownloadWithOffsets:
    case DownloadWithOffsetsDefer:
        // Every piece's length and offset in blocks must fit: the last offset
        // lies below the image length, no piece is longer than the piece size.
        return m_pieceSize != 0 && wholeBlocks(m_pieceSize) &&
               (m_image.size() - 1) / BlockSize <= MaxBlocks &&
               std::min<std::size_t>(m_pieceSize, m_image.size()) / BlockSize <= MaxBlocks;
    default:
        return false;
    }
}

bool FlashATAPhysicalDriveFirmware::send(Interface::SysMod::SCSIDevice& device)
{
    if (!argumentsValid())
    {
        refuseDownloadArguments(m_request);
        return false;
    }
    if (m_mode == DownloadAndSave || m_mode == Activate)
    {
        return ScsiCommand::send(device);
    }
    return sendInPieces(m_image, m_pieceSize,
                        [this, &device](std::span<const std::uint8_t> piece, std::uint32_t offset)
                        {
                            setPiece(piece, offset);
                            clearSense();
                            return ScsiCommand::send(device);
                        });
}
