/*
 * Creates Expander devices from the array controller's physical device address map, either
 * directly below the controller or below a storage enclosure. Both visits lead into
 * createExpanders, which sends Identify Physical Drive for each expander to fill its attributes
 * before publishing it. The enclosure visit first reads the box's bus parameters to learn which
 * device numbers belong to it. A failed address map or a failed identify republishes the parent's
 * known expanders so the re-enumeration keeps them.
 */
#include "operations/discover/DiscoverExpander.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/PhysicalDeviceAddressMap.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverExpanderFilter.h"
#include "operations/discover/IdentifyReplyAttributes.h"
#include "operations/discover/KeepChildren.h"
#include "schema/ArrayController.h"
#include "schema/Expander.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/StorageEnclosure.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/ControllerTransports.h"

#include <algorithm>
#include <vector>

namespace Operations
{

namespace
{

using Interface::SysMod::ChildKind::Expander;

// The entries of the bus parameters' expander device number table.
constexpr std::size_t MaxListedExpanders = 16;
// Publishes a copy of every expander the parent holds, so that a walk that
// stopped early removes none of them.
void keepExpanders(DiscoverExpander& operation, Core::Device& parent)
{
    keepChildren<Schema::Expander>(operation, parent);
}

} // namespace

DiscoverExpander::DiscoverExpander() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverExpander::name() const
{
    return OPERATION_DISCOVER_EXPANDERS;
}

Core::DeviceOperation::EnAction DiscoverExpander::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverExpander::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverExpanderFilter());
}

Core::OperationReturn DiscoverExpander::visit(Schema::ArrayController& controller)
{
    // The controller is both the parent and the transport. With NoBox and an empty list, only
    // expanders whose identify reply reports box 0xFF are kept.
    return createExpanders(controller, controller, controller.ConcreteSCSIDevice::devicePath(), NoBox, {});
}

Core::OperationReturn DiscoverExpander::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    const Interface::SysMod::ControllerTransports controller(
        Core::findParentArrayController(enclosure.GetParent()));
    // Without complete transports no command can be sent, so the run returns a failure status
    // before any walk.
    if (!controller.complete())
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILURE));
        return result;
    }
    // The box index attribute is parsed as a byte; the filter only lets through enclosures that
    // carry it.
    const std::uint8_t box = Common::stringToUInt8(enclosure.getAttributeString(ATTR_NAME_BOX_INDEX));
    SenseControllerCommand<SenseBusParametersTrait> busParameters(box);
    std::vector<std::uint16_t> numbers;
    // When the command fails, numbers stays empty and the walk falls back to matching the box
    // index of each identify reply.
    if (busParameters.execute(*controller.bmic))
    {
        // The count is clamped to the table the reply holds; the table lies
        // inside the reply's fixed part, which the buffer always covers.
        const SENSE_BUS_PARAMETERS& reply = *busParameters.reply();
        const std::size_t count = std::min<std::size_t>(reply.bExpanderCount, MaxListedExpanders);
        for (std::size_t i = 0; i < count; ++i)
        {
            numbers.push_back(reply.wExpanderDeviceNumbers[i]);
        }
    }
    return createExpanders(enclosure, *controller.bmic, controller.scsi->devicePath(), box, numbers);
}

Core::OperationReturn DiscoverExpander::createExpanders(Core::Device& parent,
                                                        Interface::SysMod::BMICDevice& transport,
                                                        const std::string& controllerPath, std::uint8_t box,
                                                        std::span<const std::uint16_t> deviceNumbers)
{
    Core::OperationReturn result;
    const Common::shared_ptr<Core::Device> controller =
        Core::findParentArrayController(parent.GetSharedPtr());
    PhysicalDeviceAddressMap addresses(controllerPath);
    // Without an array controller there is nothing to pass to publishIdentifyAttributes, so an
    // empty success is returned.
    if (!controller)
    {
        return result;
    }
    if (!addresses.enumerated())
    {
        keepExpanders(*this, parent);
        return PhysicalDeviceAddressMap::enumerationFailure();
    }
    // Only entries of the Expander kind are walked, in the map's order.
    for (auto it = addresses.begin(Expander); it != addresses.end(Expander); ++it)
    {
        const Common::shared_ptr<Core::Device> device(new Schema::Expander(*it));
        // The device was just built from a Schema::Expander, so the reference cast matches.
        auto& expander = dynamic_cast<Schema::Expander&>(*device);
        const std::uint16_t index = expander.GetDeviceIndex();
        const bool listed =
            std::find(deviceNumbers.begin(), deviceNumbers.end(), index) != deviceNumbers.end();
        // With a number list, unlisted expanders are skipped before any identify command is sent.
        if (!deviceNumbers.empty() && !listed)
        {
            continue;
        }
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
        // The result is overwritten for each expander, so a completed walk returns the last
        // identify's result.
        result = Schema::identifyPhysicalDrive(device, transport, index, reply);
        if (!result.isSuccess())
        {
            keepExpanders(*this, parent);
            return result;
        }
        const PHYSICAL_DRIVE_STATUS& drive = *reply;
        // An unlisted expander, which only happens with an empty list, is kept only when the
        // reply's box index equals box. A listed expander is kept whatever box it reports.
        if (!listed && drive.bBoxIndex != box)
        {
            continue;
        }
        // An expander reports its product where a drive reports its serial
        // number.
        publishIdentifyAttributes(expander, *controller, drive, drive.sDriveSerialNumber, true);
        publish(parent, device);
    }
    return result;
}

} // namespace Operations
