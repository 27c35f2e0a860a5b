#pragma once

#include "commands/PhysicalDriveLayouts.h"
#include "common/SharedPtr.h"
#include "core/Device.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Schema
{

// The reserved information record an array controller keeps on a
// configured drive: which controller created the configuration and where
// the drive sat then. Read at construction (the area's place and size from
// the drive's Identify Physical Drive reply, the blocks with SCSI reads
// through the drive's own transport) and checked by signature, length and
// CRC-32. Never throws for device failures: a record that could not be read
// whole, or is too short for a check or getter, is not valid, and the
// getters then answer empty texts and zeros.
class ReservedInformationSector
{
public:
    // The most bytes of the area read: the record's fields lie in its first
    // 24 KiB; a larger area is read up to this size and checked as far.
    static constexpr std::size_t MaximumRecordSize = 1u << 20;

    // `identified`: the drive's Identify Physical Drive reply when the
    // caller read it already; without it the drive is identified here.
    explicit ReservedInformationSector(const Common::shared_ptr<Core::Device>& drive,
                                       const PHYSICAL_DRIVE_STATUS* identified = nullptr);

    bool IsValid() const;
    std::string GetCreatingControllerSerialNumber() const;
    std::uint8_t GetCreatingDriveBox() const;
    std::uint8_t GetCreatingDriveBay() const;
    std::uint8_t GetCreatingDriveIndex() const { return m_creatingDriveIndex; }

    // The checks over a record's bytes.
    static bool isValidRecord(std::span<const std::uint8_t> record);

private:
    void read(const PHYSICAL_DRIVE_STATUS& reply);
    // Byte n of the creating drive's entry in the drive table; 0 beyond the
    // record.
    std::uint8_t driveEntryByte(std::size_t n) const;

    bool m_valid = false;
    std::uint8_t m_creatingDriveIndex = 0;
    Common::shared_ptr<Core::Device> m_drive;
    Common::shared_ptr<Core::Device> m_controller;
    std::vector<std::uint8_t> m_record;
};

} // namespace Schema
