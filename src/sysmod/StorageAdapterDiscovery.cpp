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
constexpr const char* OwnCissAddress = "CISS:0000000000000000";
constexpr const char* BlankSerialNumber = "0000000000";
constexpr const char* IdeChannelPrefix = "Channel ";
constexpr std::size_t IdeChannelPrefixLength = 8;

std::string joinVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t build, std::uint16_t release,
                        const char* middle)
{
    return std::to_string(major) + "." + std::to_string(minor) + middle + std::to_string(build) + "." +
           std::to_string(release);
}

// A probe answered: the control succeeded and the driver took the request.
bool answered(bool controlOk, const CsmiProbeContext& context)
{
    return controlOk && Io::readLe32(context.m_buffer, Io::MiniportHeader::ReturnCode) == 0;
}

std::string statusText(std::span<const std::uint8_t> answer)
{
    namespace F = Io::Csmi::ControllerStatus;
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
    DeviceNode node = openNode(Record::format(fields), false);
    CsmiProbeContext context;
    context.m_useZyrCsmi = kind == ADAPTER_CISS ? 1 : 0;
    std::span<const std::uint8_t> answer(context.m_buffer);

    if (answered(csmiGetDriverInfo(node, context), context))
    {
        namespace F = Io::Csmi::DriverInfo;
        fields[Record::DriverFile] = Io::readText(answer, F::Name, F::NameSize);
        fields[Record::DriverVersion] = joinVersion(
            Io::readLe16(answer, F::MajorRevision), Io::readLe16(answer, F::MinorRevision),
            Io::readLe16(answer, F::BuildRevision), Io::readLe16(answer, F::ReleaseRevision), ".");
    }
    fields[Record::Status] = "UNKNOWN";
    fields[Record::DriverVersion] =
        readDriverFileVersion(fields[Record::DriverFile], fields[Record::DriverVersion]);
    if (answered(csmiGetControllerStatus(node, context), context))
    {
        fields[Record::Status] = statusText(answer);
    }
    if (fields[Record::Status] == "OK" && answered(csmiGetControllerConfig(node, context), context))
    {
        namespace F = Io::Csmi::ControllerConfig;
        const std::string busDeviceFunction = byteToHexString(Io::readU8(answer, F::BusNumber)) +
                                              byteToHexString(Io::readU8(answer, F::DeviceNumber)) +
                                              byteToHexString(Io::readU8(answer, F::FunctionNumber));
        const std::string serial = Io::readText(answer, F::SerialNumber, F::SerialNumberSize);
        if (kind == ADAPTER_CISS)
        {
            if (isSlottedDriver(fields[Record::DriverService]))
            {
                fields[Record::Slot] = "S:" + std::to_string(Io::readLe16(answer, F::SlotNumber));
            }
            fields[Record::SerialNumber] = serial == BlankSerialNumber ? std::string() : serial;
            const std::uint16_t segment =
                Io::readLe16(answer, F::SegmentValid) != 0 ? Io::readLe16(answer, F::Segment) : 0;
            fields[Record::PciLocation] = wordToHex(segment) + busDeviceFunction;
        }
        else
        {
            fields[Record::SerialNumber] = serial;
            fields[Record::PciLocation] = "FFFF" + busDeviceFunction;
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
    if (location.compare(0, IdeChannelPrefixLength, IdeChannelPrefix) == 0)
    {
        fields[Record::IdeChannel] = location;
        auto parent = Platform::HostSystem::parentNode(node);
        auto parentId = parent ? Platform::HostSystem::nodeDeviceId(*parent) : std::nullopt;
        if (parentId)
        {
            fields[Record::Description] = readDevNodeProperty(*parent, Keys::DeviceDesc);
            location = readDevNodeProperty(*parent, Keys::LocationInfo);
            fields[Record::InstanceId] = wideToUtf8(*parentId);
            parsePciIds(readDevNodeProperty(*parent, Keys::HardwareIds),
                        Common::toUpper(readDevNodeProperty(*parent, Keys::Service)), fields);
        }
    }
    if (!location.empty())
    {
        fields[Record::PciLocation] = pciLocationFromText(location);
    }
}

// Builds and files the record of one storage-port interface; true when it
// was filed.
bool discoverAdapter(const std::u16string& interfacePath, Common::list<std::string>& arrayControllers,
                     Common::list<std::string>& csmiHbas, Common::list<std::string>& nvmeDevices,
                     Common::list<std::string>& otherAdapters, StorageAdapterDiscoveryPredicate& predicate)
{
    auto instanceId = Platform::HostSystem::interfaceProperty(interfacePath, Keys::InstanceId);
    auto node = Platform::HostSystem::locateNode(instanceId.value_or(std::u16string()));
    if (!node)
    {
        return false;
    }
    Record::Fields fields;
    fields[Record::InstanceId] = readDevNodeProperty(*node, Keys::InstanceId);
    fields[Record::DeviceNodePath] = wideToUtf8(interfacePath);
    const std::string hardwareId = readDevNodeProperty(*node, Keys::HardwareIds);
    fields[Record::DriverService] = Common::toUpper(readDevNodeProperty(*node, Keys::Service));
    if (!parsePciIds(hardwareId, fields[Record::DriverService], fields))
    {
        return false;
    }
    EnStorageAdapterType kind = ADAPTER_OTHER;
    if (!predicate.classify(fields, kind))
    {
        return false;
    }
    fields[Record::EncryptionSupport] = "NO";
    fields[Record::Slot] = "UNKNOWN";
    readSlotText(*node, fields);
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
    default:
        fields[Record::Type] = DumbHbaType;
        fields[Record::DriverFile] = fields[Record::DriverService];
        break;
    }

    if (kind == ADAPTER_CISS || kind == ADAPTER_PQI || kind == ADAPTER_CSMI_HBA)
    {
        if (hasMiniportProperty(fields))
        {
            probeThroughCsmi(fields, kind);
        }
    }
    else if (kind == ADAPTER_ARCHBA)
    {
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

    const std::string& type = fields[Record::Type];
    if (type == ArrayControllerType)
    {
        fields[Record::Description] = readDevNodeProperty(*node, Keys::DeviceDesc);
        logDiscovered("Ostrel RAID/HBA Controller", fields);
        arrayControllers.push_back(Record::format(fields));
    }
    else if (type == CsmiHbaType)
    {
        logDiscovered("CSMI HBA Controller", fields);
        csmiHbas.push_back(Record::format(fields));
    }
    else if (type == NvmeDeviceType)
    {
        logDiscovered("NVME Device", fields);
        fields[Record::DiskPath].clear();
        fields[Record::Description] = readDevNodeProperty(*node, Keys::DeviceDesc);
        fields[Record::PciLocation] = pciLocationFromText(readDevNodeProperty(*node, Keys::LocationInfo));
        nvmeDevices.push_back(Record::format(fields));
    }
    else
    {
        completeOtherAdapter(*node, fields);
        otherAdapters.push_back(Record::format(fields));
    }
    return true;
}

} // namespace

std::uint32_t discoverStorageAdapters(Common::list<std::string>& arrayControllers,
                                      Common::list<std::string>& csmiHbas,
                                      Common::list<std::string>& nvmeDevices,
                                      Common::list<std::string>& otherAdapters,
                                      StorageAdapterDiscoveryPredicate& predicate)
{
    fillDriverKindMap();
    std::optional<std::vector<std::u16string>> interfaces;
    try
    {
        interfaces = Platform::HostSystem::presentInterfaces(Platform::DeviceInterfaceClasses::StoragePort);
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
    if (!interfaces)
    {
        return 0;
    }
    std::uint32_t filed = 0;
    for (const std::u16string& interfacePath : *interfaces)
    {
        try
        {
            if (discoverAdapter(interfacePath, arrayControllers, csmiHbas, nvmeDevices, otherAdapters,
                                predicate))
            {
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
