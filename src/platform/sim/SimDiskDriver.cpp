/*
 * Answers the disk, volume and adapter I/O controls of a simulated machine from its SimDisk,
 * SimVolume and interface models, writing each answer into the caller's buffer in the host's
 * structure layouts. Every request goes through serveOn, which hands it to Machine::serve when a
 * device is known and otherwise runs the answer at once. SCSI pass-through copies the CDB out of
 * the request and lets answerCdb answer INQUIRY and READ CAPACITY (10) and (16). ATA pass-through
 * returns identify data for IDENTIFY DEVICE and aborts any other command. Property queries build
 * descriptors whose texts or identifiers follow a fixed head.
 */
#include "platform/sim/SimDiskDriver.h"

#include "platform/DiskIoRecords.h"
#include "platform/SystemError.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace Platform::Sim
{
namespace
{

namespace Io = Platform::StorageIo;
namespace Query = Io::PropertyQuery;
namespace Layout = Io::DriveLayout;

constexpr std::uint8_t Inquiry = 0x12;
constexpr std::uint8_t ReadCapacity10 = 0x25;
constexpr std::size_t ReadCapacity10AnswerSize = 8;
constexpr std::uint8_t ServiceActionIn16 = 0x9E;
constexpr std::uint8_t ReadCapacity16 = 0x10;
constexpr std::uint8_t DeviceIdentificationPage = 0x83;
// READ CAPACITY (16) answers in 32 bytes, of which only bytes 0 to 13 are filled below; the rest
// stay zero.
constexpr std::size_t ReadCapacityAnswerSize = 32;
constexpr std::size_t StandardInquirySize = 36;
// Offset in the device descriptor where the vendor text begins; the texts follow one another from
// here, and the answer's size is counted from it.
constexpr std::size_t DescriptorTextStart = 40;
constexpr std::size_t CacheLineBytes = 64;
// Geometry the disk driver makes up from the size, as hosts do.
constexpr std::uint32_t TracksPerCylinder = 255;
constexpr std::uint32_t SectorsPerTrack = 63;
// A master boot record lists its partition slots by fours.
constexpr std::size_t MbrEntriesPerBlock = 4;

// Formats a control code for the transport label of an exchange, e.g. 255 gives "0xFF"; 16 bytes
// hold "0x", eight hex digits and the terminator.
std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

// Pads with spaces up to `width` but never shortens, so a longer text keeps its length and a
// descriptor built from it grows.
std::string padded(std::string text, std::size_t width)
{
    if (text.size() < width)
    {
        text.append(width - text.size(), ' ');
    }
    return text;
}

// A failed control: no bytes returned, with the system error given.
IoControlResult failed(std::uint32_t error)
{
    return IoControlResult{false, 0, error};
}

// A successful control; the byte count is narrowed to 32 bits.
IoControlResult done(std::size_t bytes)
{
    return IoControlResult{true, static_cast<std::uint32_t>(bytes), 0};
}

// Writes a zero-terminated text at `offset` and answers the offset after it.
std::size_t putText(std::span<std::uint8_t> buffer, std::size_t offset, const std::string& text)
{
    Io::writeBytes(
        buffer, offset,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // The terminator follows the text, which is why the returned offset is one past its end.
    Io::writeU8(buffer, offset + text.size(), 0);
    return offset + text.size() + 1;
}

// Rounds up to a multiple of 4, e.g. 5 gives 8 and 8 stays 8.
std::size_t roundUp4(std::size_t value)
{
    return (value + 3) / 4 * 4;
}

// The READ CAPACITY (16) exponent: the smallest e at which logical << e reaches physical, capped
// at 15 to fit its 4-bit field. For 512 and 4096: 512, 1024, 2048 fall short and 4096 does not, so
// e is 3. A 512 and 1536 pair gives 2, because 2048 is the first value not below 1536. A zero
// logical size gives 0.
unsigned exponentOf(std::uint32_t logical, std::uint32_t physical)
{
    unsigned exponent = 0;
    while (logical != 0 && physical > logical << exponent && exponent < 15)
    {
        ++exponent;
    }
    return exponent;
}

// What the disk answers to a CDB.
CdbResult answerCdb(const SimDisk& disk, std::span<const std::uint8_t> cdb)
{
    // SERVICE ACTION IN (16) carries its service action in the low 5 bits of byte 1. cdb[0] can be
    // read first because passThrough refuses an empty CDB.
    if (cdb[0] == ServiceActionIn16 && cdb.size() >= 2 && (cdb[1] & 0x1F) == ReadCapacity16)
    {
        // A disk without blocks is refused like one that does not answer, since the last block
        // address blockCount - 1 would wrap below zero.
        if (!disk.answersReadCapacity || disk.blockCount == 0)
        {
            return CdbResult::invalidOpcode();
        }
        std::vector<std::uint8_t> data(ReadCapacityAnswerSize, 0);
        // Bytes 0-7 hold the last block address, e.g. 999 for 1000 blocks; bytes 8-11 hold the
        // block length; byte 13 holds the exponent in its low nibble.
        Io::writeBe64(data, 0, disk.blockCount - 1);
        Io::writeBe32(data, 8, disk.blockSize);
        data[13] = static_cast<std::uint8_t>(exponentOf(disk.blockSize, disk.physicalBlockSize));
        return CdbResult::good(std::move(data));
    }
    if (cdb[0] == ReadCapacity10)
    {
        if (!disk.answersReadCapacity || disk.blockCount == 0)
        {
            return CdbResult::invalidOpcode();
        }
        // A last block address beyond 32 bits reads as 0xFFFFFFFF: ask READ
        // CAPACITY (16).
        std::vector<std::uint8_t> data(ReadCapacity10AnswerSize, 0);
        // For example 2^33 blocks give 0xFFFFFFFF here, not the truncated low 32 bits of the last
        // address.
        Io::writeBe32(data, 0,
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(disk.blockCount - 1, 0xFFFFFFFF)));
        Io::writeBe32(data, 4, disk.blockSize);
        return CdbResult::good(std::move(data));
    }
    // The EVPD bit asks for a vital product data page; only the device identification page is
    // served, and any other page code is an invalid field.
    if (cdb[0] == Inquiry && cdb.size() >= 3 && (cdb[1] & 0x01) != 0)
    {
        if (cdb[2] != DeviceIdentificationPage)
        {
            return CdbResult::invalidField();
        }
        // Page header: byte 0 zero, the page code, then a two-byte page length filled in once
        // every descriptor is in.
        std::vector<std::uint8_t> page = {0x00, DeviceIdentificationPage, 0x00, 0x00};
        for (const SimDiskIdentifier& id : disk.identifiers)
        {
            // A descriptor's length is one byte, so an identifier longer than 255 bytes is left
            // out of the page.
            if (id.bytes.size() > 0xFF)
            {
                continue;
            }
            // Each descriptor: code set in the low nibble of byte 0, association in bits 4-5 and
            // type in the low nibble of byte 1, a reserved byte, then the length and the bytes.
            page.push_back(static_cast<std::uint8_t>(id.codeSet & 0x0F));
            page.push_back(static_cast<std::uint8_t>((id.association & 0x03) << 4 | (id.type & 0x0F)));
            page.push_back(0);
            page.push_back(static_cast<std::uint8_t>(id.bytes.size()));
            page.insert(page.end(), id.bytes.begin(), id.bytes.end());
        }
        // The page length excludes the 4-byte header; one 8-byte identifier gives 4 + 8 = 12.
        Io::writeBe16(page, 2, static_cast<std::uint16_t>(page.size() - 4));
        return CdbResult::good(std::move(page));
    }
    // Standard INQUIRY with peripheral byte 0 (direct-access device), version 0x06, response data
    // format 2 and additional length 31, so the answer ends at byte 35.
    if (cdb[0] == Inquiry)
    {
        std::vector<std::uint8_t> data(StandardInquirySize, 0);
        data[2] = 0x06;
        data[3] = 0x02;
        data[4] = static_cast<std::uint8_t>(StandardInquirySize - 5);
        // Vendor fills bytes 8-15, product 16-31 and revision 32-35, each padded with spaces.
        Io::writeText(data, 8, 8, padded(disk.vendor, 8));
        Io::writeText(data, 16, 16, padded(disk.product, 16));
        Io::writeText(data, 32, 4, padded(disk.revision, 4));
        return CdbResult::good(std::move(data));
    }
    // Any other opcode, including READ CAPACITY asked through an unhandled form, is refused as
    // invalid.
    return CdbResult::invalidOpcode();
}

// Runs one request: through the machine when the device is known, else at
// once.
IoControlResult serveOn(Machine& machine, Device* device, RequestKind kind, const std::string& node,
                        const std::string& transport, std::optional<std::uint8_t> opcode,
                        std::uint32_t timeoutSeconds, const Machine::Work& work,
                        std::span<const std::uint8_t> command = {}, std::uint8_t* scsiStatus = nullptr)
{
    // Without a device the work runs with no fault and the machine is not given an exchange.
    if (device == nullptr)
    {
        return work(nullptr);
    }
    Machine::Exchange exchange;
    exchange.kind = kind;
    exchange.device = device;
    exchange.node = node;
    exchange.transport = transport;
    exchange.opcode = opcode;
    exchange.timeoutSeconds = timeoutSeconds;
    // The exchange carries a copy of the command bytes for the machine.
    exchange.command.assign(command.begin(), command.end());
    return machine.serve(exchange,
                         [&](const Fault* fault)
                         {
                             IoControlResult result = work(fault);
                             // The status that the work wrote through `scsiStatus` is copied into
                             // the exchange after the work has run, so that the exchange given to
                             // the machine carries the status of the answer.
                             if (scsiStatus != nullptr)
                             {
                                 exchange.scsiStatus = *scsiStatus;
                             }
                             return result;
                         });
}

} // namespace

SimDiskDriver::SimDiskDriver(Machine& machine, SystemModel& model) : m_machine(machine), m_model(model) {}

// Answers 0 on success or the error code. The work itself always succeeds, so an error can come
// only from Machine::serve.
std::uint32_t SimDiskDriver::openDisk(const SimDisk& disk, const std::string& node)
{
    IoControlResult opened =
        serveOn(m_machine, m_machine.device(disk.device), RequestKind::Open, node, "open", std::nullopt, 0,
                [](const Fault*) {
                    return IoControlResult{true, 0, 0};
                });
    return opened.success ? 0 : opened.error;
}

// Routes a disk control: the two pass-through codes go to their own handlers, and every other code
// is answered from the disk model inside one exchange of kind Other.
IoControlResult SimDiskDriver::disk(const SimDisk& disk, const std::string& node, DeviceAccess access,
                                    std::uint32_t controlCode, std::span<std::uint8_t> buffer,
                                    std::span<std::uint8_t> data)
{
    namespace Code = Io::DiskIoctlCode;
    if (controlCode == Io::IoctlCode::ScsiPassThroughDirect)
    {
        // Only SCSI pass-through asks for read-write access, and it is refused before any exchange
        // is made; ATA pass-through is not checked.
        if (access != DeviceAccess::ReadWrite)
        {
            return failed(SystemError::AccessDenied);
        }
        return passThrough(disk, node, buffer, data);
    }
    if (controlCode == Io::IoctlCode::AtaPassThroughDirect)
    {
        return ataPassThrough(disk, node, buffer, data);
    }
    Device* device = m_machine.device(disk.device);
    const std::string transport = "disk " + hex(controlCode);
    // The work ignores the fault it is given; what a fault does to these controls is left to
    // Machine::serve.
    return serveOn(
        m_machine, device, RequestKind::Other, node, transport, std::nullopt, 0,
        [&](const Fault*) -> IoControlResult
        {
            switch (controlCode)
            {
            case Code::StorageGetDeviceNumber:
            {
                namespace N = Io::DeviceNumber;
                if (!disk.answersNumber)
                {
                    return failed(SystemError::InvalidFunction);
                }
                if (buffer.size() < N::Size)
                {
                    return failed(SystemError::InsufficientBuffer);
                }
                // Device type, the disk's number, and partition number 0 for the whole disk.
                Io::writeLe32(buffer, N::DeviceType, N::DiskDeviceType);
                Io::writeLe32(buffer, N::Number, disk.number);
                Io::writeLe32(buffer, N::PartitionNumber, 0);
                return done(N::Size);
            }
            case Code::StorageQueryProperty:
                return queryProperty(disk, buffer);
            case Code::DiskGetDriveGeometry:
            {
                namespace G = Io::DiskGeometry;
                if (!disk.answersGeometry)
                {
                    return failed(SystemError::InvalidFunction);
                }
                if (buffer.size() < G::Size)
                {
                    return failed(SystemError::InsufficientBuffer);
                }
                // Cylinders come from the made-up geometry of 255 x 63 = 16065 blocks per
                // cylinder, the remainder dropped: 40000 blocks give 2 cylinders.
                Io::writeLe64(buffer, G::Cylinders, disk.blockCount / (TracksPerCylinder * SectorsPerTrack));
                Io::writeLe32(buffer, G::MediaType, G::FixedMedia);
                Io::writeLe32(buffer, G::TracksPerCylinder, TracksPerCylinder);
                Io::writeLe32(buffer, G::SectorsPerTrack, SectorsPerTrack);
                Io::writeLe32(buffer, G::BytesPerSector, disk.blockSize);
                return done(G::Size);
            }
            case Code::DiskGetLengthInfo:
                if (!disk.answersLength)
                {
                    return failed(SystemError::InvalidFunction);
                }
                if (buffer.size() < Io::LengthInformation::Size)
                {
                    return failed(SystemError::InsufficientBuffer);
                }
                // Length in bytes, e.g. 1000 blocks of 512 give 512000.
                Io::writeLe64(buffer, Io::LengthInformation::Length, disk.blockCount * disk.blockSize);
                return done(Io::LengthInformation::Size);
            case Code::DiskGetDriveLayoutEx:
            {
                if (!disk.partitions)
                {
                    return failed(SystemError::InvalidFunction);
                }
                const auto& partitions = *disk.partitions;
                // A raw layout lists no entries even when partitions are modelled.
                std::size_t entries = disk.layoutStyle == Layout::StyleRaw ? 0 : partitions.size();
                if (disk.layoutStyle == Layout::StyleMbr)
                {
                    // A master boot record always lists its slots by fours.
                    entries = std::max<std::size_t>(MbrEntriesPerBlock, (entries + MbrEntriesPerBlock - 1) /
                                                                            MbrEntriesPerBlock *
                                                                            MbrEntriesPerBlock);
                }
                // Layout::entry(n) is where entry n starts, so entry(entries) is the size of the
                // whole answer. With an MBR layout, 0 partitions list 4 entries and 5 partitions
                // list 8.
                const std::size_t needed = Layout::entry(entries);
                if (buffer.size() < needed)
                {
                    return failed(SystemError::InsufficientBuffer);
                }
                // The answer is zeroed first so that the padding slots of an MBR read as empty
                // apart from their style.
                std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(needed),
                          std::uint8_t{0});
                Io::writeLe32(buffer, Layout::PartitionStyle, disk.layoutStyle);
                Io::writeLe32(buffer, Layout::PartitionCount, static_cast<std::uint32_t>(entries));
                for (std::size_t i = 0; i < entries; ++i)
                {
                    auto entry = Io::field(buffer, Layout::entry(i), Layout::EntrySize);
                    Io::writeLe32(entry, Layout::EntryStyle, disk.layoutStyle);
                    // Slots beyond the modelled partitions keep only their style.
                    if (i >= partitions.size())
                    {
                        continue;
                    }
                    const SimPartition& p = partitions[i];
                    Io::writeLe64(entry, Layout::StartingOffset, p.startBytes);
                    Io::writeLe64(entry, Layout::PartitionLength, p.lengthBytes);
                    Io::writeLe32(entry, Layout::PartitionNumber, p.number);
                    if (disk.layoutStyle == Layout::StyleMbr)
                    {
                        // MBR entries carry a one-byte type; other styles carry the GPT type and
                        // id bytes.
                        Io::writeU8(entry, Layout::MbrPartitionType, p.mbrType);
                    }
                    else
                    {
                        Io::writeBytes(entry, Layout::GptPartitionType, p.type);
                        Io::writeBytes(entry, Layout::GptPartitionId, p.id);
                    }
                }
                return done(needed);
            }
            default:
                return failed(SystemError::InvalidFunction);
            }
        });
}

