#include "platform/sim/RescanHandlers.h"

#include "platform/sim/DeviceKind.h"
#include "platform/sim/HandlerTable.h"

namespace Platform::Sim
{

void installRescanHandlers(HandlerTable& table)
{
    // The controller's device lists are built on every request, so a rescan
    // has nothing to refresh; the request is answered and logged.
    const CdbHandler rescan = [](const CdbCall&) { return CdbResult::good(); };
    table.addCdb(DeviceKind::RaidController, Rescan::Opcode, rescan);
    table.addCdb(DeviceKind::PqiController, Rescan::Opcode, rescan);
}

} // namespace Platform::Sim
