/*
 * Builds device-path records for the devices behind a CISS controller, using its REPORT PHYSICAL
 * LUNS and REPORT LOGICAL LUNS replies. readReport sends each report twice: once for the header
 * and once for the whole list. The discover functions then walk the 24-byte entries, classify each
 * one, and format record fields copied from the parsed controller record. Physical devices are
 * filed by kind into a ChildAddressMap. Logical devices are split into an external list and a
 * local map keyed by drive number. The array-controller and local-logical-drive records are built
 * from path text alone, with no controller command.
 */
#include "sysmod/CissDeviceDiscovery.h"

#include "common/HexConversion.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "platform/StorageIoRecords.h"
#include "sysmod/DeviceSend.h"
#include "sysmod/ProtocolCode.h"
#include "sysmod/SysModDeviceRecord.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace Interface::SysMod
{
namespace
{

using Record = SysModDeviceRecord;
using Platform::StorageIo::readBe32;
using Platform::StorageIo::writeBe32;

constexpr std::uint8_t ReportPhysicalLuns = 0xC3;
constexpr std::uint8_t ReportLogicalLuns = 0xC2;
constexpr std::uint8_t SisReportLogicalLuns = 0xC4;
// These format values go into CDB byte 1 and select the 24-byte extended entry.
constexpr std::uint8_t PhysicalExtendedFormat = 0x02;
constexpr std::uint8_t LogicalExtendedFormat = 0x01;
constexpr std::uint32_t ReportTimeout = 1000;
// The first 4 header bytes hold the list length in bytes, big-endian.
constexpr std::size_t HeaderSize = 8;
constexpr std::size_t EntrySize = 24;

// Physical entry.
constexpr std::size_t DeviceType = 16;
constexpr std::size_t DeviceFlags = 17;
// A flag in the entry byte at DeviceFlags that turns a drive-type entry into a tape drive.
constexpr std::uint8_t FlagTape = 0x01;
constexpr std::uint8_t TypeExpander = 5;
constexpr std::uint8_t TypeSep = 6;
constexpr std::uint8_t TypeExternalController = 7;
// Logical entry.
constexpr std::size_t External = 4;
// A logical entry carries its 16-byte volume identifier at offset 8.
constexpr std::size_t VolumeIdentifier = 8;
constexpr std::size_t VolumeIdentifierSize = 16;

using Lun = std::span<const std::uint8_t, 8>;

// One report of the controller, asked for twice: the header for the length
// of the list, then the whole list. The entries read (at most
// MaxLunEntries, never more than the controller delivered); none when
// either request failed, and then `answered` is false.
std::vector<std::uint8_t> readReport(const std::string& path, std::uint8_t opcode, std::uint8_t format,
                                     std::size_t& entries, bool& answered)
{
    // The outputs are reset first, so every early return reports no entries.
    entries = 0;
    answered = false;
    auto send = [&](std::vector<std::uint8_t>& data)
    {
        std::array<std::uint8_t, 12> cdb{};
        cdb[0] = opcode;
        cdb[1] = format;
        // The allocation length at CDB bytes 6 to 9 is always the size of the buffer being filled.
        writeBe32(cdb, 6, static_cast<std::uint32_t>(data.size()));
        Command::SCSIRequest request;
        request.m_transferKind = TransferKind::DataIn;
        request.m_timeout = ReportTimeout;
        request.m_cdb = cdb;
        request.m_data = data;
        request.m_dataLength = static_cast<std::uint32_t>(data.size());
        if (!sendSCSI(path, request))
        {
            // A failed send reads as 0 bytes, which each caller below treats as no reply.
            return std::size_t{0};
        }
        return std::min<std::size_t>(request.m_dataLength, data.size());
    };

    std::vector<std::uint8_t> header(HeaderSize, 0);
    // Fewer than 4 bytes cannot hold the list length, so the report counts as unanswered.
    if (send(header) < 4)
    {
        return {};
    }
    // For example, a list length of 72 gives 3 entries; a length that is not a multiple of 24
    // rounds down. The count is then capped at MaxLunEntries.
    const std::size_t listed = std::min<std::size_t>(readBe32(header, 0) / EntrySize, MaxLunEntries);
    if (listed == 0)
    {
        // An empty list is a valid answer: answered is true with no entries.
        answered = true;
        return {};
    }
    std::vector<std::uint8_t> report(HeaderSize + listed * EntrySize, 0);
    const std::size_t received = send(report);
    // A second reply shorter than the header leaves answered false, even though the first request
    // succeeded.
    if (received < HeaderSize)
    {
        return {};
    }
    answered = true;
    // The list may have shrunk between the two requests.
    entries = std::min({listed, static_cast<std::size_t>(readBe32(report, 0) / EntrySize),
                        (received - HeaderSize) / EntrySize});
    return report;
}

Lun lunOf(const std::vector<std::uint8_t>& report, std::size_t entry)
{
    // The first 8 bytes of each entry are the device's LUN address.
    return Lun(report.data() + HeaderSize + entry * EntrySize, 8);
}

std::uint8_t entryByte(const std::vector<std::uint8_t>& report, std::size_t entry, std::size_t offset)
{
    return report[HeaderSize + entry * EntrySize + offset];
}

// A device path on the controller's node: fields 3, 4 and 20 of the
// controller, the device's own "CISS:" address and the controller's
// address as parent.
Record::Fields deviceOnController(const Record::Fields& controller, Lun lun)
{
    Record::Fields fields;
    fields[Record::InstanceId] = controller[Record::InstanceId];
    fields[Record::DeviceNodePath] = controller[Record::DeviceNodePath];
    fields[Record::Protocol] = controller[Record::Protocol];
    fields[Record::ProtocolAddress] = "CISS:" + bytesToHexString(lun, "");
    fields[Record::ParentProtocolAddress] = controller[Record::ProtocolAddress];
    return fields;
}

} // namespace

std::optional<unsigned> discoverCissPhysicalDevices(const std::string& controllerPath,
                                                    ChildAddressMap& devices)
{
    // The map is cleared even when the report fails.
    devices.clear();
    std::size_t entries = 0;
    bool answered = false;
    const std::vector<std::uint8_t> report =
        readReport(controllerPath, ReportPhysicalLuns, PhysicalExtendedFormat, entries, answered);
    if (!answered)
    {
        Common::Log::printf(Common::Log::Discovery, "REPORT PHYSICAL LUNS failed on %s.",
                            controllerPath.c_str());
        return std::nullopt;
    }
    const Record::Fields controller = Record::parse(controllerPath);
    unsigned filed = 0;
    for (std::size_t e = 0; e < entries; ++e)
    {
        const Lun lun = lunOf(report, e);
        const std::uint8_t deviceType = entryByte(report, e, DeviceType);
        // An unrecognised device type keeps its raw value as the kind, with type "UNKNOWN".
        unsigned short kind = deviceType;
        const char* type = "UNKNOWN";
        std::uint16_t deviceIndex = 0;
        if (deviceType == TypeExternalController)
        {
            kind = ChildKind::ExternalArrayController;
            type = "EXTERNAL_ARRAY_CONTROLLER";
            // External controllers take their index from LUN byte 0 and skip the bus checks below.
            deviceIndex = lun[0];
        }
        else
        {
            // Entries with any of the low 6 bits of byte 3 set are skipped without a log line.
            if ((lun[3] & 0x3F) != 0)
            {
                continue;
            }
            // The bus number in byte 7 counts from 1; an entry without one
            // names no device on a bus.
            const unsigned bus = lun[7] & 0x3F;
            if (bus == 0)
            {
                Common::Log::printf(Common::Log::Discovery, "Physical LUN %s names no bus; skipped.",
                                    bytesToHexString(lun, "").c_str());
                continue;
            }
            // For example, bus 2 and LUN byte 6 equal to 5 give index 1 * 256 + 5 = 261.
            deviceIndex = static_cast<std::uint16_t>((bus - 1) * 256 + lun[6]);
            switch (deviceType)
            {
            case 1:
            case 2:
            case 9:
                // Device types 1, 2 and 9 are drives; the tape flag alone decides between tape and
                // physical drive.
                if ((entryByte(report, e, DeviceFlags) & FlagTape) != 0)
                {
                    kind = ChildKind::TapeDrive;
                    type = "TAPE_DRIVE";
                }
                else
                {
                    kind = ChildKind::PhysicalDrive;
                    type = "PHYSICAL_DRIVE";
                }
                break;
            case TypeExpander:
                kind = ChildKind::Expander;
                type = "EXPANDER";
                break;
            case TypeSep:
                kind = ChildKind::Sep;
                type = "SEP";
                break;
            default:
                break;
            }
        }
        Record::Fields fields = deviceOnController(controller, lun);
        fields[Record::Type] = type;
        fields[Record::DeviceIndex] = std::to_string(deviceIndex);
        PhysicalDeviceAddressMap::file(devices, kind, Record::format(fields));
        ++filed;
    }
    // Counts only the filed entries, so it can be less than entries. It is 0 for an answered empty
    // list and nullopt when the report failed.
    return filed;
}

void addArrayControllerRecord(const std::string& adapterPath, std::uint16_t deviceIndex,
                              Common::list<std::string>& records)
{
    const Record::Fields adapter = Record::parse(adapterPath);
    // Any type other than ARRAY_CONTROLLER adds nothing.
    if (adapter[Record::Type] != "ARRAY_CONTROLLER")
    {
        return;
    }
    Record::Fields fields;
    fields[Record::InstanceId] = adapter[Record::InstanceId];
    fields[Record::DeviceNodePath] = adapter[Record::DeviceNodePath];
    // The record carries protocol None and a bare "CISS:" address, and no parent address.
    fields[Record::Protocol] = std::to_string(ProtocolCode::None);
    fields[Record::ProtocolAddress] = "CISS:";
    fields[Record::DeviceIndex] = std::to_string(deviceIndex);
    records.push_back(Record::format(fields));
}

bool discoverLocalLogicalDrives(const std::string& controllerPath, std::uint16_t number,
                                LocalLogicalDriveMap& drives)
{
    // A number already present leaves the map unchanged and returns false.
    if (drives.find(number) != drives.end())
    {
        return false;
    }
    const Record::Fields controller = Record::parse(controllerPath);
    Record::Fields fields;
    fields[Record::InstanceId] = controller[Record::InstanceId];
    fields[Record::DeviceNodePath] = controller[Record::DeviceNodePath];
    fields[Record::Protocol] = controller[Record::Protocol];
    fields[Record::ProtocolAddress] = "BMIC:" + std::to_string(number);
    fields[Record::ParentProtocolAddress] = controller[Record::ProtocolAddress];
    fields[Record::Type] = "LOCAL_LOGICAL_DRIVE";
    fields[Record::DeviceIndex] = std::to_string(number);
    drives[number] = Record::format(fields);
    return true;
}

unsigned discoverCissLogicalDevices(const std::string& controllerPath,
                                    Common::list<std::string>& externalDevices,
                                    LocalLogicalDriveMap& localDevices)
{
    externalDevices.clear();
    localDevices.clear();
    const Record::Fields controller = Record::parse(controllerPath);
    // An empty protocol field counts as not SIS; a SIS controller is sent its own logical report
    // opcode.
    const bool sis =
        !controller[Record::Protocol].empty() &&
        static_cast<std::uint32_t>(Common::stringToInt(controller[Record::Protocol])) == ProtocolCode::Sis;
    std::size_t entries = 0;
    bool answered = false;
    const std::vector<std::uint8_t> report =
        readReport(controllerPath, sis ? SisReportLogicalLuns : ReportLogicalLuns, LogicalExtendedFormat,
                   entries, answered);
    // A failed report leaves entries at 0, so a failure returns 0 just like an empty list.
    for (std::size_t e = 0; e < entries; ++e)
    {
        const Lun lun = lunOf(report, e);
        // The drive number is little-endian in LUN bytes 0 and 1. For example, 0x03 and 0x01 give
        // 259.
        const std::uint16_t number = static_cast<std::uint16_t>(lun[0] | lun[1] << 8);
        std::array<std::uint8_t, VolumeIdentifierSize> identifier{};
        for (std::size_t i = 0; i < identifier.size(); ++i)
        {
            identifier[i] = entryByte(report, e, VolumeIdentifier + i);
        }
        const bool external = lun[External] == 1;
        if (external && controller[Record::PciSubsystemIds] == ReorderedExternalIdentifierModel)
        {
            // For that model, each 4-byte group of an external identifier is reversed in place.
            // For example, 00 01 02 03 becomes 03 02 01 00.
            for (std::size_t group = 0; group < identifier.size(); group += 4)
            {
                std::reverse(identifier.begin() + static_cast<std::ptrdiff_t>(group),
                             identifier.begin() + static_cast<std::ptrdiff_t>(group + 4));
            }
        }
        Record::Fields fields = deviceOnController(controller, lun);
        fields[Record::DeviceIndex] = std::to_string(number);
        fields[Record::Identifier] = bytesToHexString(identifier, "");
        if (external)
        {
            fields[Record::Type] = "EXTERNAL_LOGICAL_DEVICE";
            externalDevices.push_back(Record::format(fields));
        }
        else
        {
            fields[Record::Type] = "LOCAL_LOGICAL_DEVICE";
            // A repeated number replaces the earlier record.
            localDevices[number] = Record::format(fields);
        }
    }
    // The count covers both external and local entries read.
    return static_cast<unsigned>(entries);
}

} // namespace Interface::SysMod