// The buffer holds the query on input, and the answer overwrites it in place.
IoControlResult SimDiskDriver::queryProperty(const SimDisk& disk, std::span<std::uint8_t> buffer)
{
    // A buffer too short for the query itself is an invalid parameter, not an insufficient buffer.
    if (buffer.size() < Query::Size)
    {
        return failed(SystemError::InvalidParameter);
    }
    const std::uint32_t property = Io::readLe32(buffer, Query::PropertyId);
    // Only a standard query is answered; other query types are not supported, whatever the
    // property.
    if (Io::readLe32(buffer, Query::QueryType) != Query::StandardQuery)
    {
        return failed(SystemError::NotSupported);
    }
    if (property == Query::DeviceProperty)
    {
        namespace D = Io::DeviceDescriptor;
        if (!disk.answersDescriptor)
        {
            return failed(SystemError::InvalidFunction);
        }
        const std::string vendor = padded(disk.vendor, 8);
        const std::string product = padded(disk.product, 16);
        // Texts plus one terminator each. With revision "1.0" and serial "AB12": 40 + 8 + 16 + 3 +
        // 4 + 4 = 75.
        const std::size_t size = DescriptorTextStart + vendor.size() + product.size() + disk.revision.size() +
                                 disk.serial.size() + 4;
        if (buffer.size() < size)
        {
            return failed(SystemError::InsufficientBuffer);
        }
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), std::uint8_t{0});
        // Version and TotalSize both carry the full size.
        Io::writeLe32(buffer, D::Version, static_cast<std::uint32_t>(size));
        Io::writeLe32(buffer, D::TotalSize, static_cast<std::uint32_t>(size));
        Io::writeLe32(buffer, D::BusType, disk.busType);
        // Each text's offset is written before the text, and `at` then moves past its terminator.
        // In the example above the vendor is at 40, the product at 49, the revision at 66 and the
        // serial at 70, ending at 75, which is exactly the size.
        std::size_t at = DescriptorTextStart;
        Io::writeLe32(buffer, D::VendorIdOffset, static_cast<std::uint32_t>(at));
        at = putText(buffer, at, vendor);
        Io::writeLe32(buffer, D::ProductIdOffset, static_cast<std::uint32_t>(at));
        at = putText(buffer, at, product);
        Io::writeLe32(buffer, D::ProductRevisionOffset, static_cast<std::uint32_t>(at));
        at = putText(buffer, at, disk.revision);
        Io::writeLe32(buffer, D::SerialNumberOffset, static_cast<std::uint32_t>(at));
        putText(buffer, at, disk.serial);
        return done(size);
    }
    if (property == Query::DeviceIdProperty)
    {
        namespace Id = Io::DeviceIdDescriptor;
        if (!disk.answersIdentifiers)
        {
            return failed(SystemError::InvalidFunction);
        }
        // Each identifier takes its head plus its bytes rounded up to 4, e.g. 21 bytes in all take
        // 24.
        std::size_t size = Id::FirstIdentifier;
        for (const SimDiskIdentifier& id : disk.identifiers)
        {
            size += roundUp4(Id::IdentifierHead + id.bytes.size());
        }
        if (buffer.size() < size)
        {
            return failed(SystemError::InsufficientBuffer);
        }
        std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), std::uint8_t{0});
        Io::writeLe32(buffer, Id::Version, static_cast<std::uint32_t>(size));
        Io::writeLe32(buffer, Id::TotalSize, static_cast<std::uint32_t>(size));
        // The count covers every identifier, including those over 255 bytes that the SCSI page
        // 0x83 answer leaves out.
        Io::writeLe32(buffer, Id::NumberOfIdentifiers, static_cast<std::uint32_t>(disk.identifiers.size()));
        std::size_t at = Id::FirstIdentifier;
        for (const SimDiskIdentifier& id : disk.identifiers)
        {
            const std::size_t next = roundUp4(Id::IdentifierHead + id.bytes.size());
            Io::writeLe32(buffer, at + Id::CodeSet, id.codeSet);
            Io::writeLe32(buffer, at + Id::Type, id.type);
            Io::writeLe16(buffer, at + Id::IdentifierSize, static_cast<std::uint16_t>(id.bytes.size()));
            // NextOffset is the rounded span of this identifier, the distance to the next one.
            Io::writeLe16(buffer, at + Id::NextOffset, static_cast<std::uint16_t>(next));
            Io::writeLe32(buffer, at + Id::Association, id.association);
            Io::writeBytes(buffer, at + Id::Identifier, id.bytes);
            at += next;
        }
        return done(size);
    }
    if (property == Query::AccessAlignmentProperty)
    {
        namespace A = Io::AccessAlignment;
        if (!disk.answersAlignment)
        {
            return failed(SystemError::InvalidFunction);
        }
        if (buffer.size() < A::Size)
        {
            return failed(SystemError::InsufficientBuffer);
        }
        // Version and size first, then 64 bytes per cache line; the fields at 12 and 24 are
        // written as zero, and the logical and physical sector sizes come from the disk.
        Io::writeLe32(buffer, 0, A::Size);
        Io::writeLe32(buffer, 4, A::Size);
        Io::writeLe32(buffer, 8, CacheLineBytes);
        Io::writeLe32(buffer, 12, 0);
        Io::writeLe32(buffer, A::BytesPerLogicalSector, disk.blockSize);
        Io::writeLe32(buffer, A::BytesPerPhysicalSector, disk.physicalBlockSize);
        Io::writeLe32(buffer, 24, 0);
        return done(A::Size);
    }
    return failed(SystemError::NotSupported);
}

