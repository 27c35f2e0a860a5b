#pragma once

#include <cstdint>
#include <string>

namespace Interface::SysMod
{

// Size and geometry of a disk. A value is meaningful only when its flag is
// set.
struct DiskCapacityInfo
{
    static constexpr std::uint16_t BlockCountValid = 0x001;
    static constexpr std::uint16_t BlockSizeValid = 0x002;
    static constexpr std::uint16_t NativeBlockSizeValid = 0x004;
    static constexpr std::uint16_t CylindersValid = 0x008;
    static constexpr std::uint16_t TracksPerCylinderValid = 0x010;
    static constexpr std::uint16_t SectorsPerTrackValid = 0x020;
    static constexpr std::uint16_t PathIdValid = 0x040;
    static constexpr std::uint16_t TargetIdValid = 0x080;
    static constexpr std::uint16_t LunValid = 0x100;

    std::uint16_t m_flags = 0;
    std::uint64_t m_blockCount = 0;
    std::uint64_t m_blockSize = 0;
    std::uint64_t m_nativeBlockSize = 0;
    std::uint64_t m_cylinders = 0;
    std::uint64_t m_tracksPerCylinder = 0;
    std::uint64_t m_sectorsPerTrack = 0;
    std::uint8_t m_pathId = 0;
    std::uint8_t m_targetId = 0;
    std::uint8_t m_lun = 0;
};

// Reads the size and geometry of the disk a device path names into a
// zero-filled record: geometry, length, physical sector size and READ
// CAPACITY (16). Always true; the flags say what was read.
bool readDiskCapacity(const std::string& diskPath, DiskCapacityInfo& capacity);

} // namespace Interface::SysMod
