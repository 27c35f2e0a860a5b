/*
 * Reports which devices on an array controller are identifying and the identify timing, read fresh
 * from the controller's maintenance report. visit sends the sense command, decodes the fixed part
 * for the durations and walks the per-device flag bytes for the device numbers. Everything is
 * returned as result attributes; a failed command returns only the failure.
 */
#include "operations/write/ReadDeviceLEDInfo.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/DriveMapInstances.h"
#include "commands/ExecuteAndReport.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/write/ReadDeviceLEDInfoFilter.h"
#include "schema/ArrayController.h"

namespace Operations
{

ReadDeviceLEDInfo::ReadDeviceLEDInfo() : Core::DeviceOperation(RunInPasses) {}

std::string ReadDeviceLEDInfo::name() const
{
    return OPERATION_READ_DEVICE_LED_INFO;
}

Core::DeviceOperation::EnAction ReadDeviceLEDInfo::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> ReadDeviceLEDInfo::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadDeviceLEDInfoFilter());
}

Core::OperationReturn ReadDeviceLEDInfo::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    SenseControllerCommand<SenseMaintenanceTrait> maintenance;
    // Neither served from nor stored in the command cache, so every run reads the current identify
    // state.
    maintenance.setNoCacheStore(true);
    maintenance.setNoCacheLookup(true);
    executeAndReport(maintenance, controller, result);
    // A failed read returns without any of the attributes below.
    if (!result.isSuccess())
    {
        return result;
    }
    const Common::copy_ptr<MAINTENANCE_OPERATION>& reply = maintenance.reply();
    const MAINTENANCE_OPERATION fixed = Layout::decode<MAINTENANCE_OPERATION>(reply.bytes());
    // One flag byte per device number, from the legacy array or from the
    // extended offset, as far as the reply holds them.
    const MaintenanceOperationMaintenanceFlags flags(controller, reply);
    const std::span<const std::uint8_t> bytes = flags.bytes();
    std::string numbers;
    unsigned count = 0;
    // Each non-zero flag byte counts as one identifying device, and its index is its number. For
    // example, non-zero bytes at 2 and 7 give the list "2,7" and a count of 2.
    for (std::size_t device = 0; device < bytes.size(); ++device)
    {
        if (bytes[device] == 0)
        {
            continue;
        }
        numbers += (count == 0 ? "" : ",") + Common::uintToString(static_cast<unsigned>(device));
        ++count;
    }
    const std::uint32_t duration = fixed.dwDuration;
    result.addAttribute(
        Core::Attribute(ATTR_NAME_IDENTIFY_ORIGINAL_DURATION, Common::uintToString(duration)));
    // Elapsed time is reported only when an identify duration is set; the duration itself is
    // reported even when it is 0.
    if (duration != 0)
    {
        result.addAttribute(
            Core::Attribute(ATTR_NAME_IDENTIFY_ELAPSED_DURATION, Common::uintToString(fixed.dwElapsed)));
    }
    result.addAttribute(Core::Attribute(ATTR_NAME_NUM_DEVICES_IDENTIFYING, Common::uintToString(count)));
    // An empty string when no device identifies.
    result.addAttribute(Core::Attribute(ATTR_NAME_IDENTIFYING_DEVICE_NUMBERS, numbers));
    return result;
}

} // namespace Operations
