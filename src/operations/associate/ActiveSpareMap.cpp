#include "operations/associate/ActiveSpareMap.h"

#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "core/OperationReturn.h"
#include "schema/LogicalDrive.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>
#include <span>

namespace Operations
{

namespace
{

// Whether the whole map lies inside the reply: a map located by an offset
// field that points outside (or at 0) reads as zeros, which would name drive
// 0 for every spare.
bool liesInReply(const DriveMap& map, std::span<const std::uint8_t> reply)
{
    std::uint64_t position = map.sourcePosition();
    if (map.offsetWidth() != 0)
    {
        position = 0;
        for (std::uint8_t i = 0; i < map.offsetWidth(); ++i)
        {
            const std::uint64_t at = map.sourcePosition() + i;
            if (at >= reply.size())
            {
                return false;
            }
            position |= static_cast<std::uint64_t>(reply[at]) << (8 * i);
        }
        if (position == 0)
        {
            return false;
        }
    }
    return position + map.mapLength() <= reply.size();
}

} // namespace

ActiveSpareMap readActiveSpareMap(Common::shared_ptr<Core::Device> logicalDrive)
{
    ActiveSpareMap spares;
    auto* transport = dynamic_cast<Interface::SysMod::BMICDevice*>(logicalDrive.get());
    if (transport == nullptr)
    {
        return spares;
    }
    SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(
        Schema::getLogicalDriveNumber(*logicalDrive));
    Core::OperationReturn dropped;
    if (!executeAndReport(status, *transport, dropped) || !dropped.isSuccess() || !status.reply())
    {
        return spares;
    }
    const LogicalDriveStatusActiveSpareMap active(*transport, status.reply());
    const LogicalDriveStatusSpareToReplaceMap replaced(*transport, status.reply());
    if (!liesInReply(replaced, status.reply().bytes()))
    {
        return spares;
    }
    // Bytes per entry of the spare-to-replace array: one in the legacy form,
    // two (little-endian) in the extended form.
    const std::uint64_t width = replaced.offsetWidth() != 0 ? 2 : 1;
    const auto entries = replaced.bytes();
    for (std::uint64_t spare = 0; spare < active.bitCount(); ++spare)
    {
        if (!active.isSet(spare))
        {
            continue;
        }
        // An entry the reply does not hold names no drive.
        if ((spare + 1) * width > entries.size())
        {
            continue;
        }
        unsigned short drive = entries[spare * width];
        if (width == 2)
        {
            drive = static_cast<unsigned short>(drive | (entries[spare * width + 1] << 8));
        }
        spares[static_cast<unsigned short>(spare)] = drive;
    }
    return spares;
}

} // namespace Operations
