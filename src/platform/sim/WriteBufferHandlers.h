#pragma once

namespace Platform::Sim
{

class HandlerTable;

// WRITE BUFFER (0x3B) of the SEPs: firmware downloads in modes 0x01, 0x05,
// 0x07, 0x0E and 0x0F, answered by the machine's SepFirmware.
void installWriteBufferHandlers(HandlerTable& table);

} // namespace Platform::Sim
