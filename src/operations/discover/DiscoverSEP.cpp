/*
 * Discovers the SEPs below an array controller or below one storage enclosure. Each visit gathers
 * a transport, a box byte and an optional list of device numbers, then hands them to createSeps.
 * createSeps enumerates the controller's SEP addresses, chooses a listed or a full walk and calls
 * publishSepAttributes for each chosen SEP, which identifies it and publishes it with its
 * attributes. Where a read fails, keepChildren publishes again the SEPs already known so they
 * stay, and only the first failure of a single SEP is returned.
 */
#include "operations/discover/DiscoverSEP.h"

#include "commands/ControllerCommand.h"
#include "commands/ControllerCommandTraits.h"
#include "commands/ExecuteAndReport.h"
#include "commands/PhysicalDeviceAddressMap.h"
#include "common/NumberConversion.h"
#include "core/DeviceSearch.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/DeviceTypes.h"
#include "core/vocabulary/OperationNames.h"
#include "core/vocabulary/StatusValues.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverSEPFilter.h"
#include "operations/discover/EnclosureMarketingName.h"
#include "operations/discover/IdentifyReplyAttributes.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/SepComponentVersions.h"
#include "schema/ArrayController.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/StorageEnclosure.h"
#include "sysmod/ConcreteBMICDevice.h"
#include "sysmod/ConcreteSCSIDevice.h"
#include "sysmod/ControllerTransports.h"
#include "sysmod/SysModDeviceRecord.h"

#include <algorithm>
#include <vector>

namespace Operations
{

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using Interface::SysMod::ChildKind::Sep;

// Caps how many device numbers of the bus parameters reply are read: a bSEPCount of 20 gives 16
// numbers.
constexpr std::size_t MaxListedSeps = 16;
// The product follows the 8-character vendor in the reply's model field.
constexpr std::size_t ProductIdOffset = 8;

} // namespace

DiscoverSEP::DiscoverSEP() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverSEP::name() const
{
    return OPERATION_DISCOVER_SEPS;
}

Core::DeviceOperation::EnAction DiscoverSEP::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverSEP::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverSEPFilter());
}

Core::OperationReturn DiscoverSEP::visit(Schema::ArrayController& controller)
{
    // The controller serves as parent, device and transport at once. NoBox together with an empty
    // number list forces the full walk with the box test, so only SEPs whose reported box byte
    // equals NoBox are published here.
    return createSeps(controller, controller.GetSharedPtr(), controller,
                      controller.ConcreteSCSIDevice::devicePath(), NoBox, {});
}

Core::OperationReturn DiscoverSEP::visit(Schema::StorageEnclosure& enclosure)
{
    Core::OperationReturn result;
    const Common::shared_ptr<Core::Device> controller = Core::findParentController(enclosure.GetParent());
    // Behind a host bus adapter no controller command is sent. The SEP the enclosure already holds
    // gets its component versions read and is published again, and the result stays success; an
    // enclosure without a SEP publishes nothing.
    if (controller && controller->attributeEquals(ATTR_NAME_TYPE, ATTR_VALUE_TYPE_HBA))
    {
        const Common::shared_ptr<Core::Device> sep = enclosure.GetSEP();
        if (sep)
        {
            readSepComponentVersions(sep);
            publish(enclosure, sep);
        }
        return result;
    }
    const Interface::SysMod::ControllerTransports transports(controller);
    // When the controller's transports are not complete nothing can be read, so a failure status
    // is returned and nothing is kept or published.
    if (!transports.complete())
    {
        result.setAttribute(Core::Attribute(ATTR_NAME_STATUS, ATTR_VALUE_STATUS_FAILURE));
        return result;
    }
    // The box index text becomes the byte that both the bus parameters command and the later box
    // test use.
    const std::uint8_t box = Common::stringToUInt8(enclosure.getAttributeString(ATTR_NAME_BOX_INDEX));
    SenseControllerCommand<SenseBusParametersTrait> busParameters(box);
    if (!busParameters.execute(*transports.bmic))
    {
        // Nothing says which SEPs the box holds now: keep those it had.
        ExecuteAndReportDetail::reportFailure(busParameters, result);
        keepChildren<Schema::SEP>(*this, enclosure);
        return result;
    }
    const SENSE_BUS_PARAMETERS& reply = *busParameters.reply();
    std::vector<std::uint16_t> numbers;
    const std::size_t count = std::min<std::size_t>(reply.bSEPCount, MaxListedSeps);
    for (std::size_t i = 0; i < count; ++i)
    {
        numbers.push_back(reply.wSEPDeviceNumbers[i]);
    }
    return createSeps(enclosure, controller, *transports.bmic, transports.scsi->devicePath(), box, numbers);
}

