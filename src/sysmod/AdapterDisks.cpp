/*
 * Lists the disks below a storage adapter and turns each one into a formatted device record.
 * discoverAdapterDisks walks the adapter's child nodes, and for IDE channel children it walks
 * their children on the matching channel. readDiskRecord finds each child's disk interface through
 * findDiskInterface, opens it, and fills the record from the device number, an identifier and the
 * device descriptor. findDiskInterface keeps one process-wide index of disk interfaces by
 * lower-case instance id, guarded by a mutex and reused only within one re-enumeration run. The
 * identifier comes from the storage device-id property when that query succeeds, and otherwise
 * from an INQUIRY sent through sendCdbByProtocol.
 */
#include "sysmod/AdapterDisks.h"

#include "common/HexConversion.h"
#include "common/TextUtil.h"
#include "core/ReenumerationRun.h"
#include "platform/DiskIoRecords.h"
#include "platform/HostSystem.h"
#include "sysmod/AdapterPathFields.h"
#include "sysmod/CdbByProtocol.h"
#include "sysmod/DevNodeProperty.h"
#include "sysmod/DeviceNode.h"
#include "sysmod/DiskExtents.h"
#include "sysmod/FixedFieldText.h"
#include "sysmod/ProtocolCode.h"
#include "sysmod/SysModDeviceRecord.h"
#include "sysmod/TransferKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Interface::SysMod
{
namespace
{

using Record = SysModDeviceRecord;
namespace Io = Platform::StorageIo;
namespace Id = Io::DeviceIdDescriptor;

// Adapter instance ids longer than this are cut before the node is located.
constexpr std::size_t LongestInstanceId = 512;
// Size of each property answer buffer, and also the bound that the device descriptor's text
// offsets are checked against.
constexpr std::size_t PropertyAnswerSize = 8192;
// The vendor text is padded to this many columns before the product is appended.
constexpr std::size_t VendorColumns = 8;
constexpr const char* DiskPathPrefix = "\\\\.\\PhysicalDrive";

// INQUIRY of the device identification page, and what the answer may hold.
constexpr std::array<std::uint8_t, 6> DeviceIdentificationInquiry = {0x12, 0x01, 0x83, 0x04, 0x00, 0x00};
constexpr std::size_t InquiryAnswerSize = 1024;
constexpr std::size_t LongestPageLength = 1020;
constexpr std::uint8_t NaaOfLogicalUnit = 0x03;

std::string lowerCase(std::string text)
{
    // Each char goes through unsigned char before tolower, so bytes above 127 never reach it as
    // negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The present disk interfaces by lower-case instance id, the first of each
// id kept, as a re-enumeration run has listed them: every controller of a
// run looks its disks up in the run's listing instead of reading the
// instance id of every disk of the machine for each of its own. A lookup
// that misses lists the interfaces again and reads the ids of those not
// seen before, so that a disk that appears during the run (after a
// controller's bus rescan) is found.
struct DiskInterfaceIndex
{
    // Guards every member; findDiskInterface holds it for a whole lookup, including any relisting.
    std::mutex m_mutex;
    // The run whose listing is kept; a current run of 0 never reuses the listing.
    std::uint64_t m_run = 0;
    // Interface paths already seen, so a relisting reads the instance id only of interfaces that
    // are new.
    std::unordered_set<std::u16string> m_listed;
    // Lower-case instance id to UTF-8 interface path. emplace keeps the first path when two
    // interfaces report the same id.
    std::unordered_map<std::string, std::string> m_paths;

    void clear(std::uint64_t run)
    {
        m_run = run;
        m_listed.clear();
        m_paths.clear();
    }

    // Adds the present interfaces not listed yet; false when the list
    // cannot be had.
    bool list()
    {
        auto interfaces = Platform::HostSystem::presentInterfaces(Platform::DeviceInterfaceClasses::Disk);
        if (!interfaces)
        {
            return false;
        }
        for (const std::u16string& candidate : *interfaces)
        {
            if (m_listed.insert(candidate).second)
            {
                m_paths.emplace(
                    lowerCase(readInterfaceProperty(candidate, Platform::DevicePropertyKeys::InstanceId)),
                    wideToUtf8(candidate));
            }
        }
        return true;
    }

    const std::string* find(const std::string& lowerId) const
    {
        auto found = m_paths.find(lowerId);
        return found == m_paths.end() ? nullptr : &found->second;
    }
};

DiskInterfaceIndex& diskInterfaceIndex()
{
    static DiskInterfaceIndex index;
    return index;
}

// A storage property query on the open node; the answer fills `answer`.
bool queryProperty(const DeviceNode& node, std::uint32_t propertyId, std::span<std::uint8_t> answer,
                   std::uint32_t& answered)
{
    std::fill(answer.begin(), answer.end(), std::uint8_t{0});
    Io::writeLe32(answer, Io::PropertyQuery::PropertyId, propertyId);
    Io::writeLe32(answer, Io::PropertyQuery::QueryType, Io::PropertyQuery::StandardQuery);
    auto result =
        Platform::DeviceIo::ioControl(node.m_handle, Io::DiskIoctlCode::StorageQueryProperty, answer);
    // The count is clamped to the buffer, so a larger count from the driver never lets callers
    // read past the answer.
    answered = static_cast<std::uint32_t>(std::min<std::size_t>(result.bytesReturned, answer.size()));
    return result.success;
}

struct Identifier
{
    std::uint32_t codeSet = 0;
    std::uint32_t type = 0;
    std::uint32_t association = 0;
    std::span<const std::uint8_t> bytes;
};

// The identifiers of a device identifier descriptor, in order, each lying
// whole inside the answered bytes.
std::vector<Identifier> identifiersOf(std::span<const std::uint8_t> answer)
{
    std::vector<Identifier> identifiers;
    // Without room for the count, no identifiers are returned.
    if (!Io::fits(answer, Id::NumberOfIdentifiers, 4))
    {
        return identifiers;
    }
    const std::uint32_t count = Io::readLe32(answer, Id::NumberOfIdentifiers);
    std::size_t offset = Id::FirstIdentifier;
    // Stops at the count, when the next head or an identifier's bytes would run past the answered
    // bytes, or at a next offset of 0. Identifiers already read are kept.
    for (std::uint32_t i = 0; i < count && Io::fits(answer, offset, Id::IdentifierHead); ++i)
    {
        const std::size_t size = Io::readLe16(answer, offset + Id::IdentifierSize);
        if (!Io::fits(answer, offset + Id::Identifier, size))
        {
            break;
        }
        identifiers.push_back(Identifier{Io::readLe32(answer, offset + Id::CodeSet),
                                         Io::readLe32(answer, offset + Id::Type),
                                         Io::readLe32(answer, offset + Id::Association),
                                         Io::field(answer, offset + Id::Identifier, size)});
        // The next offset is relative to the current identifier, not to the start of the answer.
        const std::size_t next = Io::readLe16(answer, offset + Id::NextOffset);
        if (next == 0)
        {
            break;
        }
        offset += next;
    }
    return identifiers;
}

// The identifier from the storage's identifier descriptor: the NAA
// identifiers in turn up to the first of the target port, else the first
// SCSI name string or EUI-64.
std::string identifierFromDescriptor(std::span<const std::uint8_t> answer)
{
    const auto identifiers = identifiersOf(answer);
    std::string identifier;
    // Each NAA identifier of 8 or 16 bytes replaces the one before it, so the last one wins unless
    // one with port association comes, which ends the search. For example, a logical-unit NAA
    // followed by a port NAA gives the port one.
    for (const Identifier& id : identifiers)
    {
        if (id.type == Id::TypeNaa && (id.bytes.size() == 8 || id.bytes.size() == 16))
        {
            identifier = bytesToHexString(id.bytes, "");
            if (id.association == Id::AssociationPort)
            {
                break;
            }
        }
    }
    if (!identifier.empty())
    {
        return identifier;
    }
    // Whichever SCSI name string or EUI-64 comes first in order is returned.
    for (const Identifier& id : identifiers)
    {
        if (id.type == Id::TypeScsiNameString)
        {
            return fixedFieldToString(reinterpret_cast<const char*>(id.bytes.data()), id.bytes.size());
        }
        if (id.type == Id::TypeEui64)
        {
            return bytesToHexString(id.bytes, "");
        }
    }
    return std::string();
}

// The first NAA designator of the logical unit on the device identification
// page, asked of the device itself.
std::string identifierFromInquiry(const DeviceNode& node)
{
    std::vector<std::uint8_t> page(InquiryAnswerSize, 0);
    std::uint32_t lowLevelError = 0;
    std::uint32_t dataLength = static_cast<std::uint32_t>(page.size());
    std::uint32_t senseLength = 0;
    std::uint8_t scsiStatus = 0;
    // Sent as a SCSI protocol CDB into the page buffer; any failure gives an empty identifier.
    if (!sendCdbByProtocol(lowLevelError, node, ProtocolCode::Scsi, std::string(), std::string(),
                           "STORAGE_VOLUME", TransferKind::DataIn, DeviceIdentificationInquiry, page,
                           dataLength, 1, {}, senseLength, scsiStatus, nullptr))
    {
        return std::string();
    }
    // The page length is big-endian in bytes 2 and 3, and descriptors start at byte 4. Refusing
    // lengths of 1020 and above keeps 4 plus the length inside the 1024-byte buffer.
    const std::size_t pageLength = Io::readBe16(page, 2);
    if (pageLength >= LongestPageLength)
    {
        return std::string();
    }
    const std::size_t end = 4 + pageLength;
    // Each designator has a 4-byte head whose fourth byte is its length. For example, a designator
    // of length 8 at offset 4 ends at 16, where the next one starts. One that would overrun the
    // page ends the walk.
    for (std::size_t offset = 4; offset + 4 <= end;)
    {
        const std::size_t length = page[offset + 3];
        if (offset + 4 + length > end)
        {
            break;
        }
        if (page[offset + 1] == NaaOfLogicalUnit)
        {
            return bytesToHexString(std::span<const std::uint8_t>(page).subspan(offset + 4, length), "");
        }
        offset += 4 + length;
    }
    return std::string();
}

// The text at an offset of the answer, up to its zero byte or the end.
std::string textAt(std::span<const std::uint8_t> answer, std::uint32_t offset)
{
    // An offset of 0 marks an absent field.
    if (offset == 0 || offset >= answer.size())
    {
        return std::string();
    }
    return fixedFieldToString(reinterpret_cast<const char*>(answer.data()) + offset, answer.size() - offset);
}

std::string busTypeText(std::uint32_t busType)
{
    namespace D = Io::DeviceDescriptor;
    switch (busType)
    {
    case D::BusAta:
    case D::BusSata:
        return "ATA";
    case D::BusScsi:
    case D::BusSas:
        return "SCSI";
    case D::BusRaid:
        return "RAID";
    case D::BusNvme:
        return "NVME";
    default:
        return "OTHER";
    }
}

// Bus type, vendor and product, and serial number from the device
// descriptor.
bool readDeviceDescriptor(const DeviceNode& node, Record::Fields& fields)
{
    namespace D = Io::DeviceDescriptor;
    std::vector<std::uint8_t> answer(PropertyAnswerSize, 0);
    std::uint32_t answered = 0;
    if (!queryProperty(node, Io::PropertyQuery::DeviceProperty, answer, answered))
    {
        return false;
    }
    // The bus type is set even when the text offsets below fail their check.
    fields[Record::BusType] = busTypeText(Io::readLe32(answer, D::BusType));
    const std::uint32_t productOffset = Io::readLe32(answer, D::ProductIdOffset);
    const std::uint32_t serialOffset = Io::readLe32(answer, D::SerialNumberOffset);
    // Product and serial offsets must both lie inside the buffer for any of the three texts to be
    // set; the vendor offset relies on textAt's own check.
    const auto inside = [](std::uint32_t offset) { return offset >= 1 && offset < PropertyAnswerSize; };
    if (inside(productOffset) && inside(serialOffset))
    {
        std::string vendor = Common::trim(textAt(answer, Io::readLe32(answer, D::VendorIdOffset)));
        // For example, "HP" becomes "HP" followed by six spaces, so the product starts in column
        // 9. The outer trim removes the padding when the product is empty.
        if (vendor.size() < VendorColumns)
        {
            vendor.append(VendorColumns - vendor.size(), ' ');
        }
        fields[Record::VendorProduct] = Common::trim(vendor + Common::trim(textAt(answer, productOffset)));
        fields[Record::SerialNumber] = Common::trim(textAt(answer, serialOffset));
    }
    // True once the query succeeded, even if the texts were skipped.
    return true;
}

} // namespace

bool findDiskInterface(const std::string& instanceId, std::string& interfacePath)
{
    DiskInterfaceIndex& index = diskInterfaceIndex();
    std::lock_guard lock(index.m_mutex);
    const std::uint64_t run = Core::ReenumerationRun::current();
    const std::string id = lowerCase(instanceId);
    const std::string* found = nullptr;
    // Within the same non-zero run, the kept listing is tried first.
    if (run != 0 && index.m_run == run)
    {
        found = index.find(id);
    }
    else
    {
        // Outside a run nothing is kept from one lookup to the next.
        index.clear(run);
    }
    // A miss, or a fresh index, lists again. Interfaces already listed in this run are skipped, so
    // only new ones cost a property read.
    if (found == nullptr)
    {
        if (!index.list())
        {
            return false;
        }
        found = index.find(id);
    }
    if (found == nullptr)
    {
        return false;
    }
    interfacePath = *found;
    return true;
}

bool readDiskRecord(const std::string& instanceId, Common::list<std::string>& disks)
{
    std::string interfacePath;
    if (!findDiskInterface(instanceId, interfacePath))
    {
        return false;
    }
    Record::Fields fields;
    fields[Record::InstanceId] = instanceId;
    fields[Record::DeviceNodePath] = interfacePath;
    fields[Record::VolumeInUse] = "UNKNOWN";
    fields[Record::Protocol] = std::to_string(ProtocolCode::Scsi);
    // The node is opened from the record formatted so far, whose path field is the disk interface.
    DeviceNode node = openNode(Record::format(fields), false);
    if (!isNodeOpen(node))
    {
        return false;
    }

    std::array<std::uint8_t, Io::DeviceNumber::Size> number{};
    if (!Platform::DeviceIo::ioControl(node.m_handle, Io::DiskIoctlCode::StorageGetDeviceNumber, number)
             .success)
    {
        return false;
    }
    // The number serves both as index and as drive path; for example, 3 gives
    // "\\.\PhysicalDrive3".
    const std::string diskNumber = std::to_string(Io::readLe32(number, Io::DeviceNumber::Number));
    fields[Record::DeviceIndex] = diskNumber;
    fields[Record::DiskPath] = DiskPathPrefix + diskNumber;

    std::vector<std::uint8_t> identifiers(PropertyAnswerSize, 0);
    std::uint32_t answered = 0;
    // The INQUIRY is sent only when the identifier property query itself fails. An answer that
    // yields no identifier leaves the field empty.
    if (queryProperty(node, Io::PropertyQuery::DeviceIdProperty, identifiers, answered))
    {
        fields[Record::Identifier] =
            identifierFromDescriptor(std::span<const std::uint8_t>(identifiers).first(answered));
    }
    else
    {
        fields[Record::Identifier] = identifierFromInquiry(node);
    }

    if (!readDeviceDescriptor(node, fields))
    {
        return false;
    }
    closeNode(node);
    // The record is appended only after every earlier step has succeeded.
    disks.push_back(Record::format(fields));
    return true;
}

unsigned discoverAdapterDisks(const std::string& adapterPath, Common::list<std::string>& disks)
{
    disks.clear();
    // Empties the volume map before any disk is read.
    emptyVolumeMapForListing();
    const Record::Fields adapter = Record::parse(adapterPath);
    const std::string instanceId = adapter[Record::InstanceId].substr(0, LongestInstanceId);
    auto node = Platform::HostSystem::locateNode(utf8ToWide(instanceId));
    if (!node)
    {
        return 0;
    }
    unsigned appended = 0;
    for (auto child = Platform::HostSystem::firstChildNode(*node); child;
         child = Platform::HostSystem::nextSiblingNode(*child))
    {
        auto childId = Platform::HostSystem::nodeDeviceId(*child);
        if (!childId)
        {
            continue;
        }
        const std::string id = wideToUtf8(*childId);
        // A child whose id lacks "IDECHANNEL" is taken to be a disk itself. An IDE channel child
        // is only looked through.
        if (id.find("IDECHANNEL") == std::string::npos)
        {
            appended += readDiskRecord(id, disks) ? 1 : 0;
            continue;
        }
        for (auto device = Platform::HostSystem::firstChildNode(*child); device;
             device = Platform::HostSystem::nextSiblingNode(*device))
        {
            auto deviceId = Platform::HostSystem::nodeDeviceId(*device);
            // The channel test uses the channel child's id, not the device's, so all devices of
            // one channel are either read together or skipped together.
            if (deviceId && ideChannelMatches(adapter[Record::IdeChannel], *childId))
            {
                appended += readDiskRecord(wideToUtf8(*deviceId), disks) ? 1 : 0;
            }
        }
    }
    // Counts only the records that were appended.
    return appended;
}

} // namespace Interface::SysMod
