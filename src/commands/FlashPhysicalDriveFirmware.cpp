/*
 * Checks a firmware download's arguments, then sends the image through the WRITE BUFFER base,
 * either as one command or as pieces handed out by sendInPieces. deliveryOf sorts each mode into
 * one of these two ways or into a refusal. All checks in send run before any command reaches the
 * device.
 */
#include "commands/FlashPhysicalDriveFirmware.h"

#include "commands/DownloadArgumentStatus.h"
#include "commands/DownloadPieces.h"

namespace
{

enum class Delivery
{
    Refused,
    OneCommand,
    Pieces,
};

Delivery deliveryOf(std::uint32_t mode)
{
    switch (mode)
    {
    case 0x04:
    case 0x05:
    case 0x0F:
        return Delivery::OneCommand;
    case 0x01:
    case 0x06:
    case 0x07:
    case 0x0E:
        return Delivery::Pieces;
    default:
        return Delivery::Refused;
    }
}

} // namespace

FlashPhysicalDriveFirmware::FlashPhysicalDriveFirmware(std::uint32_t mode,
                                                       std::span<const std::uint8_t> image,
                                                       std::uint32_t pieceSize, std::uint8_t bufferId)
    : SCSIWriteBuffer(mode, image, bufferId), m_mode(mode), m_image(image), m_pieceSize(pieceSize)
{
}

bool FlashPhysicalDriveFirmware::send(Interface::SysMod::SCSIDevice& device)
{
    const Delivery delivery = deliveryOf(m_mode);
    // An empty image is refused, never sent as no piece at all: a download
    // of nothing would answer success. Only the activation of a deferred
    // download carries no data.
    const bool refused = delivery == Delivery::Refused || m_image.size() > MaxFieldValue ||
                         (m_image.empty() && m_mode != 0x0F) ||
                         (delivery == Delivery::Pieces && m_pieceSize == 0);
    if (refused)
    {
        refuseDownloadArguments(m_request);
        return false;
    }
    // Mode 0x0F passes the checks even with an empty image and goes out here as one command.
    if (delivery == Delivery::OneCommand)
    {
        return SCSIWriteBuffer::send(device);
    }
    // Each piece is set into the request and its sense cleared first, so sense left by the
    // previous piece is not read as this one's. The qualified base send avoids calling this
    // override again.
    return sendInPieces(m_image, m_pieceSize,
                        [this, &device](std::span<const std::uint8_t> piece, std::uint32_t offset)
                        {
                            setPiece(piece, offset);
                            clearSense();
                            return SCSIWriteBuffer::send(device);
                        });
}