IoControlResult SimDiskDriver::passThrough(const SimDisk& disk, const std::string& node,
                                           std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    namespace F = Io::ScsiPassThroughDirect;
    // The buffer must reach the sense field, and its Length field must match the structure, before
    // any field is read.
    if (buffer.size() < F::Sense || Io::readLe16(buffer, F::Length) != F::LengthValue)
    {
        return failed(SystemError::InvalidParameter);
    }
    const std::uint8_t cdbLength = Io::readU8(buffer, F::CdbLength);
    const std::uint8_t senseLength = Io::readU8(buffer, F::SenseInfoLength);
    const std::uint32_t senseOffset = Io::readLe32(buffer, F::SenseInfoOffset);
    const std::uint32_t length = Io::readLe32(buffer, F::DataTransferLength);
    // The CDB must be 1 to CdbSize bytes, the transfer must fit the data span, and a sense area
    // that is asked for must lie inside the buffer.
    if (cdbLength == 0 || cdbLength > F::CdbSize || length > data.size() ||
        (senseLength > 0 && !Io::fits(buffer, senseOffset, senseLength)))
    {
        return failed(SystemError::InvalidParameter);
    }
    // The CDB is copied out of the buffer; the answer then rewrites status and length fields in
    // that same buffer.
    std::vector<std::uint8_t> cdb(buffer.begin() + F::Cdb, buffer.begin() + F::Cdb + cdbLength);
    const bool dataIn = Io::readU8(buffer, F::DataIn) == F::DataInValue;
    // Written by the work and read by serveOn through its pointer, so that the exchange records
    // the final status.
    std::uint8_t status = 0;
    return serveOn(
        m_machine, m_machine.device(disk.device), RequestKind::Scsi, node, "disk SCSI pass-through", cdb[0],
        Io::readLe32(buffer, F::TimeOutValue),
        [&](const Fault* fault)
        {
            CdbResult result;
            // An injected fault answers with its status and sense and no data.
            if (fault != nullptr)
            {
                result.scsiStatus = fault->scsiStatus;
                result.sense = fault->sense;
            }
            else
            {
                result = answerCdb(disk, cdb);
            }
            status = result.scsiStatus;
            // Sense is cut to the room the caller gave, and SenseInfoLength is rewritten to what
            // was delivered: room 18 and 32 bytes of sense give 18.
            const std::size_t delivered = std::min<std::size_t>(senseLength, result.sense.size());
            Io::writeU8(buffer, F::ScsiStatus, result.scsiStatus);
            Io::writeU8(buffer, F::PathId, disk.scsiAddress.path);
            Io::writeU8(buffer, F::TargetId, disk.scsiAddress.target);
            Io::writeU8(buffer, F::Lun, disk.scsiAddress.lun);
            Io::writeU8(buffer, F::SenseInfoLength, static_cast<std::uint8_t>(delivered));
            if (delivered > 0)
            {
                Io::writeBytes(buffer, senseOffset,
                               std::span<const std::uint8_t>(result.sense).first(delivered));
            }
            // For data in, at most `length` bytes are copied and DataTransferLength becomes the
            // count delivered, e.g. a 36-byte INQUIRY into 255 bytes of room reports 36; for data
            // out the length is left as asked.
            const std::size_t in = dataIn ? std::min<std::size_t>(result.data.size(), length) : 0;
            std::copy_n(result.data.begin(), in, data.begin());
            Io::writeLe32(buffer, F::DataTransferLength, dataIn ? static_cast<std::uint32_t>(in) : length);
            // The control reports the whole request buffer as returned.
            return done(buffer.size());
        },
        cdb, &status);
}

