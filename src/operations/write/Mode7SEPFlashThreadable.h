#pragma once

#include "operations/write/SEPFlashThreadable.h"

namespace Operations
{

// Downloads the image with WRITE BUFFER mode 7 in pieces of 4096 bytes; the
// SEP saves and activates it after the last piece.
class Mode7SEPFlashThreadable : public SEPFlashThreadable
{
public:
    static constexpr std::uint32_t PieceSize = 4096;

    using SEPFlashThreadable::SEPFlashThreadable;

    void flash() override;
};

} // namespace Operations
