// External array controllers behind a local array controller, and the
// volumes they present.
#include "platform/sim/ExternalControllers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/Adapter.h"
#include "platform/sim/BmicHandlers.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/InquiryHandlers.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ReportLunsHandlers.h"
#include "platform/sim/TopologyJson.h"
#include "platform/sim/VpdHandlers.h"

#include <algorithm>
#include <cstdio>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;

namespace
{

using namespace TopologyJson;
using Bytes = std::vector<std::uint8_t>;

// Identify Physical Drive: the active path number.
constexpr std::size_t ActivePathNumberField = 1738;
// MaxPaths bounds both the "paths" list and the "activePath" value (0 to 7).
constexpr std::size_t MaxPaths = 8;

constexpr std::size_t InquiryCdbLength = 6;
constexpr std::uint8_t Evpd = 0x01;
constexpr std::uint8_t CodeSetBinary = 0x01;
constexpr std::uint8_t TypeVendorSpecific = 0x00;
constexpr std::uint8_t TypeNaa = 0x03;
// The vendor-specific designator starts with the serial cut or blank-padded to 16 bytes, followed
// by the four address bytes, 20 bytes in all.
constexpr std::size_t VendorSpecificPrefix = 16; // the serial number, blank-padded

std::array<std::uint8_t, 4> ipv4(const std::string& textValue, const std::string& where)
{
    unsigned parts[4] = {};
    char tail = 0;
    if (std::sscanf(textValue.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) !=
            4 ||
        std::any_of(std::begin(parts), std::end(parts), [](unsigned part) { return part > 255; }))
    {
        fail(where, "\"tbmAddress\" must be an IPv4 address such as 10.0.0.1");
    }
    return {static_cast<std::uint8_t>(parts[0]), static_cast<std::uint8_t>(parts[1]),
            static_cast<std::uint8_t>(parts[2]), static_cast<std::uint8_t>(parts[3])};
}

std::array<std::uint8_t, 16> volumeIdentifier(const std::string& hex, const std::string& where)
{
    std::array<std::uint8_t, 16> identifier{};
    // The first 16 digits form the high half. The low half is parsed only when the text is exactly
    // 32 characters long; otherwise it is empty and the check below fails.
    const auto high = addressFromHex(hex.substr(0, 16));
    const auto low = hex.size() == 32 ? addressFromHex(hex.substr(16)) : std::nullopt;
    if (!high || !low)
    {
        fail(where, "a volume \"identifier\" must be 32 hexadecimal digits");
    }
    std::copy(high->begin(), high->end(), identifier.begin());
    std::copy(low->begin(), low->end(), identifier.begin() + 8);
    return identifier;
}

RemoteVolume volume(const ExternalController& controller, const Json& object, const std::string& where)
{
    if (!object.is_object())
    {
        fail(where, "each volume must be an object");
    }
    RemoteVolume result;
    // The number defaults to the count of volumes read so far, giving 0, 1, 2… when none is
    // listed, and may not exceed 0xFFFF.
    result.number =
        static_cast<std::uint16_t>(number(object, "number", controller.volumes.size(), 0xFFFF, where));
    if (object.contains("identifier"))
    {
        result.identifier = volumeIdentifier(text(object, "identifier", "", where), where);
    }
    else
    {
        // The external controller's WWID, then the volume number.
        std::copy(controller.wwid.begin(), controller.wwid.end(), result.identifier.begin());
        // Bytes 8–13 stay zero, and the number is stored big-endian at the end. For example,
        // volume 0x0102 ends with 01 02.
        result.identifier[14] = static_cast<std::uint8_t>(result.number >> 8);
        result.identifier[15] = static_cast<std::uint8_t>(result.number);
    }
    // Each number, listed or defaulted, is compared with every volume already read for this
    // controller.
    for (const RemoteVolume& other : controller.volumes)
    {
        if (other.number == result.number)
        {
            fail(where, "the volume number " + std::to_string(result.number) + " is used twice");
        }
    }
    return result;
}

const ExternalController* externalController(const Machine& machine, const Adapter& adapter,
                                             std::uint16_t deviceIndex)
{
    // This returns the first target at that device index whose kind is ExternalController, or
    // null.
    return dynamic_cast<const ExternalController*>(machine.firstTarget(
        adapter, deviceIndex,
        [](const Target& target) { return target.kind == DeviceKind::ExternalController; }));
}

Bytes deviceIdentification(const ExternalController& controller)
{
    Bytes body;
    // The NAA designator holding the WWID is always first. The vendor-specific one follows only
    // when a tbm address is set, and then one NAA designator per enclosure address, in list order.
    Vpd::addDesignator(body, CodeSetBinary, TypeNaa, Bytes(controller.wwid.begin(), controller.wwid.end()));
    if (controller.tbmAddress)
    {
        Bytes identifier(VendorSpecificPrefix, ' ');
        std::copy_n(controller.serial.begin(), std::min(controller.serial.size(), VendorSpecificPrefix),
                    identifier.begin());
        identifier.insert(identifier.end(), controller.tbmAddress->begin(), controller.tbmAddress->end());
        Vpd::addDesignator(body, CodeSetBinary, TypeVendorSpecific, identifier);
    }
    for (const Address8& address : controller.enclosureAddresses)
    {
        Vpd::addDesignator(body, CodeSetBinary, TypeNaa, Bytes(address.begin(), address.end()));
    }
    return body;
}

} // namespace

