// WRITE BUFFER of the SEPs.
#include "platform/sim/WriteBufferHandlers.h"

#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SepFirmware.h"

namespace Platform::Sim
{

// Registered for SEP devices only; each call is handed whole to the machine's SepFirmware, and its
// result is returned unchanged.
void installWriteBufferHandlers(HandlerTable& table)
{
    table.addCdb(DeviceKind::Sep, WriteBuffer::Opcode,
                 [](const CdbCall& call) { return call.machine.sepFirmware().writeBuffer(call); });
}

} // namespace Platform::Sim