IoControlResult SimDiskDriver::ataPassThrough(const SimDisk& disk, const std::string& node,
                                              std::span<std::uint8_t> buffer, std::span<std::uint8_t> data)
{
    namespace A = Io::AtaPassThroughDirect;
    constexpr std::size_t CommandRegister = 6;
    constexpr std::size_t ErrorRegister = 0;
    constexpr std::uint8_t IdentifyDevice = 0xEC;
    constexpr std::uint8_t ReadyStatus = 0x50;
    constexpr std::uint8_t ErrorStatus = 0x51;
    constexpr std::uint8_t Aborted = 0x04;
    // The Length field must equal the structure's size.
    if (buffer.size() < A::Size || Io::readLe16(buffer, A::Length) != A::Size)
    {
        return failed(SystemError::InvalidParameter);
    }
    const std::uint32_t length = Io::readLe32(buffer, A::DataTransferLength);
    if (length > data.size())
    {
        return failed(SystemError::InvalidParameter);
    }
    // The command byte is at offset 6 of the current task file.
    const std::uint8_t command = Io::readU8(buffer, A::CurrentTaskFile + CommandRegister);
    return serveOn(m_machine, m_machine.device(disk.device), RequestKind::Ata, node, "disk ATA pass-through",
                   command, Io::readLe32(buffer, A::TimeOutValue),
                   [&](const Fault*) -> IoControlResult
                   {
                       // A disk without identify data fails every ATA command with
                       // InvalidFunction.
                       if (disk.ataIdentify.empty())
                       {
                           return failed(SystemError::InvalidFunction);
                       }
                       const bool dataIn = (Io::readLe16(buffer, A::AtaFlags) & A::FlagDataIn) != 0;
                       std::array<std::uint8_t, A::TaskFileSize> registers{};
                       // IDENTIFY DEVICE with data in copies at most `length` bytes and reports
                       // ready status (0x50); DataTransferLength is not rewritten.
                       if (command == IdentifyDevice && dataIn)
                       {
                           const std::size_t in = std::min<std::size_t>(disk.ataIdentify.size(), length);
                           std::copy_n(disk.ataIdentify.begin(), in, data.begin());
                           registers[CommandRegister] = ReadyStatus;
                       }
                       else
                       {
                           // Any other command reports abort in the error register and error
                           // status (0x51).
                           registers[ErrorRegister] = Aborted;
                           registers[CommandRegister] = ErrorStatus;
                       }
                       // The result registers are written back into the current task file, where
                       // the caller reads them.
                       Io::writeBytes(buffer, A::CurrentTaskFile, registers);
                       return done(A::Size);
                   });
}

