/*
 * Sends the whole image with WRITE BUFFER mode 7 in 4096-byte pieces through the base class's
 * piece download.
 */
#include "operations/write/Mode7SEPFlashThreadable.h"

#include "commands/FlashSESFirmware.h"

namespace Operations
{

void Mode7SEPFlashThreadable::flash()
{
    downloadInPieces(FlashSESFirmware::ModeOffsetsAndSave, PieceSize);
}

} // namespace Operations
