#include "operations/associate/ActiveSpareMap.h"

#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/ExecuteAndReport.h"
#include "commands/LogicalDriveCommand.h"
#include "core/OperationReturn.h"
#include "schema/LogicalDrive.h"
#include "sysmod/BMICDevice.h"

#include <cstdint>

namespace Operations
{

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