void ExternalControllers::read(ExternalController& controller, const Adapter& adapter, const Json& object,
                               const std::string& where, const std::function<Address8()>& nextSasAddress)
{
    if (!object.is_object())
    {
        fail(where, "must be an object");
    }
    // Without "paths" the controller gets one path on the adapter's first port. With no ports the
    // name is empty and the lookup below refuses it.
    const std::string firstPort = adapter.ports.empty() ? std::string() : adapter.ports.front().name;
    const Json paths = object.contains("paths") ? list(object, "paths", where) : Json::array({firstPort});
    if (paths.empty() || paths.size() > MaxPaths)
    {
        fail(where, "\"paths\" must list one to eight adapter ports");
    }
    for (const Json& name : paths)
    {
        const std::string portName = name.is_string() ? name.get<std::string>() : std::string();
        const AdapterPort* port = adapter.port(portName);
        if (!port || port->phys.empty())
        {
            fail(where, "no adapter port \"" + portName + "\"");
        }
        // Each listed port yields one path on that port's first phy, and each path takes a fresh
        // SAS address in list order.
        TargetPath path;
        path.port = portName;
        path.adapterPhy = port->phys.front();
        path.sasAddress = nextSasAddress();
        controller.paths.push_back(path);
    }
    // The location port defaults to the first path's port name and must be at most two characters.
    controller.locationPort = text(object, "port", controller.paths.front().port, where);
    if (controller.locationPort.size() > 2)
    {
        fail(where, "\"port\" holds at most 2 characters");
    }
    controller.activePath = static_cast<std::uint8_t>(number(object, "activePath", 0, MaxPaths - 1, where));
    // The remote box defaults to 1 and may be at most 0x3F.
    controller.remoteBox = static_cast<std::uint8_t>(number(object, "remoteBox", 1, 0x3F, where));
    controller.unreachable = object.value("unreachable", false);
    if (object.contains("tbmAddress"))
    {
        controller.tbmAddress = ipv4(text(object, "tbmAddress", "", where), where);
    }
    // Each address must be a string that addressFromHex parses; anything else is refused.
    for (const Json& address : list(object, "enclosureAddresses", where))
    {
        const auto parsed = address.is_string() ? addressFromHex(address.get<std::string>()) : std::nullopt;
        if (!parsed)
        {
            fail(where, "\"enclosureAddresses\" lists addresses of 16 hexadecimal digits");
        }
        controller.enclosureAddresses.push_back(*parsed);
    }
    for (const Json& entry : list(object, "volumes", where))
    {
        // Volumes are read after the WWID is set, since default identifiers copy it, and each is
        // checked for duplicates against the ones before it.
        controller.volumes.push_back(volume(controller, entry, where));
    }
}

