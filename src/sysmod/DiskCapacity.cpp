/*
 * Collects a disk's size and geometry from four queries on one node: drive geometry, length
 * information, the storage access-alignment property and a READ CAPACITY (16) pass-through. The
 * order matters because later queries refine earlier ones: the length is divided by the geometry's
 * block size, the native block size starts as that block size and may then only grow, and READ
 * CAPACITY (16) overrides the block count when the device answers with good status. A query that
 * fails leaves its fields and flags untouched, so the record stays partly filled.
 */
#include "sysmod/DiskCapacity.h"

#include "platform/DiskIoRecords.h"
#include "sysmod/DeviceIoControl.h"
#include "sysmod/DeviceNode.h"

#include <array>

namespace Interface::SysMod
{
namespace
{

namespace Io = Platform::StorageIo;
using Info = DiskCapacityInfo;

constexpr std::uint64_t DefaultBlockSize = 512;
constexpr std::size_t ReadCapacityAnswerSize = 32;
constexpr std::uint8_t ReadCapacity16[16] = {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0};

void readGeometry(const DeviceNode& node, Info& capacity)
{
    namespace G = Io::DiskGeometry;
    std::array<std::uint8_t, G::Size> geometry{};
    if (!Platform::DeviceIo::ioControl(node.m_handle, Io::DiskIoctlCode::DiskGetDriveGeometry, geometry)
             .success)
    {
        return;
    }
    // Geometry sets the block size that readLength divides by; without it readLength falls back to
    // 512 bytes.
    capacity.m_blockSize = Io::readLe32(geometry, G::BytesPerSector);
    capacity.m_cylinders = Io::readLe64(geometry, G::Cylinders);
    capacity.m_tracksPerCylinder = Io::readLe32(geometry, G::TracksPerCylinder);
    capacity.m_sectorsPerTrack = Io::readLe32(geometry, G::SectorsPerTrack);
    capacity.m_flags |= Info::BlockSizeValid | Info::CylindersValid | Info::TracksPerCylinderValid |
                        Info::SectorsPerTrackValid;
}

void readLength(const DeviceNode& node, Info& capacity)
{
    std::array<std::uint8_t, Io::LengthInformation::Size> length{};
    if (!Platform::DeviceIo::ioControl(node.m_handle, Io::DiskIoctlCode::DiskGetLengthInfo, length).success)
    {
        return;
    }
    // Example: a length of 1,000,204,886,016 bytes with no geometry gives 1,000,204,886,016 / 512
    // = 1,953,525,168 blocks.
    if (capacity.m_blockSize == 0)
    {
        capacity.m_blockSize = DefaultBlockSize;
    }
    capacity.m_blockCount = Io::readLe64(length, Io::LengthInformation::Length) / capacity.m_blockSize;
    capacity.m_flags |= Info::BlockCountValid;
}

void readPhysicalSectorSize(const DeviceNode& node, Info& capacity)
{
    namespace A = Io::AccessAlignment;
    std::array<std::uint8_t, A::Size> alignment{};
    Io::writeLe32(alignment, Io::PropertyQuery::PropertyId, Io::PropertyQuery::AccessAlignmentProperty);
    Io::writeLe32(alignment, Io::PropertyQuery::QueryType, Io::PropertyQuery::StandardQuery);
    if (!Platform::DeviceIo::ioControl(node.m_handle, Io::DiskIoctlCode::StorageQueryProperty, alignment)
             .success)
    {
        return;
    }
    const std::uint64_t physical = Io::readLe32(alignment, A::BytesPerPhysicalSector);
    // Only powers of two of at least 2 count, so 0, 1 or 3 are rejected while 4096 is accepted.
    const bool powerOfTwo = physical >= 2 && (physical & (physical - 1)) == 0;
    // The physical size can only raise a native size that the geometry has already set: 512
    // becomes 4096, while a smaller physical value keeps 512.
    if (capacity.m_nativeBlockSize != 0 && physical > capacity.m_nativeBlockSize && powerOfTwo)
    {
        capacity.m_nativeBlockSize = physical;
    }
}

void readCapacity16(const DeviceNode& node, Info& capacity)
{
    namespace P = Io::ScsiPassThroughDirect;
    std::array<std::uint8_t, P::Size> request{};
    std::array<std::uint8_t, ReadCapacityAnswerSize> answer{};
    Io::writeLe16(request, P::Length, P::LengthValue);
    Io::writeU8(request, P::CdbLength, sizeof(ReadCapacity16));
    Io::writeU8(request, P::SenseInfoLength, static_cast<std::uint8_t>(P::SenseSize));
    Io::writeU8(request, P::DataIn, P::DataInValue);
    Io::writeLe32(request, P::DataTransferLength, ReadCapacityAnswerSize);
    Io::writeLe32(request, P::TimeOutValue, 1);
    Io::writeLe32(request, P::SenseInfoOffset, static_cast<std::uint32_t>(P::Sense));
    Io::writeBytes(request, P::Cdb, ReadCapacity16);
    std::uint32_t bytesReturned = 0;
    std::uint32_t lowLevelError = 0;
    // A device that refuses the command (CHECK CONDITION) returns no
    // capacity; only a good status carries one.
    if (!deviceIoControlWithRetry(node.m_handle, Io::IoctlCode::ScsiPassThroughDirect, request, bytesReturned,
                                  lowLevelError, DefaultIoControlTries, answer) ||
        Io::readU8(request, P::ScsiStatus) != 0)
    {
        return;
    }
    // The answer holds the last block address, so the count is one more: a last address of
    // 1,953,525,167 gives 1,953,525,168 blocks.
    capacity.m_blockCount = Io::readBe64(answer, 0) + 1;
    // The low nibble of byte 13 is the logical-per-physical exponent: a block length of 512 with
    // an exponent of 3 gives a native size of 512 << 3 = 4096. An exponent of 0 keeps the value
    // already found.
    const unsigned exponent = answer[13] & 0x0F;
    if (exponent != 0)
    {
        capacity.m_nativeBlockSize = static_cast<std::uint64_t>(Io::readBe32(answer, 8)) << exponent;
    }
    // The addressing fields are read from the request record the driver filled in, not from the
    // answer data.
    capacity.m_pathId = Io::readU8(request, P::PathId);
    capacity.m_targetId = Io::readU8(request, P::TargetId);
    capacity.m_lun = Io::readU8(request, P::Lun);
    capacity.m_flags |= Info::BlockCountValid | Info::PathIdValid | Info::TargetIdValid | Info::LunValid;
}

} // namespace

bool readDiskCapacity(const std::string& diskPath, DiskCapacityInfo& capacity)
{
    capacity.m_flags = 0;
    DeviceNode node = openNode(diskPath, false);
    if (!isNodeOpen(node))
    {
        // A node that does not open still reports success, with every flag clear.
        return true;
    }
    readGeometry(node, capacity);
    readLength(node, capacity);
    if ((capacity.m_flags & Info::BlockSizeValid) != 0)
    {
        // The native block size starts as the logical one, so that readPhysicalSectorSize and
        // readCapacity16 have a base to refine.
        capacity.m_nativeBlockSize = capacity.m_blockSize;
        capacity.m_flags |= Info::NativeBlockSizeValid;
    }
    readPhysicalSectorSize(node, capacity);
    readCapacity16(node, capacity);
    closeNode(node);
    return true;
}

} // namespace Interface::SysMod
