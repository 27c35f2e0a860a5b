/*
 * Reads an array controller's reserved information record from a physical drive and checks it. The
 * constructor takes the area's starting LBA, block count and block size from an Identify Physical
 * Drive reply, either given or fetched here. It reads the blocks with SCSI READ(10) or READ(16)
 * into a zero-filled buffer, then keeps byte 0 as the creating drive index. isValidRecord bounds
 * the record, matches the signature, range-checks a length field and compares a CRC-32 over a span
 * with a stored value. The getters read fixed offsets and answer empty or zero outside the record.
 */
#include "schema/ReservedInformationSector.h"

#include "commands/ReadCommands.h"
#include "core/DeviceSearch.h"
#include "schema/IdentifyPhysicalDrive.h"
#include "schema/PhysicalDrive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Schema
{

namespace
{

constexpr char Signature[] = "ZKOA_RIS";
// Byte offsets into the record; its multi-byte fields are big-endian, as be32 and the length check
// read them.
constexpr std::size_t SignatureOffset = 8;
constexpr std::size_t SignatureSize = 8;
constexpr std::size_t CrcOffset = 4;
constexpr std::size_t LengthCheckOffset = 16;
constexpr std::size_t SpanEndOffset = 24;
constexpr std::size_t SerialNumberOffset = 4192;
constexpr std::size_t SerialNumberSize = 16;
constexpr std::size_t DriveTableOffset = 16436;
constexpr std::size_t DriveEntrySize = 28;
// Used only when the block count is a multiple of it; otherwise each read moves a single block.
constexpr std::uint64_t BlocksPerLongRead = 8;
// The last byte of a drive table entry that is read: the bay.
constexpr std::size_t DriveEntryBay = 2;

// The caller keeps offset + 3 inside bytes; isValidRecord's size test makes that hold for the CRC
// and span-end fields.
std::uint32_t be32(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) << 24 |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

} // namespace

ReservedInformationSector::ReservedInformationSector(const Common::shared_ptr<Core::Device>& drive,
                                                     const PHYSICAL_DRIVE_STATUS* identified)
    : m_drive(drive), m_controller(Core::findParentController(drive))
{
    auto* physicalDrive = dynamic_cast<PhysicalDrive*>(drive.get());
    // Not a physical drive: nothing is read, the record stays empty, so IsValid is false and the
    // getters answer empty and zero.
    if (!physicalDrive)
    {
        return;
    }
    if (identified)
    {
        read(*identified);
    }
    else
    {
        Common::copy_ptr<PHYSICAL_DRIVE_STATUS> reply;
        identifyPhysicalDrive(drive, *physicalDrive, physicalDrive->GetDeviceNumber(), reply);
        // A failed identify is read as an all-zero reply, whose zero block count makes read return
        // at once.
        read(reply ? *reply : PHYSICAL_DRIVE_STATUS{});
    }
    m_creatingDriveIndex = m_record.empty() ? 0 : m_record[0];
    m_valid = isValidRecord(m_record);
}

void ReservedInformationSector::read(const PHYSICAL_DRIVE_STATUS& reply)
{
    const std::uint64_t blocks = reply.dwRISSize.value();
    // The starting LBA is used only when there are blocks to read.
    const std::uint64_t start = blocks != 0 ? reply.qwRISStartingLBA.value() : 0;
    const std::uint16_t blockSize = reply.wLogicalBlockSize.value();
    if (blocks == 0 || blockSize == 0)
    {
        return;
    }
    // Example: 16 blocks of 512 bytes give 8 per read, 4096 bytes per read and min(2, 256) = 2
    // reads, an 8192-byte record; 10 blocks give 1 per read and min(10, 2048) = 10 reads; 1024
    // blocks of 4096 bytes are capped at 32 reads, 1 MiB.
    const std::uint64_t perRead = blocks % BlocksPerLongRead == 0 ? BlocksPerLongRead : 1;
    const std::uint64_t readBytes = perRead * blockSize;
    // Whole reads only, as many as the area holds and the bound allows.
    const std::uint64_t reads = std::min(blocks / perRead, MaximumRecordSize / readBytes);
    // Zeroed first, so a read loop that stops early leaves the later chunks as zeros and the
    // record is checked as it stands.
    m_record.assign(static_cast<std::size_t>(reads * readBytes), 0);

    // The constructor returns early for anything other than a PhysicalDrive, so this cast has a
    // target whenever read runs.
    auto& transport =
        static_cast<Interface::SysMod::SCSIDevice&>(*dynamic_cast<PhysicalDrive*>(m_drive.get()));
    // An LBA beyond 32 bits does not fit READ(10)'s address field, so READ(16) is used for the
    // whole area.
    const bool longAddresses = start > 0xFFFFFFFFull;
    std::uint64_t lba = start;
    for (std::uint64_t i = 0; i < reads; ++i, lba += perRead)
    {
        const std::span<std::uint8_t> destination(m_record.data() + i * readBytes,
                                                  static_cast<std::size_t>(readBytes));
        bool read = false;
        if (longAddresses)
        {
            SCSIRead16 command(lba, destination, blockSize);
            // Asks that the read neither look the blocks up in nor store them to the cache.
            command.setNoCacheLookup(true);
            command.setNoCacheStore(true);
            read = command.execute(transport);
        }
        else
        {
            SCSIRead10 command(static_cast<std::uint32_t>(lba), destination, blockSize);
            command.setNoCacheLookup(true);
            command.setNoCacheStore(true);
            read = command.execute(transport);
        }
        if (!read)
        {
            // Stops at the first failed read; no retry is made.
            break;
        }
    }
}

bool ReservedInformationSector::isValidRecord(std::span<const std::uint8_t> record)
{
    // Every field the getters read lies within the record: the creating
    // drive's box and bay (its index is byte 0) lie behind the serial number.
    static_assert(SerialNumberOffset + SerialNumberSize <= DriveTableOffset);
    // Byte 0 is the creating drive's index, and the size test covers that entry's bay byte; for
    // example index 3 needs more than 16436 + 84 + 2 = 16522 bytes, which also covers the
    // signature, CRC, length and span-end fields.
    if (record.empty() ||
        record.size() <= DriveTableOffset + DriveEntrySize * record.front() + DriveEntryBay ||
        std::memcmp(record.data() + SignatureOffset, Signature, SignatureSize) != 0)
    {
        return false;
    }
    const unsigned lengthCheck =
        static_cast<unsigned>(record[LengthCheckOffset] << 8 | record[LengthCheckOffset + 1]);
    // Accepts 9 through 259; values below 9 are turned away first, so the unsigned subtraction
    // cannot wrap.
    if (lengthCheck < 9 || lengthCheck - 9 > 250)
    {
        return false;
    }
    const std::uint32_t spanEnd = be32(record, SpanEndOffset);
    // The CRC covers bytes from the signature up to spanEnd; a spanEnd of 8 gives the CRC of an
    // empty span.
    if (spanEnd < SignatureOffset || spanEnd > record.size())
    {
        return false;
    }
    const uLong crc =
        crc32(0L, record.data() + SignatureOffset, static_cast<uInt>(spanEnd - SignatureOffset));
    // The stored CRC is the big-endian word at byte 4, before the covered span.
    return static_cast<std::uint32_t>(crc) == be32(record, CrcOffset);
}

bool ReservedInformationSector::IsValid() const
{
    // Reruns every check on the current record on each call.
    return isValidRecord(m_record);
}

std::string ReservedInformationSector::GetCreatingControllerSerialNumber() const
{
    // Needs only the serial bytes present, not a valid record.
    if (m_record.size() < SerialNumberOffset + SerialNumberSize)
    {
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(m_record.data() + SerialNumberOffset);
    // Stops at the first NUL byte, or after 16 bytes when there is none.
    return std::string(text, strnlen(text, SerialNumberSize));
}

std::uint8_t ReservedInformationSector::driveEntryByte(std::size_t n) const
{
    // Example: index 3 and n = 2 give 16436 + 84 + 2 = 16522.
    const std::size_t at = DriveTableOffset + DriveEntrySize * m_creatingDriveIndex + n;
    return at < m_record.size() ? m_record[at] : 0;
}

std::uint8_t ReservedInformationSector::GetCreatingDriveBox() const
{
    return driveEntryByte(1);
}

std::uint8_t ReservedInformationSector::GetCreatingDriveBay() const
{
    return driveEntryByte(2);
}

} // namespace Schema