void ExternalControllers::place(ExternalController& controller, const std::string& where)
{
    if (controller.deviceIndex > 0xFF)
    {
        fail(where, "an external controller needs a device index below 256; list it before other devices");
    }
    // The device index goes in byte 0 and the remote box in byte 3. The device index must fit one
    // byte, which is why it must be below 256.
    controller.lunAddress =
        Address8{static_cast<std::uint8_t>(controller.deviceIndex), 0, 0, controller.remoteBox, 0, 0, 0, 0};
    // An index of 0 in remote box 0 gives an all-zero address, which the message says belongs to
    // the local controller.
    if (isZero(controller.lunAddress))
    {
        fail(where, "device index 0 in remote box 0 would be the address of the local controller");
    }
}

// Entries follow the order of the adapter's targets and then of each controller's volumes. Targets
// that are not external controllers add nothing.
std::vector<std::vector<std::uint8_t>> ExternalControllers::logicalEntries(const Machine& machine,
                                                                           const Adapter& adapter)
{
    std::vector<Bytes> entries;
    for (const Target* target : machine.targetsOf(adapter))
    {
        const auto* controller = dynamic_cast<const ExternalController*>(target);
        if (!controller)
        {
            continue;
        }
        for (const RemoteVolume& remote : controller->volumes)
        {
            Bytes entry(ReportLuns::EntrySize, 0);
            // The volume number is stored little-endian, so volume 0x0102 gives bytes 02 01. The
            // remote box goes in byte 2 and the external flag in byte 4.
            entry[0] = static_cast<std::uint8_t>(remote.number);
            entry[1] = static_cast<std::uint8_t>(remote.number >> 8);
            entry[2] = controller->remoteBox;
            entry[4] = ExternalFlag;
            Io::writeBytes(entry, ReportLuns::EntryVolumeIdentifier, remote.identifier);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

void installExternalControllerHandlers(HandlerTable& table)
{
    // Each controller kind's existing IdentifyPhysicalDrive handler is wrapped. A kind without one
    // keeps having none.
    for (DeviceKind kind :
         {DeviceKind::RaidController, DeviceKind::PqiController, DeviceKind::AdapterApiController})
    {
        BmicHandler standard = table.bmic(kind, Bmic::IdentifyPhysicalDrive);
        if (!standard)
        {
            continue;
        }
        table.addBmic(
            kind, Bmic::IdentifyPhysicalDrive,
            [standard](const BmicCall& call)
            {
                const ExternalController* controller = externalController(
                    call.cdb.machine, call.cdb.adapter, Bmic::driveNumber(call.index, call.extension));
                // A drive number that resolves to an unreachable external controller is refused
                // before the standard handler runs.
                if (controller && controller->unreachable)
                {
                    return CdbResult::invalidField();
                }
                CdbResult result = standard(call);
                // The active path is patched into the standard reply only when that reply
                // succeeded and is long enough to hold byte 1738.
                if (controller && result.scsiStatus == 0 && result.data.size() > ActivePathNumberField)
                {
                    result.data[ActivePathNumberField] = controller->activePath;
                }
                return result;
            });
    }
    // The current Inquiry handler is captured before the replacement is added, so the wrapper can
    // fall back to it.
    CdbHandler standard = table.cdb(DeviceKind::ExternalController, Inquiry::Opcode);
    table.addCdb(DeviceKind::ExternalController, Inquiry::Opcode,
                 [standard](const CdbCall& call)
                 {
                     const auto* controller = dynamic_cast<const ExternalController*>(&call.device);
                     // A standard inquiry, a short CDB, or a device that is not an
                     // ExternalController goes to the captured handler, or gets invalid opcode
                     // when there is none.
                     if (call.cdb.size() < InquiryCdbLength || (call.cdb[1] & Evpd) == 0 || !controller)
                     {
                         return standard ? standard(call) : CdbResult::invalidOpcode();
                     }
                     // Vital product data is built from the controller's peripheral type, its
                     // serial and the designator list above.
                     return Vpd::vitalProductData(call, controller->peripheralType(), controller->serial,
                                                  deviceIdentification(*controller));
                 });
}

} // namespace Platform::Sim
