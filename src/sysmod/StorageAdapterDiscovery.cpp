/*
 * Discovers storage adapters from the present storage-port device interfaces and turns each one
 * into a formatted device path record. readStorageAdapters collects each interface's node and
 * identity fields. discoverStorageAdapters asks the predicate for each adapter's kind, and
 * fileStorageAdapter fills in type, protocol, status and location by that kind. CISS, PQI and CSMI
 * HBA adapters are probed through CSMI requests, and ARCHBA adapters through the adapter API.
 * fileInList then appends the record to one of four caller lists, and running out of memory stops
 * the walk while keeping everything read or filed so far.
 */
#include "sysmod/StorageAdapterDiscovery.h"

#include "common/HexConversion.h"
#include "common/Log.h"
#include "common/TextUtil.h"
#include "platform/HostSystem.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/AacApiRequests.h"
#include "sysmod/AdapterPathFields.h"
#include "sysmod/CsmiRequests.h"
#include "sysmod/DevNodeProperty.h"
#include "sysmod/DriverFileVersion.h"
#include "sysmod/DriverKindMap.h"
#include "sysmod/MiniportProperty.h"

#include <new>
#include <span>

namespace Interface::SysMod
{
namespace
{

using Record = SysModDeviceRecord;
using namespace Discovery;
namespace Io = Platform::StorageIo;
namespace Keys = Platform::DevicePropertyKeys;

constexpr const char* ArrayControllerType = "ARRAY_CONTROLLER";
constexpr const char* CsmiHbaType = "CSMI_HBA";
constexpr const char* NvmeDeviceType = "NVME_DEVICE";
constexpr const char* DumbHbaType = "DUMB_HBA";
// The protocol address every CISS and PQI controller is given for itself.
constexpr const char* OwnCissAddress = "CISS:0000000000000000";
// The serial number text a CISS controller reports when it has none; it is stored as an empty
// field.
constexpr const char* BlankSerialNumber = "0000000000";
constexpr const char* IdeChannelPrefix = "Channel ";
// Must match the length of IdeChannelPrefix, because the prefix test compares exactly this many
// leading characters.
constexpr std::size_t IdeChannelPrefixLength = 8;

// For example, 8, 1, 20, 3 with middle "-" gives "8.1-20.3". The driver version passes "." so all
// three separators are dots.
std::string joinVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t release,
                        const char* middle)
{
    return std::to_string(major) + "." + std::to_string(minor) + middle + std::to_string(build) + "." +
           std::to_string(release);
}

// A probe answered: the control succeeded and the driver took the request.
bool answered(bool controlOk, const CsmiProbeContext& context)
{
    // A zero return code in the miniport header of the shared buffer means the driver accepted the
    // request. A failed control counts as unanswered whatever the buffer holds.
    return controlOk && Io::readLe32(context.m_buffer, Io::MiniportHeader::ReturnCode) == 0;
}

std::string statusText(std::span<const std::uint8_t> answer)
{
    namespace F = Io::Csmi::ControllerStatus;
    // A Failed status with a failure code of 0 gives plain "FAILED"; a status not listed gives
    // "UNKNOWN".
    switch (Io::readLe32(answer, F::Status))
    {
    case F::Good:
        return "OK";
    case F::Failed:
    {
        const std::uint16_t code = Io::readLe16(answer, F::FailureCode);
        return code != 0 ? "FAILED:" + wordToHex(code) : std::string("FAILED");
    }
    case F::Offline:
        return "OFFLINE";
    case F::PowerOff:
        return "POWEROFF";
    default:
        return "UNKNOWN";
    }
}

// Driver, status, serial number, versions and location of an array
// controller or CSMI host bus adapter, asked through CSMI.
void probeThroughCsmi(Record::Fields& fields, EnStorageAdapterType kind)
{
    // Opens the adapter by its own formatted path. There is no early return, so the node is closed
    // at the end of the function.
    DeviceNode node = openNode(Record::format(fields), false);
    CsmiProbeContext context;
    // Set to 1 only for CISS adapters; PQI and CSMI HBA probes leave it at 0.
    context.m_useZyrCsmi = kind == ADAPTER_CISS ? 1 : 0;
    // answer views the context's buffer, so after each CSMI request it shows that request's reply.
    // Fields must be read before the next request overwrites it.
    std::span<const std::uint8_t> answer(context.m_buffer);

    if (answered(csmiGetDriverInfo(node, context), context))
    {
        namespace F = Io::Csmi::DriverInfo;
        fields[Record::DriverFile] = Io::readText(answer, F::Name, F::NameSize);
        fields[Record::DriverVersion] = joinVersion(
            Io::readLe16(answer, F::MajorRevision), Io::readLe16(answer, F::MinorRevision),
            Io::readLe16(answer, F::BuildRevision), Io::readLe16(answer, F::ReleaseRevision), ".");
    }
    // Status stays UNKNOWN unless the controller status request is answered.
    fields[Record::Status] = "UNKNOWN";
    // If the driver info was not answered, the driver file and version passed here are the ones
    // fileStorageAdapter set from the device node.
    fields[Record::DriverVersion] =
        readDriverFileVersion(fields[Record::DriverFile], fields[Record::DriverVersion]);
    if (answered(csmiGetControllerStatus(node, context), context))
    {
        fields[Record::Status] = statusText(answer);
    }
    // Configuration is asked only of a controller whose status came back exactly "OK".
    if (fields[Record::Status] == "OK" && answered(csmiGetControllerConfig(node, context), context))
    {
        namespace F = Io::Csmi::ControllerConfig;
        const std::string busDeviceFunction = byteToHexString(Io::readU8(answer, F::BusNumber)) +
                                              byteToHexString(Io::readU8(answer, F::DeviceNumber)) +
                                              byteToHexString(Io::readU8(answer, F::FunctionNumber));
        const std::string serial = Io::readText(answer, F::SerialNumber, F::SerialNumberSize);
        if (kind == ADAPTER_CISS)
        {
            // The slot comes from the controller only for slotted drivers; otherwise the slot text
            // read from the device node stays.
            if (isSlottedDriver(fields[Record::DriverService]))
            {
                fields[Record::Slot] = "S:" + std::to_string(Io::readLe16(answer, F::SlotNumber));
            }
            fields[Record::SerialNumber] = serial == BlankSerialNumber ? std::string() : serial;
            // The segment counts only when SegmentValid is nonzero; otherwise the PCI location
            // starts with segment 0.
            const std::uint16_t segment =
                Io::readLe16(answer, F::SegmentValid) != 0 ? Io::readLe16(answer, F::Segment) : 0;
            fields[Record::PciLocation] = wordToHex(segment) + busDeviceFunction;
        }
        else
        {
            fields[Record::SerialNumber] = serial;
            // Adapters other than CISS get "FFFF" in place of a segment, ahead of bus, device and
            // function.
            fields[Record::PciLocation] = "FFFF" + busDeviceFunction;
            // Only CSMI HBAs take firmware and option ROM versions, joined with "-" between minor
            // and build; PQI controllers skip them.
            if (kind == ADAPTER_CSMI_HBA)
            {
                fields[Record::FirmwareVersion] = joinVersion(
                    Io::readLe16(answer, F::MajorRevision), Io::readLe16(answer, F::MinorRevision),
                    Io::readLe16(answer, F::BuildRevision), Io::readLe16(answer, F::ReleaseRevision), "-");
                fields[Record::OptionRomVersion] = joinVersion(
                    Io::readLe16(answer, F::BiosMajorRevision), Io::readLe16(answer, F::BiosMinorRevision),
                    Io::readLe16(answer, F::BiosBuildRevision), Io::readLe16(answer, F::BiosReleaseRevision),
                    "-");
            }
        }
    }
    closeNode(node);
}

void logDiscovered(const char* what, const Record::Fields& fields)
{
    Common::Log::printf(Common::Log::Discovery, "Discovered %s. BaseID: %s. Node: %s. Driver ID: %s", what,
                        fields[Record::InstanceId].c_str(), fields[Record::DeviceNodePath].c_str(),
                        fields[Record::DriverService].c_str());
}

// An adapter of no known kind. An IDE channel takes the instance id,
// description, PCI ids and location of its controller and keeps its own
// location in field 27.
void completeOtherAdapter(Platform::DevNode node, Record::Fields& fields)
{
    fields[Record::DiskPath].clear();
    fields[Record::Description] = readDevNodeProperty(node, Keys::DeviceDesc);
    std::string location = readDevNodeProperty(node, Keys::LocationInfo);
    // Matches only when the location starts with "Channel "; shorter or different text compares
    // unequal.
    if (location.compare(0, IdeChannelPrefixLength, IdeChannelPrefix) == 0)
    {
        fields[Record::IdeChannel] = location;
        auto parent = Platform::HostSystem::parentNode(node);
        // If the parent or its device id cannot be read, the channel keeps its own description,
        // location and ids.
        auto parentId = parent ? Platform::HostSystem::nodeDeviceId(*parent) : std::nullopt;
        if (parentId)
        {
            fields[Record::Description] = readDevNodeProperty(*parent, Keys::DeviceDesc);
            // location now holds the controller's location, so the PCI location below comes from
            // the controller while the channel's own text stays in IdeChannel.
            location = readDevNodeProperty(*parent, Keys::LocationInfo);
            fields[Record::InstanceId] = wideToUtf8(*parentId);
            parsePciIds(readDevNodeProperty(*parent, Keys::HardwareIds),
                        Common::toUpper(readDevNodeProperty(*parent, Keys::Service)), fields);
        }
    }
    // An empty location leaves PciLocation as it was.
    if (!location.empty())
    {
        fields[Record::PciLocation] = pciLocationFromText(location);
    }
}

} // namespace

