/*
 * Builds and sends the re-query request for whichever device the operation visits, then returns
 * the command's status as the operation's result. Each visit works out a device specifier: the
 * controller visit always names every device, while the SEP, expander and drive visits use the
 * device's own number. requery then wraps that specifier in a fresh Perform Device Management
 * buffer and sends it through the visited device's transport. No state is kept between visits, so
 * each one sends exactly one command.
 */
#include "operations/write/RequeryPhysicalDevice.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/RunFlags.h"
#include "operations/write/RequeryPhysicalDeviceFilter.h"
#include "schema/ArrayController.h"
#include "schema/Expander.h"
#include "schema/PhysicalDrive.h"
#include "schema/SEP.h"

namespace Operations
{

namespace
{

// Written into dwDetail of every re-query buffer, whatever device is named.
constexpr std::uint32_t RequeryDetail = 1;

} // namespace

RequeryPhysicalDevice::RequeryPhysicalDevice() : Core::DeviceOperation(RunInPasses) {}

std::string RequeryPhysicalDevice::name() const
{
    return OPERATION_REQUERY_PHYSICAL_DEVICE;
}

Core::DeviceOperation::EnAction RequeryPhysicalDevice::action() const
{
    return ACTION_WRITE;
}

Common::shared_ptr<Core::Filter> RequeryPhysicalDevice::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new RequeryPhysicalDeviceFilter());
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::ArrayController& controller)
{
    // The controller has no device number of its own, so the command names all of its devices.
    return requery(controller, AllDevices);
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::SEP& sep)
{
    return requery(sep, deviceNumberOf(sep));
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::Expander& expander)
{
    return requery(expander, deviceNumberOf(expander));
}

Core::OperationReturn RequeryPhysicalDevice::visit(Schema::PhysicalDrive& drive)
{
    return requery(drive, deviceNumberOf(drive));
}

std::uint32_t RequeryPhysicalDevice::deviceNumberOf(const Core::Device& device)
{
    // A device without a number still gets a command, but that command names every device rather
    // than none.
    if (!device.hasAttribute(ATTR_NAME_DEVICE_NUMBER))
    {
        return AllDevices;
    }
    // The number is stored as text, so "12" becomes specifier 12.
    return static_cast<std::uint32_t>(
        Common::stringToInt(device.getAttributeString(ATTR_NAME_DEVICE_NUMBER)));
}

Core::OperationReturn RequeryPhysicalDevice::requery(Interface::SysMod::BMICDevice& transport,
                                                     std::uint32_t deviceNumber)
{
    // Stays default-constructed until executeAndReport writes the command's status into it.
    Core::OperationReturn result;
    // A new buffer is made for each call, so no field is carried over from an earlier visit.
    auto buffer = Common::copy_ptr<PERFORM_DEVICE_MANAGEMENT_BUFFER>::element();
    buffer->dwDetail = RequeryDetail;
    buffer->dwDeviceSpecifier = deviceNumber;
    SetControllerCommand<PerformDeviceManagementTrait> command(buffer);
    executeAndReport(command, transport, result);
    return result;
}

} // namespace Operations