IoControlResult SimDiskDriver::volume(const SimVolume& volume, const std::string& node,
                                      std::uint32_t controlCode, std::span<std::uint8_t> buffer)
{
    namespace E = Io::VolumeDiskExtents;
    // Only the disk extents control is answered; others fail before any exchange.
    if (controlCode != Io::DiskIoctlCode::VolumeGetVolumeDiskExtents)
    {
        return failed(SystemError::InvalidFunction);
    }
    Device* device = nullptr;
    // The exchange runs against the disk of the first extent, so that disk's faults apply; a
    // volume without extents is answered at once.
    if (volume.extents && !volume.extents->empty())
    {
        if (const SimDisk* disk = m_model.diskByNumber(volume.extents->front().disk))
        {
            device = m_machine.device(disk->device);
        }
    }
    return serveOn(m_machine, device, RequestKind::Other, node, "volume " + hex(controlCode), std::nullopt, 0,
                   [&](const Fault*)
                   {
                       if (!volume.extents)
                       {
                           return failed(SystemError::InvalidFunction);
                       }
                       if (buffer.size() < E::FirstExtent)
                       {
                           return failed(SystemError::InsufficientBuffer);
                       }
                       const auto& extents = *volume.extents;
                       // announcedExtentCount can make the answer announce a count other than the
                       // number of extents it holds.
                       const std::uint32_t count =
                           volume.announcedExtentCount.value_or(static_cast<std::uint32_t>(extents.size()));
                       // The count is written before the room check, so a caller that gets
                       // MoreData can still read how many extents to make room for.
                       Io::writeLe32(buffer, E::NumberOfDiskExtents, count);
                       // Room is needed for the larger of the announced and the held counts:
                       // announcing 3 with 2 held needs room for 3.
                       if (buffer.size() < E::extent(std::max<std::size_t>(count, extents.size())))
                       {
                           // The count tells the caller how much room to give.
                           return failed(SystemError::MoreData);
                       }
                       for (std::size_t i = 0; i < extents.size(); ++i)
                       {
                           auto extent = Io::field(buffer, E::extent(i), E::ExtentSize);
                           Io::writeLe32(extent, E::DiskNumber, extents[i].disk);
                           // The four bytes after the 32-bit disk number are written as zero.
                           Io::writeLe32(extent, E::DiskNumber + 4, 0);
                           Io::writeLe64(extent, E::StartingOffset, extents[i].startBytes);
                           Io::writeLe64(extent, E::ExtentLength, extents[i].lengthBytes);
                       }
                       // The size returned covers only the extents held, not an announced larger
                       // count.
                       return done(E::extent(extents.size()));
                   });
}

IoControlResult SimDiskDriver::adapterQuery(const std::string& node, std::span<std::uint8_t> buffer)
{
    // The interface is looked up before serving; the exchange runs against the adapter found for
    // the node.
    const SimDeviceInterface* port = m_model.interface(node);
    return serveOn(m_machine, m_machine.adapterByNode(node), RequestKind::Other, node,
                   "storage query " + hex(Io::DiskIoctlCode::StorageQueryProperty), std::nullopt, 0,
                   [&](const Fault*)
                   {
                       if (buffer.size() < Query::Size)
                       {
                           return failed(SystemError::InvalidParameter);
                       }
                       // Only the miniport property of an interface with a miniport is answered,
                       // with no bytes; any other property, an unknown node or an interface
                       // without one is not supported.
                       if (Io::readLe32(buffer, Query::PropertyId) != Query::MiniportProperty ||
                           port == nullptr || !port->miniport)
                       {
                           return failed(SystemError::NotSupported);
                       }
                       // The property exists; the system asks no more of it.
                       return done(0);
                   });
}

} // namespace Platform::Sim
