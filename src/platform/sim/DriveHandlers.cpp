// Capacities, mode pages, ATA identify data and NVMe identify data of the
// simulated drives.
#include "platform/sim/DriveHandlers.h"

#include "platform/StorageIoRecords.h"
#include "platform/sim/HandlerTable.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Platform::Sim
{

namespace Io = Platform::StorageIo;
namespace A = DriveAnswers;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Trims the answer to the CDB's allocation length. Shorter data is never padded, and an allocation
// of 0 answers no bytes.
CdbResult cutTo(Bytes data, std::size_t allocation)
{
    data.resize(std::min(data.size(), allocation));
    return CdbResult::good(std::move(data));
}

const Target* targetOf(const CdbCall& call)
{
    // Null for a device that is not a Target; the handlers that need drive data refuse it.
    return dynamic_cast<const Target*>(&call.device);
}

CdbResult readCapacity10(const CdbCall& call)
{
    const Target* target = targetOf(call);
    if (!target || call.cdb.size() < 10)
    {
        return CdbResult::invalidField();
    }
    Bytes data(8, 0);
    // The answer holds the last block address, not the count, and an empty drive reports 0.
    // Example: 0x100000001 blocks give a last address of 0x100000000, which is clamped to
    // 0xFFFFFFFF.
    const std::uint64_t last = target->blockCount == 0 ? 0 : target->blockCount - 1;
    Io::writeBe32(data, 0, static_cast<std::uint32_t>(std::min<std::uint64_t>(last, 0xFFFFFFFF)));
    Io::writeBe32(data, 4, target->blockSize);
    return CdbResult::good(std::move(data));
}

CdbResult serviceActionIn16(const CdbCall& call)
{
    const Target* target = targetOf(call);
    if (!target || call.cdb.size() < 16 || (call.cdb[1] & 0x1F) != A::ReadCapacity16)
    {
        return CdbResult::invalidField();
    }
    Bytes data(32, 0);
    Io::writeBe64(data, 0, target->blockCount == 0 ? 0 : target->blockCount - 1);
    Io::writeBe32(data, 8, target->blockSize);
    // Bytes 10 to 13 of the CDB hold the allocation length. No clamp is needed, since the 64-bit
    // field holds any count.
    return cutTo(std::move(data), Io::readBe32(call.cdb, 10));
}

CdbResult modeSense10(const CdbCall& call)
{
    // Bits 0 to 5 of byte 2 hold the page code, so the page control bits are ignored. Byte 3, the
    // subpage, must be 0.
    if (call.cdb.size() < 10 || (call.cdb[2] & 0x3F) != A::RigidDiskGeometryPage || call.cdb[3] != 0)
    {
        return CdbResult::invalidField();
    }
    // Header of 8 bytes without block descriptors, then the 24-byte page.
    Bytes data(8 + 24, 0);
    // The mode data length excludes its own two bytes: 32 - 2 = 30.
    Io::writeBe16(data, 0, static_cast<std::uint16_t>(data.size() - 2));
    data[8] = A::RigidDiskGeometryPage;
    // The page length counts the bytes after the page's first two: 24 - 2.
    data[9] = 22;
    const Target* target = targetOf(call);
    Io::writeBe16(data, 8 + 20,
                  target && target->isSolidState() ? A::SolidStateRotationRate : A::RotationRate);
    return cutTo(std::move(data), Io::readBe16(call.cdb, 7));
}

// An ATA text field: two characters per word, the first in the high byte of
// the little-endian word, blank-padded.
void putAtaText(Bytes& data, std::size_t firstWord, std::size_t words, const std::string& text)
{
    // Text is cut to two characters per word and padded with blanks. Example: "AB" in one word
    // stores 'B' then 'A', so the little-endian word reads 0x4142, with 'A' in the high byte.
    std::string padded = text.substr(0, 2 * words);
    padded.resize(2 * words, ' ');
    for (std::size_t i = 0; i < words; ++i)
    {
        data[2 * (firstWord + i)] = static_cast<std::uint8_t>(padded[2 * i + 1]);
        data[2 * (firstWord + i) + 1] = static_cast<std::uint8_t>(padded[2 * i]);
    }
}

void putWord(Bytes& data, std::size_t word, std::uint16_t value)
{
    Io::writeLe16(data, 2 * word, value);
}

Bytes ataIdentifyData(const Machine& machine, const Target& drive)
{
    Bytes data(A::IdentifySize, 0);
    putWord(data, 0, 0x0040); // fixed device
    putAtaText(data, 10, 10, drive.serial);
    // The revision comes from the machine, so it follows any firmware the drive has taken since.
    putAtaText(data, 23, 4, machine.revision(drive));
    putAtaText(data, 27, 20, drive.vendor + " " + drive.product);
    putWord(data, 83, 0x4400); // 48-bit addressing
    for (std::size_t i = 0; i < 4; ++i)
    {
        // Words 100 to 103 hold the block count, low word first, 16 bits each.
        putWord(data, 100 + i, static_cast<std::uint16_t>(drive.blockCount >> (16 * i)));
    }
    std::uint16_t sectorSize = 0x4000; // word valid
    if (drive.blockSize > 512)
    {
        sectorSize |= 0x1000; // logical sector longer than 256 words
        // Words 117 and 118 give the logical sector size in 16-bit words, low word first:
        // 4096-byte blocks give 2048.
        const std::uint32_t words = drive.blockSize / 2;
        putWord(data, 117, static_cast<std::uint16_t>(words));
        putWord(data, 118, static_cast<std::uint16_t>(words >> 16));
    }
    putWord(data, 106, sectorSize);
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The eight WWID bytes fill words 108 to 111, two per word, with the first byte in the
        // high half.
        putWord(data, 108 + i, static_cast<std::uint16_t>(drive.wwid[2 * i] << 8 | drive.wwid[2 * i + 1]));
    }
    putWord(data, 217, drive.isSolidState() ? A::SolidStateRotationRate : A::RotationRate);
    return data;
}

