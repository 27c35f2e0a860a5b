#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

// Hands the image to `sendPiece` (piece bytes, offset of the piece in the
// image) -> bool in consecutive pieces of `pieceSize` bytes, the last one
// shorter when the size does not divide the image, until a piece fails.
// True when every piece went out; `pieceSize` must not be 0.
template <class SendPiece>
bool sendInPieces(std::span<const std::uint8_t> image, std::size_t pieceSize, SendPiece&& sendPiece)
{
    for (std::size_t start = 0; start < image.size(); start += pieceSize)
    {
        const std::size_t length = std::min(pieceSize, image.size() - start);
        if (!sendPiece(image.subspan(start, length), static_cast<std::uint32_t>(start)))
        {
            return false;
        }
    }
    return true;
}
