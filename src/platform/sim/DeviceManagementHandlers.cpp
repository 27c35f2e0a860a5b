// Identify LED state and device re-query of the simulated RAID controllers.
#include "platform/sim/DeviceManagementHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/ControllerTopicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;
namespace D = DeviceManagement;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Needs a write of at least 8 bytes from a controller with requery. Detail and specifier are
// little-endian words at 0 and 4; nothing is changed, only answered.
CdbResult performDeviceManagement(const BmicCall& call)
{
    const Adapter& adapter = call.cdb.adapter;
    const std::span<const std::uint8_t> buffer = call.cdb.dataOut;
    if (!call.write || !adapter.controllerState.requery || buffer.size() < 8 ||
        Io::readLe32(buffer, 0) != D::RequeryDetail)
    {
        return CdbResult::invalidField();
    }
    const std::uint32_t specifier = Io::readLe32(buffer, 4);
    // Every device is accepted without checking that the controller has any.
    if (specifier == D::AllDevices)
    {
        return CdbResult::good();
    }
    for (const Target* target : call.cdb.machine.targetsOf(adapter))
    {
        // Logical drives do not count: a specifier that matches only a logical drive is refused.
        if (target->deviceIndex == specifier && target->kind != DeviceKind::LogicalDrive)
        {
            return CdbResult::good();
        }
    }
    return CdbResult::invalidField();
}

// Appends page 14/2 (its second byte's bit 0: re-query) to the feature
// pages of a controller that can query a device again.
void completeFeaturePages(const BmicCall& call, Bytes& reply)
{
    // The lookup keeps a second run from adding the page twice.
    if (!call.cdb.adapter.controllerState.requery || findFeaturePage(reply, 14, 2) != 0)
    {
        return;
    }
    // Bytes 2-3 hold the end of the pages so far. The new page takes a 4-byte header (code,
    // subcode, 16-bit length) plus 2 data bytes, and a reply too small for it stays unchanged.
    const std::size_t end = Io::readLe16(reply, 2);
    constexpr std::size_t PageSize = 4 + 2;
    if (end + PageSize > reply.size())
    {
        return;
    }
    Io::writeU8(reply, end, 14);
    Io::writeU8(reply, end + 1, 2);
    Io::writeLe16(reply, end + 2, 2);
    Io::writeU8(reply, end + 5, 0x01);
    // Moves the end behind the new page so later completions append after it, e.g. 0x20 becomes
    // 0x26.
    Io::writeLe16(reply, 2, static_cast<std::uint16_t>(end + PageSize));
}

} // namespace

void installDeviceManagementHandlers(HandlerTable& table)
{
    constexpr DeviceKind Controller = DeviceKind::RaidController;
    table.addBmic(Controller, D::PerformDeviceManagement, performDeviceManagement);
    // Wraps the Sense Feature Pages handler already in the table, so that handler must be
    // installed before this call.
    table.addBmic(Controller, Bmic::SenseFeaturePages,
                  completingBmic(table.bmic(Controller, Bmic::SenseFeaturePages), completeFeaturePages));
}

} // namespace Platform::Sim