CdbResult ataPassThrough16(const CdbCall& call)
{
    const Target* drive = targetOf(call);
    if (!drive || call.cdb.size() < 16)
    {
        return CdbResult::invalidField();
    }
    // ATA commands reach only a SATA drive (through the controller's
    // translation); any other drive does not know the pass-through command.
    if (!drive->isSata())
    {
        return CdbResult::invalidOpcode();
    }
    constexpr std::uint8_t RecoveredError = 0x01;
    constexpr std::uint8_t AbortedCommand = 0x0B;
    // Byte 14 is the ATA command register.
    if (call.cdb[14] == A::AtaIdentifyDevice)
    {
        // Success still answers CHECK CONDITION, so the host reads the ATA status registers from
        // the sense data.
        return DriveAnswers::ataCompletion(RecoveredError, 0x00, 0x50, ataIdentifyData(call.machine, *drive));
    }
    return DriveAnswers::ataCompletion(AbortedCommand, 0x04, 0x51);
}

void putNvmeText(Bytes& data, std::size_t offset, std::size_t size, const std::string& text)
{
    // The field is blank-filled first so a shorter text is padded; a longer one is cut at size,
    // with no terminator.
    std::fill_n(data.begin() + static_cast<std::ptrdiff_t>(offset), size, static_cast<std::uint8_t>(' '));
    std::copy_n(text.begin(), std::min(size, text.size()),
                data.begin() + static_cast<std::ptrdiff_t>(offset));
}

NvmeResult invalidField()
{
    NvmeResult result;
    result.status = 0x0002;
    return result;
}

std::uint32_t commandDword(const NvmeCall& call, std::size_t dword)
{
    // Dword n sits at byte 4n of the command, e.g. dword 10 at byte 40.
    return Io::readLe32(call.command, 4 * dword);
}

NvmeResult nvmeIdentify(const NvmeCall& call)
{
    // The low byte of dword 10 selects the identify structure.
    if ((commandDword(call, 10) & 0xFF) != A::NvmeControllerStructure)
    {
        return invalidField();
    }
    const Adapter& device = call.adapter;
    Bytes data(A::NvmeIdentifySize, 0);
    Io::writeLe16(data, 0, device.pciVendor);
    Io::writeLe16(data, 2, device.subsystemVendor);
    putNvmeText(data, 4, 20, device.serial);
    putNvmeText(data, 24, 40, device.product);
    putNvmeText(data, 64, 8, call.machine.revision(device));
    Io::writeLe32(data, 516, 1); // one namespace
    NvmeResult result;
    result.data = std::move(data);
    return result;
}

} // namespace

CdbResult DriveAnswers::ataCompletion(std::uint8_t senseKey, std::uint8_t error, std::uint8_t status,
                                      std::vector<std::uint8_t> data)
{
    CdbResult result;
    result.scsiStatus = 0x02;
    // Descriptor-format sense (0x72) with ASC 0x00 and ASCQ 0x1D. Its 14 additional bytes hold one
    // ATA status return descriptor (type 0x09, 12 bytes), with the error register at byte 11, the
    // device register 0xE0 at byte 20 and the status register at byte 21.
    result.sense = {0x72,  senseKey, 0x00, 0x1D, 0, 0, 0, 14, 0x09, 0x0C, 0,
                    error, 0,        0,    0,    0, 0, 0, 0,  0,    0xE0, status};
    result.data = std::move(data);
    return result;
}

void installDriveHandlers(HandlerTable& table)
{
    // Capacities are answered by drives and logical drives alike. MODE SENSE and ATA pass-through
    // are registered for drives only, and identify for NVMe devices only.
    for (DeviceKind kind : {DeviceKind::Drive, DeviceKind::LogicalDrive})
    {
        table.addCdb(kind, A::ReadCapacity10, readCapacity10);
        table.addCdb(kind, A::ServiceActionIn16, serviceActionIn16);
    }
    table.addCdb(DeviceKind::Drive, A::ModeSense10, modeSense10);
    table.addCdb(DeviceKind::Drive, A::AtaPassThrough16, ataPassThrough16);
    table.addNvme(DeviceKind::NvmeDevice, A::NvmeIdentify, nvmeIdentify);
}

} // namespace Platform::Sim
