#pragma once

#include "common/List.h"
#include "common/Map.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Interface::SysMod
{

// One partition of a disk and the volumes on it.
struct DiskExtentRecord
{
    // "MBR", "GPT" or "UNKNOWN".
    std::string m_style;
    // GPT only: the GUIDs as 32 upper-case hexadecimal digits in memory order.
    std::string m_partitionGuid;
    std::string m_typeGuid;
    std::uint64_t m_number = 0;
    // In 512-byte blocks.
    std::uint64_t m_start = 0;
    std::uint64_t m_length = 0;
    // Mount points of the volumes on the partition; on a dynamic disk "Dyn:"
    // and the names of every volume that starts inside it.
    std::string m_volumeNames;
};

// The partitions of a disk, read when the list is made.
class PartitionList : public Common::list<DiskExtentRecord>
{
public:
    explicit PartitionList(const std::string& diskPath);

    std::size_t count() const { return size(); }
};

// Disk number -> (start of a volume extent in 512-byte blocks -> the
// volume's mount points joined by ",").
using VolumeMap = Common::map<unsigned int, Common::map<unsigned long long, std::string>>;

// The process-wide volume map: emptied by every disk listing of an adapter,
// refilled for all disks when a disk is missing from it. Within a
// re-enumeration run it is emptied when the run first lists disks or reads
// volume names, and refilled only when the system shows other volumes than
// those the run read: the volumes of the whole system are read once per run,
// not once per adapter or per disk that holds none.
VolumeMap& volumeMap();

// A disk listing of an adapter begins: empties the volume map (within a
// run, only the run's first listing does).
void emptyVolumeMapForListing();

// Appends a record per partition of the disk the path names (none for a raw
// disk, a disk that does not open or a layout that cannot be read) and
// fills their volume names. Answers the number appended.
unsigned readDiskExtents(const std::string& diskPath, Common::list<DiskExtentRecord>& records);

// Gives each record the mount points of the volumes that start inside it.
void attachVolumeNames(unsigned int diskNumber, Common::list<DiskExtentRecord>& records, bool dynamic);

} // namespace Interface::SysMod
