/*
 * Walks the external array controller entries of an array controller's physical device address
 * map. Each one is identified with Identify Physical Drive and VPD page 0x83, then published below
 * the controller with its identity, ports, addresses and remote box index. A map that cannot be
 * enumerated keeps every known external controller and returns the map's failure. A failed
 * identify stops the walk and republishes the known controllers not marked present. When the VPD
 * page fails, the device is still published, just without those addresses.
 */
#include "operations/discover/DiscoverExternalArrayController.h"

#include "commands/PhysicalDeviceAddressMap.h"
#include "common/HexConversion.h"
#include "common/NumberConversion.h"
#include "core/vocabulary/AttributeNames.h"
#include "core/vocabulary/AttributeValues.h"
#include "core/vocabulary/OperationNames.h"
#include "operations/AttributeWriting.h"
#include "operations/RunFlags.h"
#include "operations/discover/DiscoverExternalArrayControllerFilter.h"
#include "operations/discover/IdentifiedDeviceIdentity.h"
#include "operations/discover/KeepChildren.h"
#include "operations/discover/MultiPathFields.h"
#include "schema/ArrayController.h"
#include "schema/ExternalArrayController.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "sysmod/FixedFieldText.h"
#include "sysmod/PhysicalDeviceAddressMap.h"
#include "sysmod/SysModDeviceRecord.h"

namespace Operations
{

namespace
{

using Interface::SysMod::SysModDeviceRecord;
using Interface::SysMod::ChildKind::ExternalArrayController;

// Values of the physical port field: UnknownPort publishes the unknown-port value, NoPort
// publishes no port, and any other text is published as it is.
constexpr char UnknownPort[] = "??";
constexpr char NoPort[] = "  ";

// SCSI designator types: 0 is vendor specific and 3 is NAA. A vendor-specific identifier gives the
// TBM address from its bytes at offsets 16 to 19, and an NAA identifier is used only at exactly 8
// bytes.
constexpr std::uint8_t DesignatorVendorSpecific = 0;
constexpr std::uint8_t DesignatorNaa = 3;
constexpr std::size_t TbmAddressOffset = 16;
constexpr std::size_t TbmAddressSize = 4;
constexpr std::size_t NaaSize = 8;

// The identity, port and active port of Identify Physical Drive.
void addIdentityAttributes(Core::AttributeSource& device, const PHYSICAL_DRIVE_STATUS& drive)
{
    addIdentifiedDeviceIdentity(device, drive);
    const std::string port = fixedFieldToString(drive.sPhysicalPort, sizeof(drive.sPhysicalPort));
    if (port == UnknownPort)
    {
        add(device, ATTR_NAME_CONTROLLER_PORT, ATTR_VALUE_CONTROLLER_PORT_UNKNOWN);
    }
    else if (port != NoPort)
    {
        add(device, ATTR_NAME_CONTROLLER_PORT, port);
    }
    // An active path number beyond the eight paths names no path.
    const MultiPathFields paths(drive);
    // E.g. activePath 2 with presentMap 0x05 publishes path 2's port, while presentMap 0x03
    // publishes no active port.
    if (paths.activePath < MultiPathFields::PathCount && (paths.presentMap & (1u << paths.activePath)) != 0)
    {
        add(device, ATTR_NAME_ACTIVE_PORT, paths.pathPort(paths.activePath));
    }
}

} // namespace

DiscoverExternalArrayController::DiscoverExternalArrayController() : Core::DeviceOperation(RunInPasses) {}

std::string DiscoverExternalArrayController::name() const
{
    return OPERATION_DISCOVER_EXTERNAL_ARRAY_CONTROLLERS;
}

Core::DeviceOperation::EnAction DiscoverExternalArrayController::action() const
{
    return ACTION_DISCOVER;
}

Common::shared_ptr<Core::Filter> DiscoverExternalArrayController::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new DiscoverExternalArrayControllerFilter());
}

void DiscoverExternalArrayController::addIdentificationAttributes(Core::AttributeSource& device,
                                                                  const VPDPage83::Designators& designators)
{
    // The first 8-byte NAA designator is skipped. Each later one is added as
    // ATTR_NAME_ENCLOSURE_ADDRESS in hex with no separator.
    bool firstNaaToCome = true;
    for (const IdentificationDescriptor& designator : designators)
    {
        const std::vector<std::uint8_t>& identifier = designator.identifier;
        if (designator.type == DesignatorVendorSpecific &&
            identifier.size() >= TbmAddressOffset + TbmAddressSize)
        {
            std::string address;
            for (std::size_t i = TbmAddressOffset; i < TbmAddressOffset + TbmAddressSize; ++i)
            {
                address += (address.empty() ? "" : ".") + Common::uintToString(identifier[i]);
            }
            add(device, ATTR_NAME_TBM_ADDRESS, address);
        }
        else if (designator.type == DesignatorNaa && identifier.size() == NaaSize)
        {
            if (firstNaaToCome)
            {
                firstNaaToCome = false;
            }
            else
            {
                add(device, ATTR_NAME_ENCLOSURE_ADDRESS, bytesToHexString(identifier, ""));
            }
        }
    }
}

Core::OperationReturn DiscoverExternalArrayController::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result;
    PhysicalDeviceAddressMap addresses(controller.ConcreteSCSIDevice::devicePath());
    if (!addresses.enumerated())
    {
        keepChildren<Schema::ExternalArrayController>(*this, controller);
        return PhysicalDeviceAddressMap::enumerationFailure();
    }
    if (addresses.count(ExternalArrayController) == 0)
    {
        return result;
    }
    for (auto it = addresses.begin(ExternalArrayController);
         it != addresses.end(ExternalArrayController) && result.isSuccess(); ++it)
    {
        const Common::shared_ptr<Core::Device> device(new Schema::ExternalArrayController(*it));
        auto& external = dynamic_cast<Schema::ExternalArrayController&>(*device);
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
        result = Schema::identifyPhysicalDrive(device, controller, external.GetDeviceIndex(), reply);
        if (!result.isSuccess())
        {
            // The walk stops here: the controllers found before that were
            // not reached again stay as they were.
            keepChildren<Schema::ExternalArrayController>(*this, controller,
                                                          [](const Schema::ExternalArrayController& known)
                                                          { return !known.IsPresent(); });
            break;
        }
        addIdentityAttributes(external, *reply);
        VPDPage83 identification;
        identification.setNoCacheLookup(true);
        if (identification.execute(external))
        {
            addIdentificationAttributes(external, identification.designators());
        }
        // The remote box index comes from the CISS target byte of the address map entry, not from
        // the identify reply.
        add(external, ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX,
            Common::uintToString(SysModDeviceRecord::cissTargetByte(*it)));
        publish(controller, device);
    }
    return result;
}

} // namespace Operations