std::vector<RawStorageAdapter> readStorageAdapters()
{
    // The driver kind map is filled before any adapter is read.
    fillDriverKindMap();
    std::vector<RawStorageAdapter> adapters;
    try
    {
        const auto interfaces =
            Platform::HostSystem::presentInterfaces(Platform::DeviceInterfaceClasses::StoragePort);
        // If the interfaces cannot be listed, the result is an empty list rather than an error.
        if (!interfaces)
        {
            return adapters;
        }
        for (const std::u16string& interfacePath : *interfaces)
        {
            auto instanceId = Platform::HostSystem::interfaceProperty(interfacePath, Keys::InstanceId);
            // A missing instance id is looked up as an empty id, and an interface whose node
            // cannot be located is skipped.
            auto node = Platform::HostSystem::locateNode(instanceId.value_or(std::u16string()));
            if (!node)
            {
                continue;
            }
            RawStorageAdapter adapter;
            adapter.m_node = *node;
            Record::Fields& fields = adapter.m_fields;
            fields[Record::InstanceId] = readDevNodeProperty(*node, Keys::InstanceId);
            fields[Record::DeviceNodePath] = wideToUtf8(interfacePath);
            const std::string hardwareId = readDevNodeProperty(*node, Keys::HardwareIds);
            fields[Record::DriverService] = Common::toUpper(readDevNodeProperty(*node, Keys::Service));
            // Only adapters whose hardware ids parse as PCI ids are kept.
            if (parsePciIds(hardwareId, fields[Record::DriverService], fields))
            {
                adapters.push_back(std::move(adapter));
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory: the adapters read so far are the answer.
    }
    return adapters;
}

FiledStorageAdapter fileStorageAdapter(const RawStorageAdapter& adapter, EnStorageAdapterType kind)
{
    const Platform::DevNode* node = &adapter.m_node;
    // Works on a copy of the fields, so the raw adapter is left unchanged.
    Record::Fields fields = adapter.m_fields;
    fields[Record::EncryptionSupport] = "NO";
    // Slot starts as UNKNOWN; readSlotText, and later the CSMI probe, may replace it.
    fields[Record::Slot] = "UNKNOWN";
    readSlotText(*node, fields);
    // The device node's driver version is the starting value; a CSMI probe may replace it.
    fields[Record::DriverVersion] = readDevNodeProperty(*node, Keys::DriverVersion);

    switch (kind)
    {
    case ADAPTER_CISS:
        fields[Record::Type] = ArrayControllerType;
        fields[Record::Protocol] = "0";
        fields[Record::ProtocolAddress] = OwnCissAddress;
        if (isEncryptingDriver(fields[Record::DriverService]))
        {
            fields[Record::EncryptionSupport] = "YES:ENABLED";
        }
        break;
    case ADAPTER_PQI:
        fields[Record::Type] = ArrayControllerType;
        fields[Record::Protocol] = "4";
        fields[Record::ProtocolAddress] = OwnCissAddress;
        break;
    case ADAPTER_ARCHBA:
        fields[Record::Type] = ArrayControllerType;
        fields[Record::Protocol] = "2";
        fields[Record::DriverFile] = "archba.sys";
        break;
    // Bad-driver controllers get their status here and are never probed; the driver service stands
    // in as the driver file.
    case ADAPTER_BAD_DRIVER:
        fields[Record::Status] = "BAD_DRIVER";
        fields[Record::Type] = ArrayControllerType;
        fields[Record::DriverFile] = fields[Record::DriverService];
        break;
    case ADAPTER_CSMI_HBA:
        fields[Record::Type] = CsmiHbaType;
        break;
    case ADAPTER_NVME:
        fields[Record::Type] = NvmeDeviceType;
        break;
    // Any other kind, including 1, 9 and values not named, becomes a dumb HBA.
    default:
        fields[Record::Type] = DumbHbaType;
        fields[Record::DriverFile] = fields[Record::DriverService];
        break;
    }

    // Only these three kinds are probed, and only when the miniport property is present.
    if (kind == ADAPTER_CISS || kind == ADAPTER_PQI || kind == ADAPTER_CSMI_HBA)
    {
        if (hasMiniportProperty(fields))
        {
            probeThroughCsmi(fields, kind);
        }
    }
    else if (kind == ADAPTER_ARCHBA)
    {
        // An ARCHBA controller the adapter API can address gets status OK. Otherwise it becomes a
        // dumb HBA, and the final branch completes it and files it under Others.
        if (aacApiReadScsiAddress(fields))
        {
            fields[Record::Status] = "OK";
            fields[Record::PciLocation] = pciLocationFromText(readDevNodeProperty(*node, Keys::LocationInfo));
        }
        else
        {
            fields[Record::Type] = DumbHbaType;
            Common::Log::printf(Common::Log::Discovery, "Virtual SEP node was not found");
        }
        fields[Record::DiskPath].clear();
        fields[Record::Description] = readDevNodeProperty(*node, Keys::DeviceDesc);
    }
    else if (kind == ADAPTER_BAD_DRIVER)
    {
        fields[Record::PciLocation] = pciLocationFromText(readDevNodeProperty(*node, Keys::LocationInfo));
    }

    // Filing follows the type field rather than the kind, so a demoted ARCHBA controller or a
    // bad-driver controller is sorted by its type.
    const std::string& type = fields[Record::Type];
    if (type == ArrayControllerType)
    {
        fields[Record::Description] = readDevNodeProperty(*node, Keys::DeviceDesc);
        logDiscovered("Ostrel RAID/HBA Controller", fields);
        return {StorageAdapterList::ArrayControllers, Record::format(fields)};
    }
    else if (type == CsmiHbaType)
    {
        logDiscovered("CSMI HBA Controller", fields);
        return {StorageAdapterList::CsmiHbas, Record::format(fields)};
    }
    else if (type == NvmeDeviceType)
    {
        logDiscovered("NVME Device", fields);
        fields[Record::DiskPath].clear();
        fields[Record::Description] = readDevNodeProperty(*node, Keys::DeviceDesc);
        fields[Record::PciLocation] = pciLocationFromText(readDevNodeProperty(*node, Keys::LocationInfo));
        return {StorageAdapterList::NvmeDevices, Record::format(fields)};
    }
    completeOtherAdapter(*node, fields);
    // Any type not matched above, dumb HBA included, is completed from its device node and goes to
    // Others.
    return {StorageAdapterList::Others, Record::format(fields)};
}

void fileInList(FiledStorageAdapter filed, Common::list<std::string>& arrayControllers,
                Common::list<std::string>& csmiHbas, Common::list<std::string>& nvmeDevices,
                Common::list<std::string>& otherAdapters)
{
    // Each of the four lists has its own case, and the path is moved rather than copied into it.
    switch (filed.m_list)
    {
    case StorageAdapterList::ArrayControllers:
        arrayControllers.push_back(std::move(filed.m_path));
        break;
    case StorageAdapterList::CsmiHbas:
        csmiHbas.push_back(std::move(filed.m_path));
        break;
    case StorageAdapterList::NvmeDevices:
        nvmeDevices.push_back(std::move(filed.m_path));
        break;
    case StorageAdapterList::Others:
        otherAdapters.push_back(std::move(filed.m_path));
        break;
    }
}

std::uint32_t discoverStorageAdapters(Common::list<std::string>& arrayControllers,
                                      Common::list<std::string>& csmiHbas,
                                      Common::list<std::string>& nvmeDevices,
                                      Common::list<std::string>& otherAdapters,
                                      StorageAdapterDiscoveryPredicate& predicate)
{
    std::uint32_t filed = 0;
    // The adapters are read once, and the vector lives until the loop ends.
    for (const RawStorageAdapter& adapter : readStorageAdapters())
    {
        try
        {
            EnStorageAdapterType kind = ADAPTER_OTHER;
            // kind starts as ADAPTER_OTHER, so a predicate that returns true without setting it
            // files the adapter as other.
            if (predicate.classify(adapter.m_fields, kind))
            {
                fileInList(fileStorageAdapter(adapter, kind), arrayControllers, csmiHbas, nvmeDevices,
                           otherAdapters);
                // Counts only the adapters that were accepted and filed. A bad_alloc while filing
                // skips the count and ends the walk.
                ++filed;
            }
        }
        catch (const std::bad_alloc&)
        {
            // Out of memory: the adapters filed so far are the answer.
            break;
        }
    }
    return filed;
}

} // namespace Interface::SysMod
