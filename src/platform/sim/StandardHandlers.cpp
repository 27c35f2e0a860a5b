#include "platform/sim/StandardHandlers.h"

#include "platform/sim/HandlerTable.h"

namespace Platform::Sim
{

void installStandardHandlers(HandlerTable& table)
{
    // The devices answer the transport level only so far: every command gets
    // the answer of a device that does not know it. Command families add
    // their install call here.
    (void)table;
}

} // namespace Platform::Sim
