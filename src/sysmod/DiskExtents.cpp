/*
 * Lists a disk's partitions and names the volumes that start inside each one. readDiskExtents
 * reads the drive layout into a buffer that grows as needed and builds one record per used
 * partition. It then calls attachVolumeNames, which looks the disk up in the process-wide volume
 * map. That map is keyed by disk number and by extent start block, and is filled from the disk
 * extents of every volume on the system. Outside a re-enumeration run, emptyVolumeMapForListing
 * clears the map. Within a run, VolumeMapRun state ensures the map is cleared once and refilled
 * only when the system's volume list has changed.
 */
#include "sysmod/DiskExtents.h"

#include "common/HexConversion.h"
#include "common/Log.h"
#include "common/NumberConversion.h"
#include "core/ReenumerationRun.h"
#include "platform/DiskIoRecords.h"
#include "platform/HostSystem.h"
#include "platform/SystemError.h"
#include "sysmod/DeviceIoControl.h"
#include "sysmod/DeviceNode.h"
#include "sysmod/SysModDeviceRecord.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Interface::SysMod
{
namespace
{

namespace Io = Platform::StorageIo;
namespace Layout = Io::DriveLayout;
namespace Extents = Io::VolumeDiskExtents;

// The buffer starts with room for 4 entries and grows by 4 at a time. For a disk with 9
// partitions, the sizes tried are for 4, 8 and then 12 entries.
constexpr std::size_t LayoutStartSize = Layout::HeadSize + 4 * Layout::EntrySize;
constexpr std::size_t LayoutGrowth = 4 * Layout::EntrySize;
// Far more partitions than any partition table holds: a layout that asks
// for more room than this is not read.
constexpr std::size_t LargestLayoutSize = Layout::HeadSize + 1024 * Layout::EntrySize;
constexpr std::size_t ExtentsStartSize = 32;
// Far more extents than any volume spans: a volume whose driver asks for
// room for more is not read.
constexpr std::uint32_t MostVolumeExtents = 4096;
constexpr std::size_t BytesPerBlock = 512;

// Reads the drive layout, growing the buffer while the driver asks for
// more room. Empty when the layout cannot be read.
std::vector<std::uint8_t> readLayout(const DeviceNode& node)
{
    std::vector<std::uint8_t> layout(LayoutStartSize, 0);
    while (true)
    {
        auto result =
            Platform::DeviceIo::ioControl(node.m_handle, Io::DiskIoctlCode::DiskGetDriveLayoutEx, layout);
        if (result.success)
        {
            return layout;
        }
        // Only a too-small-buffer error is worth another try, and the size cap bounds the loop.
        if (result.error != Platform::SystemError::InsufficientBuffer ||
            layout.size() + LayoutGrowth > LargestLayoutSize)
        {
            return {};
        }
        layout.assign(layout.size() + LayoutGrowth, 0);
    }
}

bool isGuid(std::span<const std::uint8_t> bytes, const Layout::Guid& guid)
{
    // The four-iterator std::equal also compares lengths, so a span of any other size never
    // matches.
    return std::equal(bytes.begin(), bytes.end(), guid.begin(), guid.end());
}

std::string joinNames(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
    {
        if (!joined.empty())
        {
            joined += ",";
        }
        joined += name;
    }
    return joined;
}

// The disk extents of one volume: empty when they cannot be read.
std::vector<std::uint8_t> readVolumeExtents(const std::string& volumeName)
{
    std::string nodeName = volumeName;
    if (!nodeName.empty() && nodeName.back() == '\\')
    {
        // Volume names may end in a backslash, and the node is opened by the name without it.
        nodeName.pop_back();
    }
    DeviceNode node = openNodeByName(nodeName, false);
    if (!isNodeOpen(node))
    {
        return {};
    }
    std::vector<std::uint8_t> extents(ExtentsStartSize, 0);
    while (true)
    {
        std::uint32_t bytesReturned = 0;
        std::uint32_t lowLevelError = 0;
        if (deviceIoControlWithRetry(node.m_handle, Io::DiskIoctlCode::VolumeGetVolumeDiskExtents, extents,
                                     bytesReturned, lowLevelError, DefaultIoControlTries))
        {
            return extents;
        }
        // A more-data error means the head was filled with the extent count, and that count sizes
        // the next try.
        if (lowLevelError != Platform::SystemError::MoreData)
        {
            return {};
        }
        const std::uint32_t count = Io::readLe32(extents, Extents::NumberOfDiskExtents);
        const std::size_t wanted = static_cast<std::size_t>(count) * 28 + 4;
        if (count > MostVolumeExtents)
        {
            Common::Log::printf(Common::Log::Discovery, "Volume %s reports %u disk extents; not read.",
                                volumeName.c_str(), count);
            return {};
        }
        // A computed size that is no larger than the current buffer would only repeat the same
        // failure, so the loop stops here.
        if (wanted <= extents.size())
        {
            return {};
        }
        extents.assign(wanted, 0);
    }
}

// Reads the volumes named into the volume map.
void fillVolumeMap(const std::vector<std::string>& volumes)
{
    VolumeMap& map = volumeMap();
    for (const std::string& volume : volumes)
    {
        auto mountPoints = Platform::HostSystem::volumeMountPoints(volume);
        // A volume with no mount points still enters the map, with an empty name text.
        const std::string names = mountPoints ? joinNames(*mountPoints) : std::string();
        const std::vector<std::uint8_t> extents = readVolumeExtents(volume);
        if (extents.empty())
        {
            continue;
        }
        const std::uint32_t count = Io::readLe32(extents, Extents::NumberOfDiskExtents);
        // The fits check stops at the end of the buffer even when the count claims more extents.
        for (std::uint32_t i = 0; i < count && Io::fits(extents, Extents::extent(i), Extents::ExtentSize);
             ++i)
        {
            const std::size_t at = Extents::extent(i);
            const unsigned int disk = Io::readLe32(extents, at + Extents::DiskNumber);
            // Byte offsets become 512-byte blocks, the unit of DiskExtentRecord::m_start. Example:
            // 1,048,576 bytes becomes block 2048.
            const unsigned long long start =
                Io::readLe64(extents, at + Extents::StartingOffset) / BytesPerBlock;
            // A later volume with the same disk and start replaces the names of an earlier one.
            map[disk][start] = names;
        }
    }
}

// The re-enumeration run the volume map was emptied for (0: none), and
// the volumes it has been filled from since.
struct VolumeMapRun
{
    std::uint64_t m_run = 0;
    std::optional<std::vector<std::string>> m_filledFrom;
};

VolumeMapRun& volumeMapRun()
{
    static VolumeMapRun state;
    return state;
}

// Within a run, empties the map when the run first touches it; answers the
// run's number (0 outside a run).
std::uint64_t enterVolumeMapRun()
{
    const std::uint64_t run = Core::ReenumerationRun::current();
    VolumeMapRun& state = volumeMapRun();
    // Only the first call in a new run clears the map and forgets the volumes it was filled from.
    // Later calls in the same run keep both.
    if (run != 0 && state.m_run != run)
    {
        volumeMap().clear();
        state = VolumeMapRun{run, std::nullopt};
    }
    return run;
}

} // namespace

PartitionList::PartitionList(const std::string& diskPath)
{
    readDiskExtents(diskPath, *this);
}

VolumeMap& volumeMap()
{
    static VolumeMap map;
    return map;
}

unsigned readDiskExtents(const std::string& diskPath, Common::list<DiskExtentRecord>& records)
{
    // The parsed fields supply the DeviceIndex, which is used as the disk number in the volume
    // map.
    const auto fields = SysModDeviceRecord::parse(diskPath);
    DeviceNode node = openNode(diskPath, true);
    if (!isNodeOpen(node))
    {
        return 0;
    }
    const std::vector<std::uint8_t> layout = readLayout(node);
    // A raw disk has no partition table, so nothing is appended.
    if (layout.empty() || Io::readLe32(layout, Layout::PartitionStyle) == Layout::StyleRaw)
    {
        return 0;
    }
    const std::uint32_t count = Io::readLe32(layout, Layout::PartitionCount);
    unsigned appended = 0;
    bool dynamic = false;
    for (std::uint32_t i = 0; i < count && Io::fits(layout, Layout::entry(i), Layout::EntrySize); ++i)
    {
        const std::span<const std::uint8_t> entry =
            Io::field(std::span<const std::uint8_t>(layout), Layout::entry(i), Layout::EntrySize);
        DiskExtentRecord record;
        const std::uint32_t style = Io::readLe32(entry, Layout::EntryStyle);
        record.m_style = style == Layout::StyleMbr ? "MBR" : style == Layout::StyleGpt ? "GPT" : "UNKNOWN";
        // Any MBR entry of the dynamic type, or any GPT entry of the dynamic data type, marks the
        // whole disk as dynamic. This test runs before reserved or empty entries are skipped.
        if (style == Layout::StyleMbr &&
            Io::readU8(entry, Layout::MbrPartitionType) == Layout::MbrDynamicType)
        {
            dynamic = true;
        }
        if (style == Layout::StyleGpt)
        {
            const auto type = Io::field(entry, Layout::GptPartitionType, Layout::GuidSize);
            record.m_typeGuid = bytesToHexString(type, "");
            record.m_partitionGuid =
                bytesToHexString(Io::field(entry, Layout::GptPartitionId, Layout::GuidSize), "");
            if (isGuid(type, Layout::DynamicDataType))
            {
                dynamic = true;
            }
            if (isGuid(type, Layout::MicrosoftReservedType))
            {
                // A reserved partition is dropped even though its GUIDs were already read.
                continue;
            }
        }
        const std::uint64_t length = Io::readLe64(entry, Layout::PartitionLength);
        if (length == 0)
        {
            // Entries of zero length are unused slots.
            continue;
        }
        record.m_number = Io::readLe32(entry, Layout::PartitionNumber);
        // Shifting right by 9 divides by 512, so the start is in the same units as the volume map
        // keys.
        record.m_start = Io::readLe64(entry, Layout::StartingOffset) >> 9;
        record.m_length = length / BytesPerBlock;
        records.push_back(record);
        ++appended;
    }
    // attachVolumeNames walks every record in the list, including any that the caller had already
    // put there.
    attachVolumeNames(static_cast<unsigned int>(Common::stringToInt(fields[SysModDeviceRecord::DeviceIndex])),
                      records, dynamic);
    closeNode(node);
    return appended;
}

void emptyVolumeMapForListing()
{
    // Outside a run every listing clears the map. Inside a run, enterVolumeMapRun has already
    // cleared it on the run's first touch.
    if (enterVolumeMapRun() == 0)
    {
        volumeMap().clear();
    }
}

void attachVolumeNames(unsigned int diskNumber, Common::list<DiskExtentRecord>& records, bool dynamic)
{
    const std::uint64_t run = enterVolumeMapRun();
    VolumeMap& map = volumeMap();
    VolumeMapRun& state = volumeMapRun();
    // A disk missing from the map triggers a refill from all of the system's volumes.
    if (map.find(diskNumber) == map.end())
    {
        // Within a run the volumes are read again only when other volumes
        // have come since the run read them (a disk that appeared during
        // the run), not for every disk that holds none.
        std::vector<std::string> volumes = Platform::HostSystem::volumeNames();
        // Outside a run the map is refilled every time, and m_filledFrom is recorded only within a
        // run.
        if (run == 0 || state.m_filledFrom != volumes)
        {
            fillVolumeMap(volumes);
            if (run != 0)
            {
                state.m_filledFrom = std::move(volumes);
            }
        }
    }
    auto disk = map.find(diskNumber);
    if (disk == map.end())
    {
        return;
    }
    for (DiskExtentRecord& record : records)
    {
        const std::uint64_t first = record.m_start;
        const std::uint64_t last = record.m_start + record.m_length;
        for (const auto& [start, names] : disk->second)
        {
            // A volume matches when its start lies in [start, start + length). Example: a
            // partition at 2048 with a length of 204,800 matches a volume at 2048 but not one at
            // 206,848.
            if (start < first || start >= last)
            {
                continue;
            }
            // On a basic disk the first match wins. On a dynamic disk every match is joined,
            // giving "Dyn:C:\, E:\".
            if (!dynamic)
            {
                record.m_volumeNames = names;
                break;
            }
            record.m_volumeNames += record.m_volumeNames.empty() ? "Dyn:" + names : ", " + names;
        }
    }
}

} // namespace Interface::SysMod
