/*
 * Sends the image with WRITE BUFFER mode 0x0E through the base class's piece download, in pieces
 * of the chunk size the caller passed to the constructor. There is no separate activation step in
 * this worker.
 */
#include "operations/write/ModeESEPFlashThreadable.h"

#include "commands/FlashSESFirmware.h"

namespace Operations
{

ModeESEPFlashThreadable::ModeESEPFlashThreadable(Common::shared_ptr<Core::Device> sep, std::string productId,
                                                 std::span<const std::uint8_t> image, std::uint32_t chunkSize,
                                                 bool behindController)
    : SEPFlashThreadable(std::move(sep), std::move(productId), image, behindController),
      m_chunkSize(chunkSize)
{
}

void ModeESEPFlashThreadable::flash()
{
    downloadInPieces(FlashSESFirmware::ModeOffsetsSaveDefer, m_chunkSize);
}

} // namespace Operations