Core::OperationReturn DiscoverSEP::createSeps(Core::Device& parent,
                                              const Common::shared_ptr<Core::Device>& controller,
                                              Interface::SysMod::BMICDevice& transport,
                                              const std::string& controllerPath, std::uint8_t box,
                                              std::span<const std::uint16_t> deviceNumbers)
{
    Core::OperationReturn result;
    PhysicalDeviceAddressMap addresses(controllerPath);
    // Without the address enumeration nothing tells which SEPs exist, so the known ones are
    // published again before the enumeration failure is returned.
    if (!addresses.enumerated())
    {
        keepChildren<Schema::SEP>(*this, parent);
        return PhysicalDeviceAddressMap::enumerationFailure();
    }
    // With no SEP address the walk ends in success and publishes nothing.
    if (addresses.count(Sep) == 0)
    {
        return result;
    }
    std::vector<std::uint16_t> reported;
    for (auto it = addresses.begin(Sep); it != addresses.end(Sep); ++it)
    {
        reported.push_back(SysModDeviceRecord::deviceIndex(*it));
    }
    const auto isReported = [&reported](std::uint16_t number)
    { return number != 0 && std::find(reported.begin(), reported.end(), number) != reported.end(); };
    // Example: the list is {3, 5} and the controller reports SEPs 3, 5 and 9, so the listed walk
    // identifies only 3 and 5 and skips the box test. With the list {3, 7} and 7 unreported, all
    // three SEPs are identified and each one is box-tested.
    const bool listed =
        !deviceNumbers.empty() && std::all_of(deviceNumbers.begin(), deviceNumbers.end(), isReported);

    for (auto it = addresses.begin(Sep); it != addresses.end(Sep); ++it)
    {
        const std::uint16_t number = SysModDeviceRecord::deviceIndex(*it);
        if (listed && std::find(deviceNumbers.begin(), deviceNumbers.end(), number) == deviceNumbers.end())
        {
            continue;
        }
        const Common::shared_ptr<Core::Device> sep(new Schema::SEP(*it, false, std::string()));
        // The box test runs only in the full walk, since a listed SEP came from this box's own bus
        // parameters.
        const Core::OperationReturn published =
            publishSepAttributes(parent, *controller, transport, sep, box, !listed);
        if (published.isSuccess())
        {
            continue;
        }
        // The SEP could not be read: the one found before stays as it was,
        // and the first failure is reported while the walk goes on.
        keepChildren<Schema::SEP>(*this, parent,
                                  [&sep](const Schema::SEP& known) { return sep->IsSameDevice(known); });
        if (result.isSuccess())
        {
            result = published;
        }
    }
    return result;
}

Core::OperationReturn DiscoverSEP::publishSepAttributes(Core::Device& parent, const Core::Device& controller,
                                                        Interface::SysMod::BMICDevice& transport,
                                                        const Common::shared_ptr<Core::Device>& device,
                                                        std::uint8_t box, bool boxTest)
{
    // The reference cast throws std::bad_cast for anything but a SEP; createSeps passes only SEPs
    // it has just made.
    auto& sep = dynamic_cast<Schema::SEP&>(*device);
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
    const Core::OperationReturn identified =
        Schema::identifyPhysicalDrive(device, transport, sep.GetDeviceIndex(), reply);
    if (!identified.isSuccess())
    {
        return identified;
    }
    const PHYSICAL_DRIVE_STATUS& drive = *reply;
    // A SEP of another box is left out with success, so the caller neither keeps an older copy of
    // it nor reports a failure.
    if (boxTest && drive.bBoxIndex != box)
    {
        return Core::OperationReturn();
    }
    publishIdentifyAttributes(sep, controller, drive, drive.sDriveModel + ProductIdOffset, false);
    readSepComponentVersions(device);
    getSepMarketingName(sep);
    // Publishing comes after the identify attributes, component versions and marketing name have
    // been added to the SEP.
    publish(parent, device);
    return Core::OperationReturn();
}

} // namespace Operations
